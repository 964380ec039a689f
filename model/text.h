#pragma once

#include "model/decimal_mark.h"

#include <cstdint>
#include <string>

// The largest clock magnitude the texts take, exclusive: every 32-bit reference clock times
// the largest multiplier, 25, stays below it.
inline constexpr double ClockTextLimit = 0x1p37;

// "0.00 MHz" in UTF-8, rounded half away from zero on the double's exact value, whatever the
// rounding direction in force; finite values below ClockTextLimit in magnitude (asserted). The
// mark is DecimalMark unless given; one that is no Unicode character shows as U+FFFD.
std::string FormatClockText(double megahertz, char32_t decimalMark = DecimalMark);

// Plain decimal digits, no separator, no unit.
std::string FormatDividerText(std::int32_t divider);

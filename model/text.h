#pragma once

#include <cstdint>
#include <string>

// "0.00 MHz" with DecimalMark, rounded half away from zero on the double's exact value.
// UTF-8. Any finite double, whatever the rounding direction in force; infinities and NaN
// give "inf MHz", "-inf MHz" and "nan MHz". A mark that is no Unicode character shows as
// U+FFFD.
std::string FormatClockText(double megahertz);
std::string FormatClockText(double megahertz, char32_t decimalMark);

// Plain decimal digits, no separator, no unit.
std::string FormatDividerText(std::int32_t divider);

#pragma once

#include <cstdint>
#include <string>

// The process-wide decimal separator of the clock texts: one Unicode character.
extern char32_t DecimalMark;

// Reads the user's numeric locale (LC_ALL, then LC_NUMERIC, then LANG) into DecimalMark;
// "." when the locale gives no separator or one of more than one character.
void LoadDecimalMark();

// "0.00 MHz" with DecimalMark, rounded half away from zero on the double's exact value.
// UTF-8. Any finite double, whatever the rounding direction in force; infinities and NaN
// give "inf MHz", "-inf MHz" and "nan MHz". A mark that is no Unicode character shows as
// U+FFFD.
std::string FormatClockText(double megahertz);
std::string FormatClockText(double megahertz, char32_t decimalMark);

// Plain decimal digits, no separator, no unit.
std::string FormatDividerText(std::int32_t divider);

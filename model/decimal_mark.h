#pragma once

#include <locale>

// The process-wide decimal separator of the clock texts: one Unicode character.
extern char32_t DecimalMark;

// Reads the user's numeric locale (LC_ALL, then LC_NUMERIC, then LANG) into DecimalMark;
// "." when the locale is missing or gives no separator of exactly one character.
void LoadDecimalMark();

// The rule alone: the locale's separator, or "." when it has none or it is no Unicode character.
char32_t DecimalMarkOf(const std::locale &locale);

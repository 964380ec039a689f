#include "model/decimal_mark.h"

#include "model/numeric_locale_name.h"

#include <stdexcept>

// The wide separator is read as a Unicode code point: it stays one character whatever the
// locale's codeset, where the narrow facet can hold only one byte of it.
#ifndef __STDC_ISO_10646__
#error "wchar_t must hold Unicode code points"
#endif

char32_t DecimalMark = U'.';

namespace {

constexpr char32_t Fallback = U'.';

} // namespace

char32_t DecimalMarkOf(const std::locale &locale)
{
    // A separator of more than one character has no wide form: the C library gives L'\0'.
    const auto c
        = static_cast<char32_t>(std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point());
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return Fallback;
    return c;
}

void LoadDecimalMark()
{
    // std::locale("") would build every category from the environment and fail as a whole
    // when any one of them names a missing locale; only the numeric one matters here. A
    // named locale leaves the program's global locale alone.
    try {
        DecimalMark = DecimalMarkOf(std::locale(NumericLocaleName()));
    } catch (const std::runtime_error &) {
        DecimalMark = Fallback; // no such locale
    }
}

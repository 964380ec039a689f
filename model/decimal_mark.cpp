#include "model/decimal_mark.h"
#include "model/text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

char32_t DecimalMark = U'.';

namespace {

constexpr char32_t Fallback = U'.';

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::optional<char32_t> DecodeOnlyCharacter(std::string_view utf8)
{
    if (utf8.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    std::size_t size = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        size = 1;
        c = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        size = 2;
        c = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        size = 3;
        c = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        size = 4;
        c = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (utf8.size() != size)
        return std::nullopt;
    for (std::size_t i = 1; i < size; ++i) {
        const auto continuation = static_cast<unsigned char>(utf8[i]);
        if ((continuation & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (continuation & 0x3F);
    }
    if (c < smallest || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        return std::nullopt;
    return c;
}

} // namespace

char32_t DecimalMarkFromSeparator(std::string_view utf8)
{
    return DecodeOnlyCharacter(utf8).value_or(Fallback);
}

std::optional<std::string> ToUtf8(std::string_view text, const char *codeset)
{
    // An empty name would make iconv pick the global locale's codeset, which is not ours.
    if (codeset == nullptr || *codeset == '\0')
        return std::nullopt;
    const iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;

    std::string input(text);
    std::string output(4 * text.size() + 16, '\0');
    char *in = input.data();
    std::size_t inLeft = input.size();
    char *out = output.data();
    std::size_t outLeft = output.size();
    constexpr auto Failed = static_cast<std::size_t>(-1);
    bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != Failed && inLeft == 0;
    // Stateful codesets may still owe a return to the initial shift state.
    ok = ok && iconv(converter, nullptr, nullptr, &out, &outLeft) != Failed;
    iconv_close(converter);
    if (!ok)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

void LoadDecimalMark()
{
    // newlocale with "" resolves LC_ALL, then LC_NUMERIC, then LANG, as POSIX has it, and
    // unlike setlocale it leaves the program's global locale alone.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", locale_t {});
    if (numeric == locale_t {}) {
        DecimalMark = Fallback;
        return;
    }
    const std::string separator = nl_langinfo_l(RADIXCHAR, numeric);
    // The separator is encoded in the numeric locale's own codeset, which need not be the
    // one LC_CTYPE names.
    const std::string codeset = nl_langinfo_l(_NL_NUMERIC_CODESET, numeric);
    freelocale(numeric);

    const auto utf8 = ToUtf8(separator, codeset.c_str());
    DecimalMark = utf8 ? DecimalMarkFromSeparator(*utf8) : Fallback;
}

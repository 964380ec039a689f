#include "model/text.h"

#include "model/binary_fraction.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string_view>

// Integer arithmetic on the double's bits only, so the texts ignore the rounding direction.

namespace {

// Writes c as UTF-8 at out; returns the end.
char *PutUtf8(char *out, char32_t c)
{
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        c = 0xFFFD; // not a character: the replacement character stands in
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | c >> 6);
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | c >> 12);
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | c >> 18);
        *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

std::string FormatClockText(double megahertz, char32_t decimalMark)
{
    assert(std::fabs(megahertz) < ClockTextLimit);
    const bool negative = std::signbit(megahertz);
    const auto [mantissa, shift] = MagnitudeOf(megahertz);

    // The magnitude is mantissa / 2^shift with mantissa < 2^53, and below 2^37 the shift is at
    // least 16: there is always a fraction. Hundredths rounded half away from zero are
    // floor((200 mantissa + 2^shift) / 2^(shift + 1)). From a shift of 61 on, 200 mantissa
    // < 2^shift and the result is zero; below, everything stays under 2^62.
    std::uint64_t hundredths = 0;
    if (shift <= 60)
        hundredths = (mantissa * 200 + (std::uint64_t { 1 } << shift)) >> (shift + 1);

    // Sign, twelve digits below 2^37, a mark of up to four bytes, two decimals, the unit.
    char buffer[1 + 12 + 4 + 2 + 4];
    char *out = buffer;
    if (negative && hundredths != 0)
        *out++ = '-';
    out = std::to_chars(out, buffer + sizeof buffer, hundredths / 100).ptr;
    out = PutUtf8(out, decimalMark);
    *out++ = static_cast<char>('0' + hundredths / 10 % 10);
    *out++ = static_cast<char>('0' + hundredths % 10);
    constexpr std::string_view Unit = " MHz";
    out = std::copy(Unit.begin(), Unit.end(), out);
    return std::string(buffer, out);
}

std::string FormatDividerText(std::int32_t divider)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, divider);
    return std::string(buffer, result.ptr);
}

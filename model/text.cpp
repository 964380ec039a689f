#include "model/text.h"

#include "model/decimal_mark.h"

#include <bit>
#include <charconv>
#include <cstring>

// The clock texts are built on the double's bits with integer arithmetic only, so they are
// exact and do not depend on the floating-point rounding direction in force. Every finite
// double is accepted; magnitudes of 2^63 and more are whole numbers and go through a small
// multi-word path.

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t FractionMask = (std::uint64_t { 1 } << 52) - 1;
constexpr std::uint64_t HiddenBit = std::uint64_t { 1 } << 52;

constexpr char DigitPairs[] = "00010203040506070809"
                              "10111213141516171819"
                              "20212223242526272829"
                              "30313233343536373839"
                              "40414243444546474849"
                              "50515253545556575859"
                              "60616263646566676869"
                              "70717273747576777879"
                              "80818283848586878889"
                              "90919293949596979899";

constexpr char Unit[] = " MHz";
constexpr std::size_t UnitSize = sizeof Unit - 1;

// Sign, the 309 digits of the largest double, a 4-byte mark, two decimals and the unit.
constexpr std::size_t MaxTextSize = 1 + 309 + 4 + 2 + UnitSize;

struct Utf8Char {
    char bytes[4];
    std::size_t size;
};

Utf8Char EncodeUtf8(char32_t c)
{
    if (c < 0x80)
        return { { static_cast<char>(c) }, 1 };
    if (c < 0x800)
        return { { static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F)) }, 2 };
    if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
        c = 0xFFFD; // not a character: the replacement character stands in
    if (c < 0x10000)
        return { { static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                     static_cast<char>(0x80 | (c & 0x3F)) },
            3 };
    return { { static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                 static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F)) },
        4 };
}

void PutPair(char *at, unsigned value)
{
    std::memcpy(at, DigitPairs + 2 * value, 2);
}

// Writes the digits of value so that they end just before end; returns where they start.
char *PutDigitsBefore(char *end, std::uint64_t value)
{
    while (value >= 100) {
        end -= 2;
        PutPair(end, static_cast<unsigned>(value % 100));
        value /= 100;
    }
    if (value >= 10) {
        end -= 2;
        PutPair(end, static_cast<unsigned>(value));
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

// The digits of mantissa * 2^exponent for exponent > 0, a whole number of up to 1024 bits.
char *PutLargeDigitsBefore(char *end, std::uint64_t mantissa, int exponent)
{
    constexpr int WordCount = 1024 / 32 + 1;
    std::uint32_t words[WordCount] = {}; // least significant first
    const auto shifted = Uint128 { mantissa } << (exponent % 32);
    int used = exponent / 32;
    for (int i = 0; i < 3; ++i)
        words[used++] = static_cast<std::uint32_t>(shifted >> (32 * i));
    while (used > 0 && words[used - 1] == 0)
        --used;

    constexpr std::uint32_t Chunk = 1000000000; // nine digits at a time
    for (;;) {
        std::uint64_t remainder = 0;
        for (int i = used - 1; i >= 0; --i) {
            const std::uint64_t current = remainder << 32 | words[i];
            words[i] = static_cast<std::uint32_t>(current / Chunk);
            remainder = current % Chunk;
        }
        while (used > 0 && words[used - 1] == 0)
            --used;
        if (used == 0)
            return PutDigitsBefore(end, remainder);
        for (int i = 0; i < 9; ++i) {
            *--end = static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    }
}

std::string NonFiniteText(bool negative, std::uint64_t fraction)
{
    if (fraction != 0)
        return "nan MHz";
    return negative ? "-inf MHz" : "inf MHz";
}

} // namespace

std::string FormatClockText(double megahertz)
{
    return FormatClockText(megahertz, DecimalMark);
}

std::string FormatClockText(double megahertz, char32_t decimalMark)
{
    const auto bits = std::bit_cast<std::uint64_t>(megahertz);
    const bool negative = bits >> 63 != 0;
    const int biasedExponent = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & FractionMask;
    if (biasedExponent == 0x7FF)
        return NonFiniteText(negative, fraction);

    std::uint64_t mantissa = fraction;
    int exponent = -1074;
    if (biasedExponent != 0) {
        mantissa |= HiddenBit;
        exponent = biasedExponent - 1075;
    }

    char buffer[MaxTextSize];
    char *const end = buffer + MaxTextSize;
    char *first = end - UnitSize;
    std::memcpy(first, Unit, UnitSize);

    // The magnitude is mantissa * 2^exponent with mantissa < 2^53.
    std::uint64_t units = 0;
    unsigned hundredths = 0;
    bool large = false;
    if (exponent < 0) {
        // Hundredths rounded half away from zero: floor((200 m + 2^s) / 2^(s+1)) for the
        // magnitude m / 2^s. From s = 61 on, 200 m < 2^s and the result is zero; below,
        // everything stays under 2^62.
        const int shift = -exponent;
        if (shift <= 60) {
            const std::uint64_t rounded
                = (mantissa * 200 + (std::uint64_t { 1 } << shift)) >> (shift + 1);
            units = rounded / 100;
            hundredths = static_cast<unsigned>(rounded % 100);
        }
    } else if (exponent <= 10) {
        units = mantissa << exponent;
    } else {
        large = true;
    }

    first -= 2;
    PutPair(first, hundredths);
    const Utf8Char mark = EncodeUtf8(decimalMark);
    first -= mark.size;
    std::memcpy(first, mark.bytes, mark.size);
    first = large ? PutLargeDigitsBefore(first, mantissa, exponent) : PutDigitsBefore(first, units);
    if (negative && (large || units != 0 || hundredths != 0))
        *--first = '-';
    return std::string(first, end);
}

std::string FormatDividerText(std::int32_t divider)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, divider);
    return std::string(buffer, result.ptr);
}

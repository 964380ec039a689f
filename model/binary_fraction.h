#pragma once

#include <bit>
#include <cstdint>

// The magnitude of a finite double as the exact fraction mantissa / 2^shift, with the
// mantissa below 2^53. Integer arithmetic on the two parts is exact and ignores the rounding
// direction in force.
struct BinaryFraction {
    std::uint64_t mantissa;
    int shift;
};

constexpr BinaryFraction MagnitudeOf(double value)
{
    constexpr std::uint64_t FractionMask = (std::uint64_t { 1 } << 52) - 1;
    constexpr std::uint64_t HiddenBit = std::uint64_t { 1 } << 52;
    constexpr int ExponentBias = 1023;

    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biasedExponent = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & FractionMask;
    if (biasedExponent == 0)
        return { fraction, ExponentBias + 51 }; // zero and the subnormals
    return { fraction | HiddenBit, ExponentBias + 52 - biasedExponent };
}

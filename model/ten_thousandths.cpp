#include "model/ten_thousandths.h"

#include <bit>
#include <cassert>

namespace {

constexpr std::uint64_t FractionMask = (std::uint64_t { 1 } << 52) - 1;
constexpr std::uint64_t HiddenBit = std::uint64_t { 1 } << 52;
constexpr int ExponentBias = 1023;

} // namespace

std::int64_t TruncatedTenThousandths(double r)
{
    assert(r >= 0 && r < 0x1p49);
    const auto bits = std::bit_cast<std::uint64_t>(r);
    const int biasedExponent = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t mantissa = bits & FractionMask;
    int shift = 1074;
    if (biasedExponent != 0) {
        mantissa |= HiddenBit;
        shift = ExponentBias + 52 - biasedExponent;
    }
    // r = mantissa / 2^shift, and below 2^49 the shift is at least 4. Taking the factor 16
    // of 10000 out of the shift keeps the product below 2^63: mantissa * 625 / 2^(shift - 4).
    const std::uint64_t scaled = mantissa * 625;
    const int remaining = shift - 4;
    return remaining >= 64 ? 0 : static_cast<std::int64_t>(scaled >> remaining);
}

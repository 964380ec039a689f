#include "model/ten_thousandths.h"

#include <bit>

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t FractionMask = (std::uint64_t { 1 } << 52) - 1;
constexpr std::uint64_t HiddenBit = std::uint64_t { 1 } << 52;

} // namespace

std::int64_t TruncatedTenThousandths(double r)
{
    const auto bits = std::bit_cast<std::uint64_t>(r);
    const int biasedExponent = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t mantissa = bits & FractionMask;
    int exponent = -1074;
    if (biasedExponent != 0) {
        mantissa |= HiddenBit;
        exponent = biasedExponent - 1075;
    }
    // r = mantissa * 2^exponent, so the product is an integer times a power of two.
    const Uint128 product = Uint128 { mantissa } * 10000; // below 2^67
    if (exponent >= 0)
        return static_cast<std::int64_t>(product << exponent);
    if (exponent <= -67)
        return 0;
    return static_cast<std::int64_t>(product >> -exponent);
}

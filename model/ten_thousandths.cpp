#include "model/ten_thousandths.h"

#include "model/binary_fraction.h"

#include <cassert>

std::int64_t TruncatedTenThousandths(double r)
{
    assert(r >= 0 && r < 0x1p49);
    const auto [mantissa, shift] = MagnitudeOf(r);
    // r = mantissa / 2^shift, and below 2^49 the shift is at least 4. Taking the factor 16
    // of 10000 out of the shift keeps the product below 2^63: mantissa * 625 / 2^(shift - 4).
    const std::uint64_t scaled = mantissa * 625;
    const int remaining = shift - 4;
    return remaining >= 64 ? 0 : static_cast<std::int64_t>(scaled >> remaining);
}

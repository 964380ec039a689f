#pragma once

#include <cstdint>

// floor(r * 10000) taken on the exact product, for 0 <= r < 2^49 (asserted). Rounding the
// product to a double first, as the upward direction would, can lift a value just below a
// whole number of ten-thousandths onto it.
std::int64_t TruncatedTenThousandths(double r);

#include "model/clock.h"

#include "model/setting_items.h"
#include "model/ten_thousandths.h"

#include <cassert>
#include <cfenv>
#include <cmath>
#include <cstddef>

namespace {

// Puts the upward direction in force for one scope and gives the caller's back. The program
// keeps the upward direction for its whole run, so there it switches nothing.
class UpwardRounding {
public:
    UpwardRounding()
        : previous_(std::fegetround())
    {
        if (previous_ != FE_UPWARD)
            std::fesetround(FE_UPWARD);
    }
    ~UpwardRounding()
    {
        if (previous_ != FE_UPWARD)
            std::fesetround(previous_);
    }
    UpwardRounding(const UpwardRounding &) = delete;
    UpwardRounding &operator=(const UpwardRounding &) = delete;

private:
    int previous_;
};

// To the compiler the direction is no operand, so it may move an operation across the calls
// that switch it (or, inlined, evaluate it in the caller's direction). A volatile object pins a
// value passed through it: what reads it runs after, what makes it runs before.
template <typename T> T Pinned(T value)
{
    volatile T pinned = value;
    return pinned;
}

} // namespace

// Every operation here is one IEEE operation rounded by the direction in force at run time;
// the library is built so that the compiler neither folds nor fuses any of them.
ClockResults CalculateClocks(const ClockInputs &inputs)
{
    const UpwardRounding upward;
    const auto multiplierIndex = static_cast<std::size_t>(Pinned(inputs.multiplierIndex));
    const auto memoryIndex = static_cast<std::size_t>(Pinned(inputs.memoryIndex));
    const auto hyperTransportIndex = static_cast<std::size_t>(Pinned(inputs.hyperTransportIndex));
    assert(multiplierIndex < MultiplierItems.size() && memoryIndex < MemRatio.size()
        && hyperTransportIndex < HyperTransportItems.size());

    const double reference = Pinned(inputs.referenceClock);
    const double multiplier = MultiplierItems[multiplierIndex].value;

    ClockResults results;
    results.cpuClock = reference * multiplier;

    // The ratio is cut to four decimals before rounding up: under upward rounding, "133"
    // with an even multiplier lands one unit in the last place above a whole divider.
    const double ratio = multiplier / MemRatio[memoryIndex].value;
    const std::int64_t tenThousandths = TruncatedTenThousandths(ratio);
    auto divider
        = static_cast<std::int32_t>(std::ceil(static_cast<double>(tenThousandths) / 10000.0));
    if (divider < 5)
        divider = 5;
    results.memoryDivider = divider;
    results.memoryClock = results.cpuClock / divider;

    results.hyperTransportClock = reference * HyperTransportItems[hyperTransportIndex].value;

    results.cpuClock = Pinned(results.cpuClock);
    results.memoryDivider = Pinned(results.memoryDivider);
    results.memoryClock = Pinned(results.memoryClock);
    results.hyperTransportClock = Pinned(results.hyperTransportClock);
    return results;
}

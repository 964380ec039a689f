#include "model/clock.h"

#include "model/setting_items.h"
#include "model/ten_thousandths.h"

#include <cassert>
#include <cmath>
#include <cstddef>

// Every operation here is one IEEE operation rounded by the direction in force at run time;
// the library is built so that the compiler neither folds nor fuses any of them.
ClockResults CalculateClocks(const ClockInputs &inputs)
{
    const auto multiplierIndex = static_cast<std::size_t>(inputs.multiplierIndex);
    const auto memoryIndex = static_cast<std::size_t>(inputs.memoryIndex);
    const auto hyperTransportIndex = static_cast<std::size_t>(inputs.hyperTransportIndex);
    assert(multiplierIndex < MultiplierItems.size() && memoryIndex < MemRatio.size()
        && hyperTransportIndex < HyperTransportItems.size());

    const double reference = inputs.referenceClock;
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
    return results;
}

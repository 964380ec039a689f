#include "decimal_oracle.h"
#include "model/clock.h"
#include "model/text.h"
#include "rounding.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unordered_map>

namespace {

const char *DirectionName(int direction)
{
    switch (direction) {
    case FE_UPWARD:
        return "upward";
    case FE_DOWNWARD:
        return "downward";
    case FE_TOWARDZERO:
        return "toward zero";
    default:
        return "to nearest";
    }
}

TEST(ExactDecimalTest, WritesTheCompleteExpansion)
{
    struct Case {
        double value;
        const char *expected;
    };
    const Case cases[] = {
        { 0.0, "0" },
        { -0.0, "0" },
        { 65.625, "65.625" },
        { -61.875, "61.875" },
        { 12500, "12500" },
        { 0x1p40, "1099511627776" },
        { 0.1, "0.1000000000000000055511151231257827021181583404541015625" },
        { 98.47500000000001, "98.4750000000000085265128291212022304534912109375" },
        { -96.52499999999999, "96.5249999999999914734871708787977695465087890625" },
        { 0x1p-20, "0.00000095367431640625" },
        { 1e23, "99999999999999991611392" },
        { 0x1p100, "1267650600228229401496703205376" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ExactDecimal(c.value), c.expected);
    }
}

TEST(ClockTextOfDecimalTest, RoundsTheDigitsHalfAwayFromZero)
{
    struct Case {
        const char *magnitude;
        bool negative;
        const char *expected;
    };
    const Case cases[] = {
        { "0", false, "0.00 MHz" },
        { "0", true, "0.00 MHz" },
        { "0.004999", true, "0.00 MHz" },
        { "0.005", true, "-0.01 MHz" },
        { "65.625", false, "65.63 MHz" },
        { "65.6249999999", false, "65.62 MHz" },
        { "99.995", false, "100.00 MHz" },
        { "999.9951", true, "-1000.00 MHz" },
        { "2000", false, "2000.00 MHz" },
        { "0.5", false, "0.50 MHz" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.magnitude);
        EXPECT_EQ(ClockTextOfDecimal(c.magnitude, c.negative, "."), c.expected);
    }
}

// Every clock the window can show: each reference clock that three characters can hold, with
// every multiplier, memory setting and link multiplier, computed as the window computes it.
struct ReferenceRange {
    std::int32_t first;
    std::int32_t last;
};

void PrintTo(const ReferenceRange &range, std::ostream *out)
{
    *out << range.first << ".." << range.last;
}

class ClockTextProofTest : public testing::TestWithParam<ReferenceRange> {
protected:
    struct Expected {
        std::string point;
        std::string comma;
    };

    // The expected texts of one double, worked out once. A double seen for the first time is
    // also formatted under the other three rounding directions, which must not matter.
    const Expected &ExpectedFor(double clock)
    {
        const auto [entry, added] = expected_.try_emplace(std::bit_cast<std::uint64_t>(clock));
        if (!added)
            return entry->second;
        const std::string magnitude = ExactDecimal(clock);
        const bool negative = std::signbit(clock);
        entry->second = { ClockTextOfDecimal(magnitude, negative, "."),
            ClockTextOfDecimal(magnitude, negative, ",") };
        for (const int direction : { FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST }) {
            RoundingDirection in(direction);
            Compare(FormatClockText(clock, U'.'), entry->second.point, clock, direction);
            Compare(FormatClockText(clock, U','), entry->second.comma, clock, direction);
        }
        return entry->second;
    }

    void Compare(const std::string &text, const std::string &expected, double clock,
        int direction = FE_UPWARD)
    {
        if (text != expected && mismatches_++ < 10) {
            ADD_FAILURE() << "inputs " << inputs_.referenceClock << ", " << inputs_.multiplierIndex
                          << ", " << inputs_.memoryIndex << ", " << inputs_.hyperTransportIndex
                          << ": clock " << std::hex << std::bit_cast<std::uint64_t>(clock)
                          << std::dec << " rounding " << DirectionName(direction) << ": got \""
                          << text << "\", expected \"" << expected << "\"";
        }
    }

    void Check(double clock)
    {
        const Expected &expected = ExpectedFor(clock);
        Compare(FormatClockText(clock, U'.'), expected.point, clock);
        Compare(FormatClockText(clock, U','), expected.comma, clock);
    }

    std::unordered_map<std::uint64_t, Expected> expected_;
    ClockInputs inputs_;
    int mismatches_ = 0;
};

TEST_P(ClockTextProofTest, EveryClockTextEqualsTheExactDecimalRounded)
{
    ASSERT_EQ(std::fegetround(), FE_UPWARD) << "the window computes its clocks rounding upward";
    const ReferenceRange range = GetParam();
    for (std::int32_t reference = range.first; reference <= range.last; ++reference) {
        expected_.clear(); // only to bound the memory: the texts are keyed by the exact double
        for (int multiplier = 0; multiplier <= 42; ++multiplier) {
            for (int memory = 0; memory < 8; ++memory) {
                for (int link = 0; link < 8; ++link) {
                    inputs_ = { reference, multiplier, memory, link };
                    const ClockResults results = CalculateClocks(inputs_);
                    Check(results.cpuClock);
                    Check(results.memoryClock);
                    Check(results.hyperTransportClock);
                }
            }
        }
    }
    EXPECT_EQ(mismatches_, 0);
}

INSTANTIATE_TEST_SUITE_P(References, ClockTextProofTest,
    testing::Values(ReferenceRange { -99, 99 }, ReferenceRange { 100, 299 },
        ReferenceRange { 300, 499 }, ReferenceRange { 500, 699 }, ReferenceRange { 700, 849 },
        ReferenceRange { 850, 999 }));

} // namespace

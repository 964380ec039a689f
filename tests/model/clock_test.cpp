/*
 * Checks the clock calculation and its texts against worked rows, exact integer arithmetic and a
 * sweep of selections. Selections go into CalculateClocks as list indices, the resulting clocks
 * are compared bit for bit, and the results of the worked rows then pass through the formatters.
 * The expected quotients depend on upward rounding, so tests that rely on it first assert that
 * FE_UPWARD is in force. Two pieces of shared state matter: the floating-point rounding direction
 * and DecimalMark, which the worked rows change and their fixture puts back.
 */
#include "model/clock.h"
#include "model/decimal_mark.h"
#include "model/setting_items.h"
#include "model/ten_thousandths.h"
#include "model/text.h"
#include "rounding.h"

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Comparing bits tells neighbouring doubles apart and also separates 0.0 from -0.0, which ==
// treats as equal.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// Lets a case name a double one step away from a round value, where a decimal literal would hide
// the difference.
double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// A worked example names its selections by the texts the user picks.
template <std::size_t N> int IndexOf(const std::array<SettingItem, N> &items, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (items[i].text == text)
            return static_cast<int>(i);
    }
    // The failure is non-fatal because a function that returns a value cannot use the ASSERT
    // macros. The caller goes on with the first item, so mismatches reported after this one may
    // only follow from it.
    ADD_FAILURE() << "no list item \"" << text << "\"";
    return 0;
}

// One row: the inputs down to mark, then the expected numbers, then the expected texts. In the
// second row, 10 over the ratio 183/200 is 10.93, so the divider is 11 and the memory clock is
// 2000 / 11.
struct WorkedExample {
    std::int32_t reference;
    const char *multiplier;
    const char *memory;
    const char *hyperTransport;
    // Affects the texts alone; the last row repeats the first with a comma and expects the same
    // numbers.
    char32_t mark;
    double cpu;
    std::int32_t divider;
    double memoryClock;
    double hyperTransportClock;
    const char *cpuText;
    const char *dividerText;
    const char *memoryText;
    const char *hyperTransportText;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a row in its
// messages. It prints the inputs alone, and std::dec at the end keeps the hexadecimal mode from
// leaking into later output on the same stream.
void PrintTo(const WorkedExample &example, std::ostream *out)
{
    *out << example.reference << ", " << example.multiplier << ", " << example.memory << ", "
         << example.hyperTransport << ", mark U+" << std::hex
         << static_cast<std::uint32_t>(example.mark) << std::dec;
}

// Expected doubles are written as their shortest round-trip decimals; the memory clocks that
// are not exact are the upward-rounded quotients, e.g. 181.81818181818184 rather than the
// nearest 181.8181818181818, and -96.52499999999999 (C058219999999999) above -96.525.
const WorkedExample WorkedExamples[] = {
    { 200, "10", "200", "5.0", U'.', 2000, 10, 200, 1000, //
        "2000.00 MHz", "10", "200.00 MHz", "1000.00 MHz" },
    { 200, "10", "180", "5.0", U'.', 2000, 11, 181.81818181818184, 1000, //
        "2000.00 MHz", "11", "181.82 MHz", "1000.00 MHz" },
    { 200, "10", "166", "5.0", U'.', 2000, 12, 166.66666666666669, 1000, //
        "2000.00 MHz", "12", "166.67 MHz", "1000.00 MHz" },
    { 200, "11", "166", "2.5", U'.', 2200, 14, 157.14285714285717, 500, //
        "2200.00 MHz", "14", "157.14 MHz", "500.00 MHz" },
    { 250, "9", "150", "4.0", U'.', 2250, 12, 187.5, 1000, //
        "2250.00 MHz", "12", "187.50 MHz", "1000.00 MHz" },
    { 200, "4", "133", "5.0", U'.', 800, 6, 133.33333333333334, 1000, //
        "800.00 MHz", "6", "133.33 MHz", "1000.00 MHz" },
    { 200, "4", "200", "5.0", U'.', 800, 5, 160, 1000, //
        "800.00 MHz", "5", "160.00 MHz", "1000.00 MHz" },
    { 200, "25", "100", "0.5", U'.', 5000, 50, 100, 100, //
        "5000.00 MHz", "50", "100.00 MHz", "100.00 MHz" },
    { 101, "19.5", "200", "5.0", U'.', 1969.5, 20, 98.47500000000001, 505, //
        "1969.50 MHz", "20", "98.48 MHz", "505.00 MHz" },
    { 50, "10", "200", "5.0", U'.', 500, 10, 50, 250, //
        "500.00 MHz", "10", "50.00 MHz", "250.00 MHz" },
    { 0, "10", "200", "5.0", U'.', 0, 10, 0, 0, //
        "0.00 MHz", "10", "0.00 MHz", "0.00 MHz" },
    { 100, "21", "133", "1.5", U'.', 2100, 32, 65.625, 150, //
        "2100.00 MHz", "32", "65.63 MHz", "150.00 MHz" },
    { 401, "5", "120", "5.0", U'.', 2005, 8, 250.625, 2005, //
        "2005.00 MHz", "8", "250.63 MHz", "2005.00 MHz" },
    { 500, "25", "100", "5.0", U'.', 12500, 50, 250, 2500, //
        "12500.00 MHz", "50", "250.00 MHz", "2500.00 MHz" },
    { 100, "4", "200", "0.5", U'.', 400, 5, 80, 50, //
        "400.00 MHz", "5", "80.00 MHz", "50.00 MHz" },
    { 99, "19.5", "200", "0.5", U'.', 1930.5, 20, 96.525, 49.5, //
        "1930.50 MHz", "20", "96.53 MHz", "49.50 MHz" },
    { -99, "19.5", "200", "0.5", U'.', -1930.5, 20, -96.52499999999999, -49.5, //
        "-1930.50 MHz", "20", "-96.52 MHz", "-49.50 MHz" },
    { -99, "25", "120", "5.0", U'.', -2475, 40, -61.875, -495, //
        "-2475.00 MHz", "40", "-61.88 MHz", "-495.00 MHz" },
    { 200, "10", "200", "5.0", U',', 2000, 10, 200, 1000, //
        "2000,00 MHz", "10", "200,00 MHz", "1000,00 MHz" },
};

class WorkedExampleTest : public testing::TestWithParam<WorkedExample> {
protected:
    // Runs even when an assertion has ended the body early, so a row with a comma cannot change
    // the texts of a later test.
    void TearDown() override { DecimalMark = savedMark_; }

private:
    // Initialised when the fixture is constructed, which GoogleTest does afresh for each row
    // before the body runs, so it holds the mark from before the change.
    char32_t savedMark_ = DecimalMark;
};

TEST_P(WorkedExampleTest, GivesTheExactClocksAndTexts)
{
    const WorkedExample &example = GetParam();
    // A precondition, not a setting: the body never sets the direction itself. Fatal, because the
    // texts below are also formatted in whatever direction is in force.
    ASSERT_EQ(std::fegetround(), FE_UPWARD);
    ClockInputs inputs;
    inputs.referenceClock = example.reference;
    inputs.multiplierIndex = IndexOf(MultiplierItems, example.multiplier);
    inputs.memoryIndex = IndexOf(MemRatio, example.memory);
    inputs.hyperTransportIndex = IndexOf(HyperTransportItems, example.hyperTransport);

    const ClockResults results = CalculateClocks(inputs);
    // The value is streamed as well because a mismatch would otherwise show two large integers.
    EXPECT_EQ(Bits(results.cpuClock), Bits(example.cpu)) << results.cpuClock;
    EXPECT_EQ(results.memoryDivider, example.divider);
    EXPECT_EQ(Bits(results.memoryClock), Bits(example.memoryClock)) << results.memoryClock;
    EXPECT_EQ(Bits(results.hyperTransportClock), Bits(example.hyperTransportClock))
        << results.hyperTransportClock;

    // Must come before the formatting calls, which take no mark as an argument.
    DecimalMark = example.mark;
    EXPECT_EQ(FormatClockText(results.cpuClock), example.cpuText);
    EXPECT_EQ(FormatDividerText(results.memoryDivider), example.dividerText);
    EXPECT_EQ(FormatClockText(results.memoryClock), example.memoryText);
    EXPECT_EQ(FormatClockText(results.hyperTransportClock), example.hyperTransportText);
}

INSTANTIATE_TEST_SUITE_P(Clocks, WorkedExampleTest, testing::ValuesIn(WorkedExamples));

// Guards the decimal literals in the table by pinning them to bit patterns. Upward means towards
// positive infinity, so the positive quotient takes the neighbour of larger magnitude and the
// negative one the neighbour of smaller magnitude. Being a plain TEST, it does not use the fixture
// above and gets no restoring of DecimalMark.
TEST(WorkedExampleTest, NinetyEightPointFourSevenFiveIsTheDoubleJustAbove)
{
    EXPECT_EQ(Bits(98.47500000000001), 0x40589E6666666667u);
    EXPECT_EQ(Bits(-96.52499999999999), 0xC058219999999999u);
}

// The divider is the ratio of the multiplier to the memory setting rounded up, at least 5,
// whatever the reference clock; checked here against exact rationals.
TEST(MemoryDividerTest, IsTheExactRatioRoundedUpForEveryCombination)
{
    struct Ratio {
        std::int64_t numerator;
        std::int64_t denominator;
    };
    // The position is the memory index, so the order must follow MemRatio: index 1 is the entry
    // with the text 180, index 2 the one with 166.
    constexpr Ratio Ratios[] = { { 1, 1 }, { 183, 200 }, { 5, 6 }, { 3, 4 }, { 143, 200 }, { 2, 3 },
        { 5, 8 }, { 1, 2 } };
    // Zero, negative and extreme references are here because a divider derived from the CPU clock
    // could change sign, vanish or overflow with them.
    constexpr std::int32_t References[] = { 200, 0, -1, 1, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max() };

    // Index 0 is multiplier 25 and index 42 is multiplier 4, in steps of one half.
    for (int i = 0; i <= 42; ++i) {
        for (int j = 0; j < 8; ++j) {
            // (50 - i) / 2 divided by numerator / denominator.
            const std::int64_t dividend = (50 - i) * Ratios[j].denominator;
            // Both operands are positive, so adding divisor - 1 before the truncating division
            // rounds up. For i = 30 and j = 1 that is (4000 + 365) / 366 = 11. An exact ratio is
            // not bumped: i = 32 and j = 3 give (72 + 5) / 6 = 12. For i = 42 and j = 0 the
            // quotient is 4, which the minimum raises to 5.
            const std::int64_t divisor = 2 * Ratios[j].numerator;
            const std::int64_t expected
                = std::max<std::int64_t>(5, (dividend + divisor - 1) / divisor);
            for (const std::int32_t reference : References) {
                SCOPED_TRACE(testing::Message() << "multiplier index " << i << ", memory index "
                                                << j << ", reference " << reference);
                const ClockResults results = CalculateClocks({ reference, i, j, 0 });
                EXPECT_EQ(results.memoryDivider, expected);
            }
        }
    }
}

// Unclamped references reach the 32-bit limits; the products must still be exact.
TEST(ClockProductTest, CpuAndHyperTransportClocksAreExactAtAnyReference)
{
    constexpr std::int32_t References[] = { std::numeric_limits<std::int32_t>::min(), -99, -1, 0, 1,
        401, std::numeric_limits<std::int32_t>::max() };
    // Twice the HyperTransport multipliers, so that the products stay integers; 10 stands for 5.0
    // at index 0 and 1 for 0.5 at index 7.
    constexpr std::int64_t HyperTransportHalves[] = { 10, 8, 6, 5, 4, 3, 2, 1 };
    for (const std::int32_t reference : References) {
        for (int i = 0; i <= 42; ++i) {
            for (int k = 0; k < 8; ++k) {
                SCOPED_TRACE(testing::Message()
                    << "reference " << reference << ", multiplier index " << i
                    << ", HyperTransport index " << k);
                const ClockResults results = CalculateClocks({ reference, i, 0, k });
                // Below 2^37 in magnitude: both conversions and the halving are exact.
                const auto cpuHalves = static_cast<double>(std::int64_t { reference } * (50 - i));
                // The 64-bit element widens the multiplication; in 32 bits, the extreme references
                // times 10 would overflow. At reference 0 the integer converts to positive zero,
                // so a result of -0.0 would fail the bit comparison.
                const auto htHalves = static_cast<double>(reference * HyperTransportHalves[k]);
                EXPECT_EQ(Bits(results.cpuClock), Bits(cpuHalves / 2));
                EXPECT_EQ(Bits(results.hyperTransportClock), Bits(htHalves / 2));
            }
        }
    }
}

// The calculation rounds upward whatever direction its caller has in force, and gives the
// caller's direction back. Run over every combination of the lists, at references where the
// direction changes the quotients of both signs.
class CallerDirectionTest : public testing::TestWithParam<int> { };

TEST_P(CallerDirectionTest, CalculatesUpwardAndRestoresTheDirection)
{
    constexpr std::int32_t References[] = { 200, 101, 99, -99, 401, -401 };
    std::vector<ClockInputs> combinations;
    for (const std::int32_t reference : References) {
        for (int i = 0; i < static_cast<int>(MultiplierItems.size()); ++i) {
            for (int j = 0; j < static_cast<int>(MemRatio.size()); ++j) {
                for (int k = 0; k < static_cast<int>(HyperTransportItems.size()); ++k)
                    combinations.push_back({ reference, i, j, k });
            }
        }
    }
    // The results collected next serve as the baseline, so they must be calculated upward and
    // before the direction is changed.
    ASSERT_EQ(std::fegetround(), FE_UPWARD);
    std::vector<ClockResults> upward;
    for (const ClockInputs &inputs : combinations)
        upward.push_back(CalculateClocks(inputs));

    const int direction = GetParam();
    // Named so that it lives until the end of the body and the whole comparison runs in the
    // caller's direction.
    const RoundingDirection callers(direction);
    // The caller's direction is really in force: its own quotient of 2000 by 11 follows it.
    volatile double dividend = 2000;
    // Volatile operands force the division to happen at run time; a compiler could otherwise fold
    // it without regard to the direction. The exact quotient lies nearer the lower double, so the
    // three other directions agree on it.
    volatile double divisor = 11;
    EXPECT_EQ(Bits(dividend / divisor),
        Bits(direction == FE_UPWARD ? 181.81818181818184 : 181.8181818181818));

    for (std::size_t n = 0; n < combinations.size(); ++n) {
        const ClockInputs &inputs = combinations[n];
        SCOPED_TRACE(testing::Message()
            << "reference " << inputs.referenceClock << ", indices " << inputs.multiplierIndex
            << ", " << inputs.memoryIndex << ", " << inputs.hyperTransportIndex);
        const ClockResults results = CalculateClocks(inputs);
        // Checked after each call and fatal, since a direction left changed would make the
        // remaining comparisons meaningless.
        ASSERT_EQ(std::fegetround(), direction);
        EXPECT_EQ(Bits(results.cpuClock), Bits(upward[n].cpuClock));
        EXPECT_EQ(results.memoryDivider, upward[n].memoryDivider);
        // Fatal too: a calculation that followed its caller's direction would otherwise report a
        // failure for a great many combinations.
        ASSERT_EQ(Bits(results.memoryClock), Bits(upward[n].memoryClock)) << results.memoryClock;
        EXPECT_EQ(Bits(results.hyperTransportClock), Bits(upward[n].hyperTransportClock));
    }
    // The worked examples' quotients that the direction decides, named.
    EXPECT_EQ(Bits(CalculateClocks({ 200, 30, 1, 0 }).memoryClock), Bits(181.81818181818184));
    // Index 11 is multiplier 19.5, so this is -1930.5 / 20. Rounding to nearest or downward would
    // end in 9A instead, one step further from zero.
    EXPECT_EQ(Bits(CalculateClocks({ -99, 11, 0, 7 }).memoryClock), 0xC058219999999999u);
}

INSTANTIATE_TEST_SUITE_P(Directions, CallerDirectionTest,
    testing::Values(FE_TONEAREST, FE_DOWNWARD, FE_TOWARDZERO, FE_UPWARD),
    [](const testing::TestParamInfo<int> &info) -> std::string {
        // The FE_ constants are plain integers whose values depend on the platform, so names make
        // the test list readable. GoogleTest requires unique names: another direction added to the
        // list needs its own case, or it would be called Upward as well.
        switch (info.param) {
        case FE_TONEAREST:
            return "ToNearest";
        case FE_DOWNWARD:
            return "Downward";
        case FE_TOWARDZERO:
            return "TowardZero";
        default:
            return "Upward";
        }
    });

// The expected value is r times 10000 with the fraction dropped, worked out on the exact value of
// the double and not on its decimal spelling.
TEST(TruncatedTenThousandthsTest, CutsTheExactProduct)
{
    struct Case {
        double r;
        std::int64_t expected;
    };
    // The entry from 0x4018000000000001 is one step above 6; a plain ceiling would make it 7,
    // while cutting removes the excess. In the last entry 2^-4 times 10000 takes 625 off 2^49
    // times 10000. That odd result needs 63 bits, more than a double holds, yet fits std::int64_t.
    const Case cases[] = {
        { 0.0, 0 },
        { 19.5, 195000 },
        { 50.0, 500000 },
        { 7.0, 70000 },
        // 7 - 2^-50: the exact product is 70000 - 8.9e-12, which upward rounding of the
        // double product would lift to 70000.
        { std::nextafter(7.0, 0.0), 69999 },
        { std::nextafter(14.0, 0.0), 139999 },
        { std::nextafter(7.0, 8.0), 70000 },
        // "133" with multiplier 4 under upward rounding.
        { FromBits(0x4018000000000001), 60000 },
        { FromBits(0x4000000000000000 - 1), 19999 }, // just below 2
        { 0.0001, 1 }, // the double is just above one ten-thousandth
        { 0.0003, 2 }, // and this one just below three
        { 0.00009, 0 },
        { std::numeric_limits<double>::denorm_min(), 0 },
        { 1e14, 1000000000000000000 },
        // The largest: 2^49 - 2^-4.
        { std::nextafter(0x1p49, 0.0), 5629499534213119375 },
    };
    for (const Case &c : cases) {
        // Shown as bits because the default stream precision prints 7 and its neighbours alike.
        SCOPED_TRACE(testing::Message() << std::hex << Bits(c.r));
        EXPECT_EQ(TruncatedTenThousandths(c.r), c.expected);
    }
}

} // namespace

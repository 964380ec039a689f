#include "model/clock.h"
#include "model/setting_items.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace {

// A list text read as the exact decimal digits / 10^decimals.
struct Decimal {
    std::int64_t digits = 0;
    int decimals = 0;
};

// Digits with at most one decimal point between digits; nothing else reads.
std::optional<Decimal> ReadDecimal(std::string_view text)
{
    Decimal decimal;
    bool point = false;
    bool digitBefore = false;
    bool digitAfter = false;
    for (const char c : text) {
        if (c == '.' && !point && digitBefore) {
            point = true;
        } else if (c >= '0' && c <= '9' && decimal.digits < 100000000) {
            decimal.digits = decimal.digits * 10 + (c - '0');
            if (point) {
                ++decimal.decimals;
                digitAfter = true;
            } else {
                digitBefore = true;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digitBefore || (point && !digitAfter))
        return std::nullopt;
    return decimal;
}

// Whether value is exactly the decimal: doubling is exact, so value = numerator / 2^halvings
// is compared with digits / 10^decimals in integers.
bool IsExactly(double value, Decimal decimal)
{
    if (!(value >= 0 && value < 1e6))
        return false;
    int halvings = 0;
    for (; value != std::trunc(value); ++halvings) {
        if (halvings == 8)
            return false; // no list item is that fine
        value *= 2;
    }
    if (decimal.decimals > 8)
        return false;
    auto numerator = static_cast<std::int64_t>(value);
    std::int64_t digits = decimal.digits;
    for (int i = 0; i < decimal.decimals; ++i)
        numerator *= 10;
    return numerator == digits << halvings;
}

// The reading the checks below rely on is strict, so they cannot pass by accident.
TEST(ReadDecimalTest, ReadsOnlyPlainDecimalsAndComparesExactly)
{
    for (const std::string_view bad : { "", ".5", "5.", "2.5.0", "-5", "5,0", " 5", "x" })
        EXPECT_FALSE(ReadDecimal(bad)) << '"' << bad << '"';
    EXPECT_TRUE(IsExactly(24.5, { 245, 1 }));
    EXPECT_TRUE(IsExactly(5, { 50, 1 }));
    EXPECT_FALSE(IsExactly(24.5, { 24, 0 }));
    EXPECT_FALSE(IsExactly(std::nextafter(24.5, 25.0), { 245, 1 }));
    EXPECT_FALSE(IsExactly(0.9, { 9, 1 })); // no double is 0.9
}

// What the user picks is what the calculation takes: each text read as a number is exactly
// the multiplier the calculation uses for that index (seen in the clocks at a reference of 1).
TEST(SettingItemsTest, MultiplierTextsAreTheMultipliersCalculated)
{
    ASSERT_FALSE(MultiplierItems.empty());
    for (std::size_t i = 0; i < MultiplierItems.size(); ++i) {
        const std::string_view text = MultiplierItems[i].text;
        SCOPED_TRACE(testing::Message() << "item " << i << " \"" << text << '"');
        const std::optional<Decimal> decimal = ReadDecimal(text);
        ASSERT_TRUE(decimal);
        const double cpuClock = CalculateClocks({ 1, static_cast<int>(i), 0, 0 }).cpuClock;
        EXPECT_TRUE(IsExactly(cpuClock, *decimal)) << cpuClock;
        // Whole multipliers are written without decimals, halves with one.
        EXPECT_EQ(decimal->decimals, cpuClock == std::trunc(cpuClock) ? 0 : 1);
    }
}

TEST(SettingItemsTest, HyperTransportTextsAreTheMultipliersCalculated)
{
    ASSERT_FALSE(HyperTransportItems.empty());
    for (std::size_t k = 0; k < HyperTransportItems.size(); ++k) {
        const std::string_view text = HyperTransportItems[k].text;
        SCOPED_TRACE(testing::Message() << "item " << k << " \"" << text << '"');
        const std::optional<Decimal> decimal = ReadDecimal(text);
        ASSERT_TRUE(decimal);
        EXPECT_EQ(decimal->decimals, 1);
        const double clock = CalculateClocks({ 1, 30, 0, static_cast<int>(k) }).hyperTransportClock;
        EXPECT_TRUE(IsExactly(clock, *decimal)) << clock;
    }
}

// A memory setting's text is its name, not its ratio, so the ratio is looked up by the name:
// the memory clock the setting allows at a 200 MHz reference, over 200, as the double with
// the given bits. 166 and 133 are 500/3 and 400/3 cut to whole megahertz; 180, 140 and 120
// allow 183, 143 and 125.
TEST(SettingItemsTest, MemoryTextsNameTheirRatios)
{
    struct Named {
        std::string_view text;
        std::uint64_t ratioBits;
    };
    constexpr Named Settings[] = {
        { "200", 0x3FF0000000000000 }, // 1
        { "180", 0x3FED47AE147AE148 }, // the double nearest 0.915
        { "166", 0x3FEAAAAAAAAAAAAB }, // the double nearest 5/6, above it
        { "150", 0x3FE8000000000000 }, // 0.75
        { "140", 0x3FE6E147AE147AE1 }, // the double nearest 0.715
        { "133", 0x3FE5555555555555 }, // the double nearest 2/3, below it
        { "120", 0x3FE4000000000000 }, // 0.625
        { "100", 0x3FE0000000000000 }, // 0.5
    };
    ASSERT_FALSE(MemRatio.empty());
    for (std::size_t j = 0; j < MemRatio.size(); ++j) {
        const std::string_view text = MemRatio[j].text;
        SCOPED_TRACE(testing::Message() << "item " << j << " \"" << text << '"');
        const std::optional<Decimal> decimal = ReadDecimal(text);
        ASSERT_TRUE(decimal);
        EXPECT_EQ(decimal->decimals, 0);
        const Named *named = nullptr;
        for (const Named &setting : Settings) {
            if (setting.text == text)
                named = &setting;
        }
        ASSERT_NE(named, nullptr) << "a memory setting without a known ratio";
        EXPECT_EQ(std::bit_cast<std::uint64_t>(MemRatio[j].value), named->ratioBits);
    }
}

// The index rules the window was designed with: the tables follow them row by row.
TEST(SettingItemsTest, FollowTheIndexRules)
{
    for (std::size_t i = 0; i < MultiplierItems.size(); ++i) {
        const auto index = static_cast<int>(i);
        EXPECT_EQ(MultiplierItems[i].value, (50 - index) / 2.0) << "item " << i;
    }
    for (std::size_t k = 0; k < HyperTransportItems.size(); ++k) {
        const auto index = static_cast<int>(k);
        EXPECT_EQ(HyperTransportItems[k].value, index < 2 ? 5 - index : (8 - index) / 2.0)
            << "item " << k;
    }
}

} // namespace

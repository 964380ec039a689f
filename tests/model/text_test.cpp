#include "decimal_oracle.h"
#include "model/decimal_mark.h"
#include "model/text.h"
#include "rounding.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

TEST(FormatClockTextTest, RoundsTheExactValueHalfAwayFromZero)
{
    struct Case {
        double value;
        char32_t mark;
        const char *expected;
    };
    const Case cases[] = {
        { 65.625, U'.', "65.63 MHz" },
        { 250.625, U'.', "250.63 MHz" },
        { -61.875, U'.', "-61.88 MHz" },
        { FromBits(0x40589E6666666667), U'.', "98.48 MHz" }, // just above 98.475
        { FromBits(0x40589E6666666666), U'.', "98.47 MHz" }, // just below
        { FromBits(0xC058219999999999), U'.', "-96.52 MHz" },
        { 157.14285714285717, U'.', "157.14 MHz" },
        { 12500, U'.', "12500.00 MHz" },
        { 0.5, U'.', "0.50 MHz" },
        { 0.0, U'.', "0.00 MHz" },
        { -0.0, U'.', "0.00 MHz" },
        { 99.996, U'.', "100.00 MHz" },
        { 9.995, U'.', "9.99 MHz" }, // the double is just below 9.995
        { -0.004, U'.', "0.00 MHz" },
        { -0.005, U'.', "-0.01 MHz" }, // the double is just beyond -0.005
        { 0.015, U'.', "0.01 MHz" }, // the double is just below 0.015
        { std::numeric_limits<double>::denorm_min(), U'.', "0.00 MHz" },
        // The largest magnitude taken, 2^37 - 2^-16, carries into a twelfth digit.
        { std::nextafter(ClockTextLimit, 0.0), U'.', "137438953472.00 MHz" },
        { -std::nextafter(ClockTextLimit, 0.0), U'.', "-137438953472.00 MHz" },
        { FromBits(0x423FFFFFFFFFF000), U'.', "137438953471.94 MHz" }, // 2^37 - 2^-4
        { 2000, U',', "2000,00 MHz" },
        { -96.52499999999999, U',', "-96,52 MHz" },
        { 65.625, U'\u066B', "65\u066B63 MHz" },
        { 65.625, U'\U0001F4A1', "65\U0001F4A163 MHz" },
        { 65.625, char32_t { 0xD800 }, "65\uFFFD63 MHz" }, // a lone surrogate is no character
        { 65.625, char32_t { 0x110000 }, "65\uFFFD63 MHz" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << std::bit_cast<std::uint64_t>(c.value));
        EXPECT_EQ(FormatClockText(c.value, c.mark), c.expected);
    }
}

TEST(FormatClockTextTest, UsesTheGlobalDecimalMark)
{
    const char32_t saved = DecimalMark;
    DecimalMark = U',';
    EXPECT_EQ(FormatClockText(181.81818181818184), "181,82 MHz");
    EXPECT_EQ(FormatDividerText(11), "11");
    DecimalMark = U'.';
    EXPECT_EQ(FormatClockText(181.81818181818184), "181.82 MHz");
    DecimalMark = saved;
}

TEST(FormatDividerTextTest, WritesPlainDecimalDigits)
{
    struct Case {
        std::int32_t divider;
        const char *expected;
    };
    const Case cases[] = {
        { 0, "0" },
        { 5, "5" },
        { 50, "50" },
        { 12345, "12345" },
        { -7, "-7" },
        { std::numeric_limits<std::int32_t>::max(), "2147483647" },
        { std::numeric_limits<std::int32_t>::min(), "-2147483648" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDividerText(c.divider), c.expected);
}

// The expected text from a second independent source: glibc prints the complete decimal
// expansion of a double when asked for enough decimals (at most 1074 are ever needed).
std::string OracleText(double value, std::string_view mark)
{
    RoundingDirection nearest(FE_TONEAREST);
    char buffer[1500];
    const int size = std::snprintf(buffer, sizeof buffer, "%.1100f", std::fabs(value));
    return ClockTextOfDecimal(
        std::string(buffer, static_cast<std::size_t>(size)), std::signbit(value), mark);
}

// Compares the formatter with the oracle under every rounding direction, with two marks.
class ClockTextOracleTest : public testing::Test {
protected:
    void Check(double value)
    {
        struct Mark {
            char32_t mark;
            std::string_view utf8;
        };
        constexpr Mark Marks[] = { { U'.', "." }, { U',', "," } };
        constexpr int Directions[] = { FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST };
        for (const Mark &mark : Marks) {
            const std::string expected = OracleText(value, mark.utf8);
            for (const int direction : Directions) {
                std::string text;
                {
                    RoundingDirection in(direction);
                    text = FormatClockText(value, mark.mark);
                }
                if (text != expected && mismatches_++ < 10) {
                    ADD_FAILURE() << "value " << std::hex << std::bit_cast<std::uint64_t>(value)
                                  << std::dec << " direction " << direction << ": got \"" << text
                                  << "\", expected \"" << expected << "\"";
                }
            }
        }
    }

    static double Negated(double value, bool negative) { return negative ? -value : value; }

    int mismatches_ = 0;
};

constexpr std::uint64_t Seeds[] = { 0x5EED0001, 0x5EED0002, 0x5EED0003 };

TEST_F(ClockTextOracleTest, RandomClocksUpToAMillion)
{
    for (const std::uint64_t seed : Seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937_64 random(seed);
        for (int n = 0; n < 20000; ++n) {
            // Binades 2^-30 ... 2^19, any mantissa, either sign.
            const std::uint64_t bits = random();
            const std::uint64_t exponent = 1023 - 30 + (bits >> 52 & 0x3F) % 50;
            Check(FromBits((bits & 0x800FFFFFFFFFFFFF) | exponent << 52));
        }
    }
}

// Values that round to nearest on a decimal half: k/1000 with k ending in 5 lands next to a
// tie, and so do its neighbours one unit in the last place away.
TEST_F(ClockTextOracleTest, ThousandthsEndingInFiveAndTheirNeighbours)
{
    RoundingDirection nearest(FE_TONEAREST); // reproducible inputs
    for (const std::uint64_t seed : Seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937_64 random(seed);
        for (int n = 0; n < 5000; ++n) {
            const std::uint64_t bits = random();
            // Small ones first, where the fraction is a large part of the value.
            const std::uint64_t k = 10 * (n < 1000 ? bits % 1000 : bits % 100000000) + 5;
            const double value = Negated(static_cast<double>(k) / 1000, bits >> 63 != 0);
            Check(value);
            Check(std::nextafter(value, -HUGE_VAL));
            Check(std::nextafter(value, HUGE_VAL));
        }
    }
}

TEST_F(ClockTextOracleTest, ExactEighthsUpToFourThousand)
{
    for (int k = 0; k <= 8 * 4096; ++k) {
        Check(k / 8.0);
        Check(-k / 8.0);
    }
}

TEST_F(ClockTextOracleTest, EdgesOfTheDomain)
{
    const double values[] = {
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        // 2^-9 .. 2^-7 holds 0.005, where the smallest magnitudes that round up live; at
        // 2^-8 the formatter stops computing the hundredths of smaller ones.
        FromBits(0x3F60000000000000),
        FromBits(0x3F6FFFFFFFFFFFFF),
        FromBits(0x3F70000000000000),
        FromBits(0x3F747AE147AE147B), // the double nearest 0.005, just above
        FromBits(0x3F747AE147AE147A),
        FromBits(0x3F7FFFFFFFFFFFFF),
        FromBits(0x3F80000000000000),
        // The top binade below the limit.
        FromBits(0x4230000000000000),
        FromBits(0x423FFFFFFFFFFFFF),
    };
    for (const double value : values) {
        Check(value);
        Check(-value);
    }
}

// Larger magnitudes and non-finite values are outside what the formatter takes; the guard
// stops them in builds with assertions.
#ifndef NDEBUG
TEST(FormatClockTextDeathTest, RefusesValuesOutsideItsDomain)
{
    const double values[] = { ClockTextLimit, -ClockTextLimit, 1e300,
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    for (const double value : values) {
        SCOPED_TRACE(value);
        EXPECT_DEATH(FormatClockText(value, U'.'), "ClockTextLimit");
    }
}
#endif

} // namespace

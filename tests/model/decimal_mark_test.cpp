#include "model/decimal_mark.h"
#include "model/text.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <string>

namespace {

TEST(DecimalMarkFromSeparatorTest, TakesExactlyOneCharacterOrFallsBack)
{
    struct Case
    {
        const char *utf8;
        char32_t expected;
    };
    const Case cases[] = {
        { "", U'.' }, { ",", U',' }, { ".", U'.' }, { "'", U'\'' },
        { "\u066B", U'\u066B' }, // two bytes, one character
        { "\u00B7", U'\u00B7' }, { "\u2396", U'\u2396' }, // three bytes
        { "\U0001D16D", U'\U0001D16D' }, // four bytes
        { ",,", U'.' }, { "\u066B,", U'.' }, { ",\u066B", U'.' }, { "\xFF", U'.' },
        { "\x80", U'.' }, // a continuation byte alone
        { "\xD9", U'.' }, // a character cut short
        { "\xD9,", U'.' }, { "\xC0\xAC", U'.' }, // "," written overlong
        { "\xE0\x80\xAC", U'.' }, { "\xED\xA0\x80", U'.' }, // a surrogate
        { "\xF4\x90\x80\x80", U'.' }, // beyond U+10FFFF
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.utf8)));
        EXPECT_EQ(DecimalMarkFromSeparator(c.utf8), c.expected);
    }
}

TEST(ToUtf8Test, ReencodesFromTheLocaleCodeset)
{
    struct Case
    {
        const char *text;
        const char *codeset;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        { ",", "ANSI_X3.4-1968", "," },
        { "\xB7", "ISO-8859-1", "\u00B7" }, // one byte there, two in UTF-8
        { "\u066B", "UTF-8", "\u066B" },
        { "", "UTF-8", "" },
        { "\xFF", "UTF-8", std::nullopt },
        { "\xB7", "ANSI_X3.4-1968", std::nullopt },
        { ",", "NO-SUCH-CODESET", std::nullopt },
        { ",", "", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.codeset << " " << testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(ToUtf8(c.text, c.codeset), c.expected);
    }
}

constexpr const char *Unset = nullptr;

struct Environment
{
    const char *lcAll;
    const char *lcNumeric;
    const char *lang;
    char32_t expected;
};

void PrintTo(const Environment &environment, std::ostream *out)
{
    const auto show = [out](const char *name, const char *value) {
        *out << name << (value == Unset ? " unset" : std::string("=\"") + value + "\"") << " ";
    };
    show("LC_ALL", environment.lcAll);
    show("LC_NUMERIC", environment.lcNumeric);
    show("LANG", environment.lang);
}

// Runs LoadDecimalMark in a chosen environment and puts the environment, the mark and the
// global locale back afterwards.
class LoadDecimalMarkTest : public testing::TestWithParam<Environment>
{
protected:
    static constexpr const char *Variables[] = { "LC_ALL", "LC_NUMERIC", "LANG" };

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            if (const char *value = std::getenv(Variables[i]))
                saved_[i] = value;
        }
        savedMark_ = DecimalMark;
        const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t {});
        ASSERT_NE(german, locale_t {})
            << "the de_DE.UTF-8 locale is not installed; scripts/install-deps generates it";
        freelocale(german);
    }

    void TearDown() override
    {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i])
                setenv(Variables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(Variables[i]);
        }
        DecimalMark = savedMark_;
    }

    static void Set(const char *variable, const char *value)
    {
        if (value == Unset)
            unsetenv(variable);
        else
            setenv(variable, value, 1);
    }

private:
    std::optional<std::string> saved_[3];
    char32_t savedMark_ = U'.';
};

TEST_P(LoadDecimalMarkTest, ReadsTheNumericLocaleOfTheEnvironment)
{
    const Environment &environment = GetParam();
    Set("LC_ALL", environment.lcAll);
    Set("LC_NUMERIC", environment.lcNumeric);
    Set("LANG", environment.lang);
    const std::string globalLocale = std::setlocale(LC_ALL, nullptr);
    DecimalMark = U'?'; // so that a fallback must be written, not merely left in place

    LoadDecimalMark();

    EXPECT_EQ(DecimalMark, environment.expected);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), globalLocale) << "the global locale changed";
}

INSTANTIATE_TEST_SUITE_P(Environments, LoadDecimalMarkTest,
    testing::Values(Environment { "de_DE.UTF-8", Unset, Unset, U',' },
        Environment { Unset, "de_DE.UTF-8", "C", U',' },
        Environment { "C", "de_DE.UTF-8", Unset, U'.' }, // LC_ALL wins
        Environment { Unset, Unset, "de_DE.UTF-8", U',' },
        Environment { "", "de_DE.UTF-8", "C", U',' }, // empty counts as unset
        Environment { Unset, "", "de_DE.UTF-8", U',' },
        Environment { "de_DE.UTF-8", "C", "C", U',' },
        Environment { "xx_YY.UTF-8", Unset, Unset, U'.' }, // no such locale
        Environment { Unset, "xx_YY.UTF-8", "de_DE.UTF-8", U'.' },
        Environment { Unset, Unset, Unset, U'.' }, Environment { "C.UTF-8", Unset, Unset, U'.' }));

} // namespace

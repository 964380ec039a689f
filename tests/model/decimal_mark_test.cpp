#include "model/decimal_mark.h"

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale>
#include <optional>
#include <ostream>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>

// The C library never frees the search path it makes from LOCPATH for a new locale. Only
// these tests set LOCPATH; the leak detector of the sanitizer build is told to pass it over.
// The unanchored name matches glibc 2.36's __argz_add_sep and 2.41's argz_add_sep alike.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:argz_add_sep\n";
}

namespace {

// Numeric punctuation with a chosen wide separator, as a locale may give it.
class WideSeparator : public std::numpunct<wchar_t> {
public:
    explicit WideSeparator(wchar_t separator)
        : separator_(separator)
    {
    }

protected:
    wchar_t do_decimal_point() const override { return separator_; }

private:
    wchar_t separator_;
};

TEST(DecimalMarkOfTest, TakesTheOneCharacterOrFallsBack)
{
    struct Case {
        wchar_t separator;
        char32_t expected;
    };
    const Case cases[] = {
        { L',', U',' },
        { L'.', U'.' },
        { L'\'', U'\'' },
        { L'\u066B', U'\u066B' }, // two bytes in UTF-8
        { L'\u2396', U'\u2396' },
        { L'\U0001D16D', U'\U0001D16D' },
        { L'\0', U'.' }, // what a separator of more than one character gives
        { static_cast<wchar_t>(0xD800), U'.' }, // a surrogate
        { static_cast<wchar_t>(0x110000), U'.' },
        { static_cast<wchar_t>(-1), U'.' },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(c.separator));
        const std::locale locale(std::locale::classic(), new WideSeparator(c.separator));
        EXPECT_EQ(DecimalMarkOf(locale), c.expected);
    }
}

constexpr const char *Unset = nullptr;
constexpr const char *German = "de_DE.UTF-8";

bool LocaleExists(const char *name)
{
    try {
        std::locale { name };
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

// Puts the locale variables of the environment and DecimalMark back after each test.
class LocaleEnvironmentTest : public testing::Test {
protected:
    static constexpr std::array<const char *, 4> Variables
        = { "LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH" };

    void SetUp() override
    {
        for (std::size_t i = 0; i < Variables.size(); ++i) {
            if (const char *value = std::getenv(Variables[i]))
                saved_[i] = value;
        }
        savedMark_ = DecimalMark;
        unsetenv("LOCPATH"); // the system's locales unless a test builds its own
    }

    void TearDown() override
    {
        for (std::size_t i = 0; i < Variables.size(); ++i)
            Set(Variables[i], saved_[i] ? saved_[i]->c_str() : Unset);
        DecimalMark = savedMark_;
    }

    static void Set(const char *variable, const char *value)
    {
        if (value == Unset)
            unsetenv(variable);
        else
            setenv(variable, value, 1);
    }

    // LoadDecimalMark must write a mark every time, even the fallback, and leave the
    // program's global locales alone.
    static char32_t Load()
    {
        const std::string cLocale = std::setlocale(LC_ALL, nullptr);
        const std::string cppLocale = std::locale().name();
        DecimalMark = U'?';
        LoadDecimalMark();
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), cLocale) << "the global C locale changed";
        EXPECT_EQ(std::locale().name(), cppLocale) << "the global C++ locale changed";
        return DecimalMark;
    }

private:
    std::array<std::optional<std::string>, Variables.size()> saved_;
    char32_t savedMark_ = U'.';
};

struct Environment {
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

class LoadDecimalMarkTest : public LocaleEnvironmentTest,
                            public testing::WithParamInterface<Environment> { };

TEST_P(LoadDecimalMarkTest, ReadsTheNumericLocaleOfTheEnvironment)
{
    const Environment &environment = GetParam();
    for (const char *value : { environment.lcAll, environment.lcNumeric, environment.lang }) {
        if (value != Unset && std::string_view(value) == German && !LocaleExists(German))
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed; scripts/install-deps "
                            "generates it";
    }
    Set("LC_ALL", environment.lcAll);
    Set("LC_NUMERIC", environment.lcNumeric);
    Set("LANG", environment.lang);

    EXPECT_EQ(Load(), environment.expected);
}

INSTANTIATE_TEST_SUITE_P(Environments, LoadDecimalMarkTest,
    testing::Values(Environment { German, Unset, Unset, U',' },
        Environment { Unset, German, "C", U',' },
        Environment { "C", German, Unset, U'.' }, // LC_ALL wins
        Environment { Unset, Unset, German, U',' },
        Environment { "", German, "C", U',' }, // empty counts as unset
        Environment { Unset, "", German, U',' }, Environment { German, "C", "C", U',' },
        Environment { "xx_YY.UTF-8", Unset, Unset, U'.' }, // no such locale
        Environment { Unset, "xx_YY.UTF-8", German, U'.' },
        // A missing locale for the other categories does not matter.
        Environment { Unset, German, "xx_YY.UTF-8", U',' },
        Environment { Unset, Unset, Unset, U'.' }, Environment { "C.UTF-8", Unset, Unset, U'.' }));

struct BuiltLocale {
    const char *name;
    const char *charmap;
    const char *separator; // in the notation of locale sources
    char32_t expected;
};

void PrintTo(const BuiltLocale &locale, std::ostream *out)
{
    *out << locale.name;
}

// Separators beyond ASCII, from locales built for the test and found through LOCPATH. (A
// separator of more than one character cannot be built: localedef refuses it.)
class BuiltLocaleTest : public LocaleEnvironmentTest,
                        public testing::WithParamInterface<BuiltLocale> {
protected:
    void SetUp() override
    {
        LocaleEnvironmentTest::SetUp();
        std::string pattern
            = (std::filesystem::temp_directory_path() / "zentrova-test-locales-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            GTEST_FAIL() << "no temporary directory";
        directory_ = pattern;

        const BuiltLocale &locale = GetParam();
        const std::filesystem::path source = directory_ / "source";
        std::ofstream(source) << LocaleSource(locale.separator);
        const std::string command = "localedef -i '" + source.string() + "' -f " + locale.charmap
            + " '" + (directory_ / locale.name).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "localedef could not build " << locale.name
                         << "; it needs the sources of the locales package";
        Set("LOCPATH", directory_.c_str());
    }

    void TearDown() override
    {
        LocaleEnvironmentTest::TearDown();
        std::error_code ignored;
        if (!directory_.empty())
            std::filesystem::remove_all(directory_, ignored);
    }

private:
    // Only the numeric category is our own; the others are copied, the small ones where
    // that keeps the build quick.
    static std::string LocaleSource(const char *separator)
    {
        std::string source;
        const auto category = [&source](std::string_view name, std::string_view body) {
            source.append(name).append("\n").append(body).append("END ").append(name).append("\n");
        };
        category("LC_CTYPE", "copy \"POSIX\"\n");
        category("LC_COLLATE", "copy \"POSIX\"\n");
        category("LC_NUMERIC",
            std::string("decimal_point \"") + separator + "\"\nthousands_sep \"\"\ngrouping -1\n");
        for (const char *name : { "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME",
                 "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION" })
            category(name, "copy \"en_US\"\n");
        return source;
    }

    std::filesystem::path directory_;
};

TEST_P(BuiltLocaleTest, GivesTheWholeCharacter)
{
    const BuiltLocale &locale = GetParam();
    Set("LC_NUMERIC", locale.name);
    Set("LANG", "C");
    ASSERT_TRUE(LocaleExists(locale.name)) << "the built locale is not found";

    EXPECT_EQ(Load(), locale.expected);
}

INSTANTIATE_TEST_SUITE_P(Separators, BuiltLocaleTest,
    testing::Values(
        // Two bytes in UTF-8; the narrow numpunct facet holds only the first of them.
        BuiltLocale { "xx_AR.UTF-8", "UTF-8", "<U066B>", U'\u066B' },
        // One byte, 0xB7, in a codeset other than UTF-8.
        BuiltLocale { "xx_LATIN.ISO-8859-1", "ISO-8859-1", "<U00B7>", U'\u00B7' }),
    [](const testing::TestParamInfo<BuiltLocale> &info) {
        return info.index == 0 ? "ArabicDecimalSeparator" : "MiddleDotInLatin1";
    });

} // namespace

// The five texts and the literals do not depend on the process locale: not on
// a global C++ locale that writes "," for the decimal point and groups
// thousands, nor on a C locale (setlocale) of a language that does the same.
#include "Evaluation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>
#include <sys/stat.h>

// glibc keeps the list of directories it builds from LOCPATH when it loads
// a locale from there, and never frees it; LeakSanitizer reports that list.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}

namespace tallyvox::test {
namespace {

// Restores the global C++ locale and the C locale that were in force.
class LocaleRestorer {
public:
    LocaleRestorer() : m_cpp(std::locale()), m_c(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleRestorer()
    {
        std::locale::global(m_cpp);
        std::setlocale(LC_ALL, m_c.c_str());
    }

private:
    std::locale m_cpp;
    std::string m_c;
};

struct CommaAndGrouping : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

struct Expected {
    PrimitiveType type;
    const char* line;
    ResultTexts texts; // hex, int, float, uint, binary
};

// Texts as the classic "C" notation writes them: "." before the decimals, no grouping.
const Expected cases[] = {
    {PrimitiveType::Int32, "1234567", {"0x12d687", "1234567", "1234567.000000", "+1234567", "0b00000000000100101101011010000111"}},
    {PrimitiveType::UInt32, "-1", {"0xffffffff", "-1", "4294967296.000000", "+4294967295", "0b11111111111111111111111111111111"}},
    {PrimitiveType::Int16, "-32768", {"0x8000", "-32768", "-32768.000000", "+32768", "0b1000000000000000"}},
    {PrimitiveType::Float32, "1234.5", {"0x4d2", "1234", "1234.500000", "+1234", "*Bitwise* binary: 0b01000100100110100101000000000000"}},
    {PrimitiveType::Float32, "0.25e1*1000000", {"0x2625a0", "2500000", "2500000.000000", "+2500000", "*Bitwise* binary: 0b01001010000110001001011010000000"}},
};

void ExpectClassicTexts()
{
    EquationSolver solver;
    for (const Expected& c : cases) {
        SCOPED_TRACE(std::string(PrimitiveTypeName(c.type)) + " " + c.line);
        const Evaluation evaluation = EvaluateEquation(solver, c.type, c.line);
        ASSERT_EQ(evaluation.status, SolveStatus::Success) << evaluation.remainder;
        EXPECT_EQ(evaluation.texts[tallyvox::hexView], c.texts[tallyvox::hexView]);
        EXPECT_EQ(evaluation.texts[tallyvox::intView], c.texts[tallyvox::intView]);
        EXPECT_EQ(evaluation.texts[tallyvox::floatView], c.texts[tallyvox::floatView]);
        EXPECT_EQ(evaluation.texts[tallyvox::uintView], c.texts[tallyvox::uintView]);
        EXPECT_EQ(evaluation.texts[tallyvox::binaryView], c.texts[tallyvox::binaryView]);
    }
    // "," is no decimal point in the expression language either.
    const Evaluation comma = EvaluateEquation(solver, PrimitiveType::Float32, "1,5");
    EXPECT_EQ(comma.status, SolveStatus::SyntaxError);
    EXPECT_EQ(comma.remainder, ",5");
}

TEST(Locale, GlobalCppLocaleWithCommaAndGroupingChangesNoText)
{
    LocaleRestorer restorer;
    std::locale::global(std::locale(std::locale::classic(), new CommaAndGrouping));
    ASSERT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
    ExpectClassicTexts();
}

// Makes de_DE.UTF-8 available: the system's own, or else one compiled by
// localedef (from the locales package) into the build tree and found through
// LOCPATH. No root rights or interactive steps are needed.
bool UseGermanLocale()
{
    const char* const name = "de_DE.UTF-8";
    if (std::setlocale(LC_ALL, name) != nullptr)
        return true;
    const std::string directory = TALLYVOX_TEST_LOCALE_DIR;
    ::mkdir(directory.c_str(), 0755);
    const std::string compiled = directory + "/" + name;
    struct stat info;
    if (::stat(compiled.c_str(), &info) != 0) {
        // localedef may warn and exit non-zero with a usable result; the setlocale below decides.
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + compiled + "' >'" + directory + "/localedef.log' 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
    ::setenv("LOCPATH", directory.c_str(), 1);
    return std::setlocale(LC_ALL, name) != nullptr;
}

TEST(Locale, GermanProcessLocaleChangesNoText)
{
    LocaleRestorer restorer;
    if (!UseGermanLocale())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed and localedef could not compile it (see "
                     << TALLYVOX_TEST_LOCALE_DIR << "/localedef.log)";
    // The named locale becomes the global C++ locale too, and sets the C locale again.
    std::locale::global(std::locale("de_DE.UTF-8"));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ASSERT_STREQ(std::localeconv()->thousands_sep, ".");
    ExpectClassicTexts();
}

} // namespace
} // namespace tallyvox::test

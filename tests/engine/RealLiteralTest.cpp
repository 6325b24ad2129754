// Real-number literals: the double nearest to the literal's decimal text,
// rounded to the nearest float (both to nearest, ties to even), for literals
// of any length up to the line limit; in double precision the double nearest
// to the text. Expected values come from outside the engine: the table from
// exact rational arithmetic, the generated literals from the C library's
// strtod (followed by a conversion to float for the float grammar).
#include "SolveHelpers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace tallyvox::test {
namespace {

struct LiteralCase {
    std::string literal;
    std::uint32_t bits; // float nearest to the double nearest to the text, by exact rational arithmetic
};

void PrintTo(const LiteralCase& c, std::ostream* os)
{
    *os << '"' << (c.literal.size() <= 60 ? c.literal : c.literal.substr(0, 40) + "...") << "\" ("
        << c.literal.size() << " characters)";
}

class MidpointLiterals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(MidpointLiterals, RoundToNearestDoubleThenToNearestFloat)
{
    EquationSolver solver;
    const auto outcome = SolveIn<float>(solver, GetParam().literal);
    ASSERT_EQ(outcome.status, SolveStatus::Success) << "remainder \"" << outcome.remainder.substr(0, 40) << '"';
    EXPECT_EQ(BitPattern(*outcome.value), GetParam().bits) << std::hexfloat << *outcome.value;
}

INSTANTIATE_TEST_SUITE_P(Literals, MidpointLiterals,
    ::testing::Values(
        // The midpoint between the largest float and 2^128 starts infinity, however it is written;
        // the text just below it has the midpoint as its nearest double.
        LiteralCase{"340282356779733661637539395458142568448", 0x7f800000},
        LiteralCase{"3.4028235677973366e38", 0x7f800000},
        LiteralCase{"340282356779733661637539395458142568447", 0x7f800000},
        LiteralCase{"340282356779733642000000000000000000000", 0x7f7fffff},
        LiteralCase{"3.4028235e38", 0x7f7fffff}, LiteralCase{"3.4028236e38", 0x7f800000},
        LiteralCase{"2.4783022126939613e-05", 0x37cfe522},
        // 5.44e11 is a double exactly between two floats: ties to the even one; then both neighbours.
        LiteralCase{"5.44e11", 0x52fd51da}, LiteralCase{"544000000001", 0x52fd51db},
        LiteralCase{"543999999999", 0x52fd51da},
        LiteralCase{"16777217", 0x4b800000}, LiteralCase{"16777219", 0x4b800002},
        // Nearest double first: the excess is below half a double's spacing, so this is a tie too.
        LiteralCase{"16777217.000000001", 0x4b800000},
        // Subnormal midpoints: half the smallest subnormal written exactly (ties to zero), just
        // above it, and three halves of it (ties to two).
        LiteralCase{"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46",
            0x00000000},
        LiteralCase{"7.0064923216240862e-46", 0x00000001}, LiteralCase{"2.1019476964872256e-45", 0x00000002},
        LiteralCase{"1.1754942807573643e-38", 0x00800000}, LiteralCase{"1.1754942807573642e-38", 0x007fffff},
        // Long literals, up to the whole line.
        LiteralCase{"0." + Repeat("1", 320), 0x3de38e39}, LiteralCase{"1" + Repeat("0", 320), 0x7f800000},
        LiteralCase{"0." + Repeat("3", 498), 0x3eaaaaab}, LiteralCase{Repeat("3", 300) + "e-299", 0x40555555},
        LiteralCase{"0." + Repeat("0", 320) + Repeat("1", 150) + "e330", 0x4e84746c},
        LiteralCase{"." + Repeat("9", 497) + "e1", 0x41200000},
        // Exponents beyond any range.
        LiteralCase{"1e99999999999999999999", 0x7f800000}, LiteralCase{"1e-99999999999999999999", 0x00000000},
        LiteralCase{"0e99999999999999999999", 0x00000000}, LiteralCase{"0.00001e-99999999999", 0x00000000}));

// The float that C gives for a double literal of this text cast to float.
float CReference(const std::string& literal)
{
    return static_cast<float>(std::strtod(literal.c_str(), nullptr));
}

// Literals near float rounding midpoints, in several spellings: the midpoint
// itself (an exact double), the doubles on either side of it, and short and
// long decimal forms. Every one must give what C gives.
TEST(GeneratedLiterals, NearFloatMidpointsMatchTheCReference)
{
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<std::uint32_t> positiveFinite(0x00000001, 0x7f7ffffe);
    EquationSolver solver;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t bits = positiveFinite(random);
        float low;
        std::memcpy(&low, &bits, sizeof low);
        const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
        const double midpoint = (static_cast<double>(low) + static_cast<double>(high)) / 2;
        const double around[] = {midpoint, std::nextafter(midpoint, 0.0), std::nextafter(midpoint, 1e300)};
        for (double value : around)
            for (const char* format : {"%.17g", "%.9g", "%.40e", "%.25f"}) {
                char text[512];
                std::snprintf(text, sizeof text, format, value);
                const auto outcome = SolveIn<float>(solver, text);
                ASSERT_EQ(outcome.status, SolveStatus::Success) << text;
                ASSERT_EQ(BitPattern(*outcome.value), BitPattern(CReference(text))) << text;
            }
    }
}

// Literals near double rounding midpoints, against the C library's strtod.
TEST(GeneratedLiterals, NearDoubleMidpointsMatchStrtod)
{
    std::mt19937_64 random(1215);
    std::uniform_int_distribution<std::uint64_t> positiveFinite(1, 0x7fefffffffffffffull);
    EquationSolver solver;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t bits = positiveFinite(random);
        double low;
        std::memcpy(&low, &bits, sizeof low);
        // The x87 long double holds the midpoint of two doubles exactly.
        const long double midpoint = (static_cast<long double>(low) + std::nextafter(low, 1e308)) / 2;
        for (const char* format : {"%.17Lg", "%.21Le", "%.30Le", "%.45Le"}) {
            char text[128];
            std::snprintf(text, sizeof text, format, midpoint);
            const auto outcome = SolveIn<double>(solver, text);
            ASSERT_EQ(outcome.status, SolveStatus::Success) << text;
            ASSERT_EQ(BitPattern(*outcome.value), BitPattern(std::strtod(text, nullptr))) << text;
        }
    }
}

// C's "f" suffix: the literal's text rounded once to float, which the f64
// grammar then takes as a double; "l" and "L" read the text as without a
// suffix. Patterns of gcc's float and double constants.
struct SuffixCase {
    const char* literal;
    std::uint32_t f32;
    std::uint64_t f64;
};

void PrintTo(const SuffixCase& c, std::ostream* os)
{
    *os << '"' << c.literal << '"';
}

class SuffixedLiterals : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SuffixedLiterals, AreReadAsCReadsAFloatConstant)
{
    EquationSolver solver;
    const auto single = SolveIn<float>(solver, GetParam().literal);
    ASSERT_EQ(single.status, SolveStatus::Success) << "float remainder \"" << single.remainder << '"';
    EXPECT_EQ(BitPattern(*single.value), GetParam().f32) << std::hexfloat << *single.value;
    const auto wide = SolveIn<double>(solver, GetParam().literal);
    ASSERT_EQ(wide.status, SolveStatus::Success) << "double remainder \"" << wide.remainder << '"';
    EXPECT_EQ(BitPattern(*wide.value), GetParam().f64) << std::hexfloat << *wide.value;
}

INSTANTIATE_TEST_SUITE_P(Literals, SuffixedLiterals,
    ::testing::Values(
        // Just above the midpoint 1 + 2^-24, which is the nearest double: rounded once to float it
        // goes up, through the double it would be a tie and go down, as it does without a suffix.
        SuffixCase{"1.000000059604644776257986737988403547205962240695953369140625f", 0x3f800001, 0x3ff0000020000000},
        SuffixCase{"1.000000059604644776257986737988403547205962240695953369140625L", 0x3f800000, 0x3ff0000010000000},
        SuffixCase{"16777217.000000001f", 0x4b800001, 0x4170000020000000},
        SuffixCase{"16777217.000000001l", 0x4b800000, 0x4170000010000000},
        // Just below the midpoint between the largest float and 2^128, whose nearest double is that
        // midpoint (infinity without a suffix), and the midpoint itself.
        SuffixCase{"340282356779733661637539395458142568447.0f", 0x7f7fffff, 0x47efffffe0000000},
        SuffixCase{"340282356779733661637539395458142568448.0f", 0x7f800000, 0x7ff0000000000000},
        // Just above half the smallest subnormal, whose nearest double is that half.
        SuffixCase{"7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810607910156251e-46f",
            0x00000001, 0x36a0000000000000},
        SuffixCase{"7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810607910156251e-46L",
            0x00000000, 0x3690000000000000},
        // Beyond the float range in f64 too: the float is infinity or zero.
        SuffixCase{"1e39f", 0x7f800000, 0x7ff0000000000000}, SuffixCase{"1e-50f", 0x00000000, 0x0000000000000000},
        SuffixCase{"1e-45F", 0x00000001, 0x36a0000000000000},
        SuffixCase{"1e99999999999999999999f", 0x7f800000, 0x7ff0000000000000},
        // A hexadecimal float with "f" is rounded once to float in f64 too.
        SuffixCase{"0x1.000001000000001p0f", 0x3f800001, 0x3ff0000020000000},
        SuffixCase{"0x1.000001000000001p0L", 0x3f800001, 0x3ff0000010000000},
        SuffixCase{"0x1p-150f", 0x00000000, 0x0000000000000000}, SuffixCase{"0x1p128F", 0x7f800000, 0x7ff0000000000000},
        // Long literals, up to the whole line.
        SuffixCase{"0." "33333333333333333333333333333333333333333333333333333333333333333333333333333333f", 0x3eaaaaab,
            0x3fd5555560000000}));

// Literals within half a double's spacing of a float midpoint but not on it:
// the nearest double is the midpoint, so only a single rounding to float
// gives the C library's strtof. In f64 the same float, as a double.
TEST(GeneratedLiterals, WithTheFloatSuffixMatchStrtof)
{
    std::mt19937_64 random(20270102);
    std::uniform_int_distribution<std::uint32_t> positiveFinite(0x00000001, 0x7f7ffffe);
    EquationSolver solver;
    int differFromTheDoubleReading = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t bits = positiveFinite(random);
        float low;
        std::memcpy(&low, &bits, sizeof low);
        const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
        const double midpoint = (static_cast<double>(low) + static_cast<double>(high)) / 2;
        // Exact decimal expansions (a float midpoint has at most 150 significant digits), with
        // one more digit "1" or "9" after them: just above the midpoint, and just below it.
        char exact[256];
        std::snprintf(exact, sizeof exact, "%.160e", midpoint);
        const std::string text(exact);
        const std::string::size_type mark = text.find('e');
        std::string below = text.substr(0, mark);
        // One unit in the last place less: the trailing zeros become nines.
        std::string::size_type last = below.size() - 1;
        for (; below[last] == '0' || below[last] == '.'; --last)
            if (below[last] == '0')
                below[last] = '9';
        --below[last];
        for (const std::string& literal :
            {text.substr(0, mark) + "1" + text.substr(mark), below + "9" + text.substr(mark), text}) {
            const float reference = std::strtof(literal.c_str(), nullptr);
            if (reference != static_cast<float>(std::strtod(literal.c_str(), nullptr)))
                ++differFromTheDoubleReading;
            const auto single = SolveIn<float>(solver, literal + "f");
            ASSERT_EQ(single.status, SolveStatus::Success) << literal;
            ASSERT_EQ(BitPattern(*single.value), BitPattern(reference)) << literal;
            const auto wide = SolveIn<double>(solver, literal + "F");
            ASSERT_EQ(wide.status, SolveStatus::Success) << literal;
            ASSERT_EQ(BitPattern(*wide.value), BitPattern(static_cast<double>(reference))) << literal;
        }
    }
    // Through the double, both literals beside a midpoint would tie to the even side: one of
    // the two is on the other side.
    EXPECT_EQ(differFromTheDoubleReading, 1000);
}

// Lines that today's syntax accepts or refuses stay as they were: what
// follows the literal, and failing exponents.
TEST(LiteralSyntax, StopsWhereTheUnsignedRealSyntaxEnds)
{
    const struct {
        const char* line;
        const char* remainder;
    } cases[] = {{"2e", "2e"}, {"2E+", "2E+"}, {"2e+-1", "2e+-1"}, {".e1", ".e1"}, {"1.5.5", ".5"},
        {"1..5", ".5"}, {"5.e", "5.e"}, {".5e", ".5e"}, {"1e5e5", "e5"}, {"1 .5", " .5"}, {"1. 5", " 5"},
        {"1e 5", "1e 5"}, {"0x1p", "p"}, {"0x1.8", ".8"},
        {"0x1p+", "p+"}, {"0x.p1", "x.p1"}, {"1,5", ",5"}};
    EquationSolver solver;
    for (const auto& c : cases) {
        const auto outcome = SolveIn<float>(solver, c.line);
        EXPECT_EQ(outcome.status, SolveStatus::SyntaxError) << c.line;
        EXPECT_EQ(outcome.remainder, c.remainder) << c.line;
    }
}

} // namespace
} // namespace tallyvox::test

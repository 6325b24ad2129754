// Real-number literals: the double nearest to the literal's decimal text,
// rounded to the nearest float (both to nearest, ties to even), for literals
// in double precision the double nearest to the text. Generated literals near
// the rounding midpoints against the C library's strtod and strtof; the
// written-out literals are cases in tests/cases/real-literals.cases.
#include "SolveHelpers.h"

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

} // namespace
} // namespace tallyvox::test

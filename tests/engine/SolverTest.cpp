// How the solver reads its input: where a line ends, what counts as a
// blank, and a status that follows each call. Accepted lines and where
// parsing stops are cases in tests/cases/syntax.cases.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

#include <cctype>

namespace tallyvox::test {
namespace {

TEST(SolverInput, EndsAtFirstNulCharacter)
{
    EquationSolver solver;
    // The explicit length keeps the NUL and the "+5" in the string; built from the pointer alone,
    // it would end at "1+2" and the test would prove nothing.
    const auto outcome = SolveIn<int>(solver, std::string("1+2\0+5", 6));
    ASSERT_EQ(outcome.status, SolveStatus::Success);
    EXPECT_EQ(*outcome.value, 3);
    // The literal is split because "\02" would be a single octal escape. The "2" behind the NUL
    // must neither serve as the operand nor appear in the remainder.
    const auto failed = SolveIn<int>(solver, std::string("1+\0" "2", 4));
    EXPECT_EQ(failed.remainder, "+");
}

TEST(SolverInput, StatusFollowsEachCallNotTheLastFailure)
{
    // One solver for all three calls, with the success last, so a status kept from an earlier
    // failure would show.
    EquationSolver solver;
    EXPECT_EQ(SolveIn<int>(solver, "1+").status, SolveStatus::SyntaxError);
    EXPECT_EQ(SolveIn<int>(solver, "1/0").status, SolveStatus::DivisionByZero);
    const auto next = SolveIn<int>(solver, "6/3");
    EXPECT_EQ(next.status, SolveStatus::Success);
    EXPECT_EQ(*next.value, 2);
}

TEST(Blanks, AreTheBytesForWhichIsspaceHoldsInTheCLocale)
{
    EquationSolver solver;
    // Starts at 1 because a NUL would end the input instead of being tested as a character.
    for (int byte = 1; byte < 256; ++byte) {
        // After a bracket, so that no byte can be read as a literal's suffix.
        const std::string line = std::string("(1)") + static_cast<char>(byte);
        const auto outcome = SolveIn<int>(solver, line);
        // Comparing the optional itself with 1 is well defined when it is empty: the result is
        // false.
        const bool readAsOne = outcome.status == SolveStatus::Success && outcome.value == 1;
        // A ";" at the end is the one other byte that may follow a line.
        EXPECT_EQ(readAsOne, std::isspace(byte) != 0 || byte == ';') << "byte " << byte;
    }
}

} // namespace
} // namespace tallyvox::test

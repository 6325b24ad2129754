// Syntax of the integer language: accepted lines, precedence, tokens, and
// where parsing stops. Values are checked in signed 32-bit.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

#include <cctype>

namespace tallyvox::test {
namespace {

// Feeds lines to the solver through SolveIn and checks either the value or the exact text left
// over. Two tables drive the parameterised tests, one of accepted lines and one of refused ones;
// their rows derive from LineColumn, whose stream operator names them in reports. Separate tests
// cover what a table cannot show well: failures that leave an empty remainder, input with an
// embedded NUL, several calls on one solver, and a sweep over the byte values that may follow an
// expression.
struct ValueCase : LineColumn {
    int value;
};

class IntValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IntValues, ParseWholeLineToValue)
{
    EquationSolver solver;
    const auto outcome = SolveIn<int>(solver, GetParam().line);
    EXPECT_EQ(outcome.status, SolveStatus::Success);
    EXPECT_EQ(outcome.remainder, "");
    // The status check above does not stop the test, so this one must, before the empty optional
    // is dereferenced.
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(*outcome.value, GetParam().value);
}

// "++" and "--" are read as one token where an operand is expected: "---5" is --(-5) = -6, and
// "3---5" is 3 - (--5) = 3 - 4 = -1. After an operand the first sign is binary, so "3--5" is 3 -
// (-5) = 8. "5 & 3 == 3" compares first, giving 5 & 1 = 1. A leading 0 does not mean octal, so
// "010" is 10. The lowest int is written -2147483647 - 1 because 2147483648 does not fit an int in
// C++.
INSTANTIATE_TEST_SUITE_P(Syntax, IntValues,
    ::testing::Values(ValueCase{"(((3<<2)*0x3F+0b101)%5)<2", 1}, ValueCase{"1+2*3", 7}, ValueCase{"1<<2+1", 8},
        ValueCase{"5 & 3 == 3", 1}, ValueCase{"1 | 2 && 0", 0}, ValueCase{"0x1f & 0b1010", 10},
        ValueCase{"6 ^ 3", 5}, ValueCase{"10-2-3", 5}, ValueCase{"100/10/5", 2}, ValueCase{"1<2<3", 1},
        ValueCase{"6&&3", 1}, ValueCase{"6||0", 1}, ValueCase{"6|1", 7}, ValueCase{" ( 1 + 2 ) * 3 ", 9},
        ValueCase{"\t1\n+\v2\f*\r3", 7}, ValueCase{"1 <= 2", 1}, ValueCase{"2 >= 3", 0}, ValueCase{"3 > 2", 1},
        ValueCase{"3 != 2", 1}, ValueCase{"0x 1F", 31}, ValueCase{"0xFFFFFFFF", -1},
        ValueCase{"0x00000000FFFFFFFF", -1}, ValueCase{"0xaBcD", 0xabcd}, ValueCase{"0b 101", 5},
        ValueCase{"010", 10}, ValueCase{"-2147483648", -2147483647 - 1}, ValueCase{"2147483647", 2147483647},
        ValueCase{"++5", 6}, ValueCase{"--5", 4}, ValueCase{"++(5)", 6}, ValueCase{"++ 5", 6},
        ValueCase{"+ +5", 5}, ValueCase{"- -5", 5}, ValueCase{"---5", -6}, ValueCase{"3--5", 8},
        ValueCase{"3---5", -1}, ValueCase{"1++2", 3}, ValueCase{"3+++5", 9}, ValueCase{"!(!1)", 1},
        ValueCase{"~-1", 0}, ValueCase{"- 0x10", -16}, ValueCase{"-(0x10)", -16}, ValueCase{"!5", 0},
        ValueCase{"!0", 1}, ValueCase{"5&&0", 0}, ValueCase{"5||0", 1}, ValueCase{"~0", -1},
        ValueCase{"0000000000000000000000000000000000000000007", 7},
        // Refused by the earlier language, now read as C reads them.
        ValueCase{"0X1F", 31}, ValueCase{"2147483648", -2147483647 - 1}, ValueCase{"- 2147483648", -2147483647 - 1},
        ValueCase{"-(2147483648)", -2147483647 - 1}, ValueCase{"4294967295", -1}, ValueCase{"!!1", 1},
        ValueCase{"-~1", 2}, ValueCase{"~~1", 1}, ValueCase{"-0x10", -16}, ValueCase{"- - 5", 5}));

class IntStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(IntStops, ReportRestOfLineAndLeaveResultAlone)
{
    EquationSolver solver;
    const auto outcome = SolveIn<int>(solver, GetParam().line);
    EXPECT_EQ(outcome.status, SolveStatus::SyntaxError);
    EXPECT_EQ(outcome.remainder, GetParam().remainder);
    EXPECT_FALSE(outcome.resultWritten);
}

// An operator without a valid right side is given back together with the blanks before it, so "1 <
// = 2" leaves " < = 2", and an unclosed bracket is given back whole. "~" is different: what was
// read after it stays consumed, so "~(1+" leaves "+" and "~~x" leaves "~x", while "!!x" is
// returned entire. Blanks at the start of the line are not part of the remainder.
INSTANTIATE_TEST_SUITE_P(Syntax, IntStops,
    ::testing::Values(StopCase{"1 < = 2", " < = 2"}, StopCase{"1 & & 0", " & & 0"}, StopCase{"8 > > 1", " > > 1"},
        StopCase{"1 <<= 2", " <<= 2"}, StopCase{"0X", "X"}, StopCase{"0Xg", "Xg"}, StopCase{"0x100000000", "x100000000"},
        StopCase{"0x", "x"}, StopCase{"0b", "b"}, StopCase{"0b2", "b2"}, StopCase{"0x1G", "G"},
        StopCase{"00x10", "x10"}, StopCase{"4294967296", "4294967296"}, StopCase{"- 4294967296", "- 4294967296"},
        StopCase{"-(4294967296)", "-(4294967296)"}, StopCase{"!!x", "!!x"}, StopCase{"~~x", "~x"},
        StopCase{"-0x", "x"}, StopCase{"1 2", " 2"},
        StopCase{"1+", "+"}, StopCase{"1 + ", " + "}, StopCase{"1)", ")"}, StopCase{"(1)(2)", "(2)"},
        StopCase{"1*(2+3", "*(2+3"}, StopCase{"(1 + 2) * (3", " * (3"}, StopCase{"12 34", " 34"},
        StopCase{"1e3", "e3"}, StopCase{"1.5", ".5"}, StopCase{"1+abc", "+abc"}, StopCase{"(1", "(1"},
        StopCase{"((1)", "((1)"}, StopCase{"()", "()"}, StopCase{"- - x", "- - x"}, StopCase{"  abc", "abc"},
        StopCase{"~x", "x"}, StopCase{"~(1+", "+"}, StopCase{"~(1 x", "x"}, StopCase{"1 && x", " && x"},
        StopCase{"1 = 1", " = 1"}, StopCase{"1?2", "?2"}, StopCase{"1\xc3\xa9", "\xc3\xa9"}));

// Lines whose parse runs out at the very end of the line: they fail with an
// empty remainder and must never be taken for a value.
TEST(SolverFailsAtEndOfLine, IsSyntaxErrorWithEmptyRemainderInEveryIntegerType)
{
    // An empty remainder alone does not mean success, so callers need the status to tell these
    // lines from solved ones. "~(1" ends up here because "~" does not give back its operand,
    // whereas "(1" leaves "(1".
    EquationSolver solver;
    for (const char* line : {"", "   ", "\t\n", "~", "~(", "~(1", "~ ( 1 + 2", "~(1+2"}) {
        SCOPED_TRACE(std::string("line \"") + line + "\"");
        const auto i32 = SolveIn<int>(solver, line);
        EXPECT_EQ(i32.status, SolveStatus::SyntaxError);
        EXPECT_EQ(i32.remainder, "");
        EXPECT_FALSE(i32.resultWritten);
        const auto u8 = SolveIn<unsigned char>(solver, line);
        EXPECT_EQ(u8.status, SolveStatus::SyntaxError);
        EXPECT_FALSE(u8.resultWritten);
        const auto i16 = SolveIn<short>(solver, line);
        EXPECT_EQ(i16.status, SolveStatus::SyntaxError);
    }
}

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

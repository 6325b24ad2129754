// Integer arithmetic in the six integer types: widths, promotion,
// wrap-around, shift counts and division, one table row per line.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

namespace tallyvox::test {
namespace {

struct TypedRow {
    const char* line;
    long long i32, u32, i16, u16, i8, u8;
};

template <typename T>
void ExpectValue(EquationSolver& solver, const char* line, long long expected, const char* typeName)
{
    const auto outcome = SolveIn<T>(solver, line);
    ASSERT_EQ(outcome.status, SolveStatus::Success) << typeName << " \"" << line << "\" remainder \""
                                                   << outcome.remainder << "\"";
    long long value;
    if constexpr (std::is_same<T, char>::value)
        value = static_cast<signed char>(*outcome.value);
    else
        value = *outcome.value;
    EXPECT_EQ(value, expected) << typeName << " \"" << line << "\"";
}

void PrintTo(const TypedRow& row, std::ostream* os)
{
    *os << '"' << row.line << '"';
}

class IntegerTypes : public ::testing::TestWithParam<TypedRow> {};

TEST_P(IntegerTypes, ComputeEachTypeAtItsWidth)
{
    const TypedRow& row = GetParam();
    EquationSolver solver;
    ExpectValue<int>(solver, row.line, row.i32, "int");
    ExpectValue<unsigned int>(solver, row.line, row.u32, "unsigned int");
    ExpectValue<short>(solver, row.line, row.i16, "short");
    ExpectValue<unsigned short>(solver, row.line, row.u16, "unsigned short");
    ExpectValue<char>(solver, row.line, row.i8, "char");
    ExpectValue<unsigned char>(solver, row.line, row.u8, "unsigned char");
}

// Columns: int, unsigned int, short, unsigned short, char, unsigned char.
INSTANTIATE_TEST_SUITE_P(Arithmetic, IntegerTypes,
    ::testing::Values(
        TypedRow{"200+100", 300, 300, 300, 300, 44, 44},
        TypedRow{"127+1", 128, 128, 128, 128, -128, 128},
        TypedRow{"2147483647+1", -2147483648LL, 2147483648LL, 0, 0, 0, 0},
        TypedRow{"2*100", 200, 200, 200, 200, -56, 200},
        TypedRow{"70000*70000", 605032704, 605032704, 4352, 4352, 0, 0},
        TypedRow{"(200+100)/2", 150, 150, 150, 150, 22, 22},
        TypedRow{"200>100", 1, 1, 1, 1, 0, 1},
        TypedRow{"-7/2", -3, 2147483644, -3, 32764, -3, 124},
        TypedRow{"-7%3", -1, 0, -1, 0, -1, 0},
        TypedRow{"7%-3", 1, 7, 1, 7, 1, 7},
        TypedRow{"-128/-1", 128, 0, 128, 0, -128, 0},
        TypedRow{"-32768/-1", 32768, 0, -32768, 0, 0, 0},
        TypedRow{"1<<8", 256, 256, 256, 256, 0, 0},
        TypedRow{"(1<<8)>>8", 1, 1, 1, 1, 0, 0},
        TypedRow{"1<<31", -2147483648LL, 2147483648LL, 0, 0, 0, 0},
        TypedRow{"1<<33", 2, 2, 2, 2, 2, 2},
        TypedRow{"1<<-1", -2147483648LL, 2147483648LL, 0, 0, 0, 0},
        TypedRow{"-1>>1", -1, 2147483647, -1, 32767, -1, 127},
        TypedRow{"-1>>40", -1, 16777215, -1, 255, -1, 0},
        TypedRow{"0x1FF", 511, 511, 511, 511, -1, 255},
        TypedRow{"0xFFFFFFFF", -1, 4294967295LL, -1, 65535, -1, 255},
        TypedRow{"0b100000001", 257, 257, 257, 257, 1, 1},
        TypedRow{"-1", -1, 4294967295LL, -1, 65535, -1, 255},
        TypedRow{"-2147483648", -2147483648LL, 2147483648LL, 0, 0, 0, 0},
        TypedRow{"65536+1", 65537, 65537, 1, 1, 1, 1},
        TypedRow{"~0", -1, 4294967295LL, -1, 65535, -1, 255},
        TypedRow{"-1<1", 1, 0, 1, 0, 1, 0},
        TypedRow{"++(255)", 256, 256, 256, 256, 0, 0},
        TypedRow{"--(0)", -1, 4294967295LL, -1, 65535, -1, 255},
        TypedRow{"-(-128)", 128, 128, 128, 128, -128, 128},
        TypedRow{"-(-2147483648)", -2147483648LL, 2147483648LL, 0, 0, 0, 0},
        TypedRow{"0x80000000/2", -1073741824, 1073741824, 0, 0, 0, 0},
        // Beyond the worked examples: the division wrap in int, shifts by 32 and
        // more, sign-filling of narrow negatives, and both logical operands.
        TypedRow{"-2147483648/-1", -2147483648LL, 0, 0, 0, 0, 0},
        TypedRow{"-2147483648%-1", 0, 2147483648LL, 0, 0, 0, 0},
        TypedRow{"-5%-1", 0, 4294967291LL, 0, 65531, 0, 251},
        TypedRow{"1<<32", 1, 1, 1, 1, 1, 1},
        TypedRow{"1<<16", 65536, 65536, 0, 0, 0, 0},
        TypedRow{"-128>>20", -1, 4095, -1, 0, -1, 0},
        TypedRow{"0x8000>>15", 1, 1, -1, 1, 0, 0},
        TypedRow{"-1*-1", 1, 1, 1, 1, 1, 1},
        TypedRow{"2147483647*2147483647", 1, 1, 1, 1, 1, 1},
        TypedRow{"0-2147483647-2", 2147483647, 2147483647, -1, 65535, -1, 255},
        TypedRow{"!5", 0, 0, 0, 0, 0, 0},
        TypedRow{"!0", 1, 1, 1, 1, 1, 1},
        TypedRow{"5&&0", 0, 0, 0, 0, 0, 0},
        TypedRow{"5||0", 1, 1, 1, 1, 1, 1},
        TypedRow{"256&&1", 1, 1, 1, 1, 0, 0},
        TypedRow{"0x100 == 0", 0, 0, 0, 0, 1, 1},
        TypedRow{"~0x0F ^ 0xF0", -256, 4294967040LL, -256, 65280, 0, 0}));

TEST(IntegerLiterals, OutOfRangeIsNotALiteralInAnyType)
{
    EquationSolver solver;
    for (const char* line : {"4294967296", "-4294967296", "99999999999"}) {
        EXPECT_EQ(SolveIn<unsigned int>(solver, line).remainder, line);
        EXPECT_EQ(SolveIn<unsigned char>(solver, line).remainder, line);
    }
    EXPECT_EQ(SolveIn<short>(solver, "0x100000000").remainder, "x100000000");
}

// A division or remainder by zero anywhere in a line that parses makes the
// evaluation fail, whatever else the line computes; the next one is normal.
TEST(DivisionByZero, FailsTheEvaluationInEveryIntegerType)
{
    EquationSolver solver;
    const char* lines[] = {"10/0", "10%0", "1&&1/0", "0||5%0", "(4/0)*0", "1/(2-2)", "0/0+1", "1<<(1/0)",
        "1?1/0:0", "0?0:1%0", "(0&&1)||1/0"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(SolveIn<int>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<unsigned int>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<short>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<unsigned short>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<char>(solver, line).status, SolveStatus::DivisionByZero);
        const auto u8 = SolveIn<unsigned char>(solver, line);
        EXPECT_EQ(u8.status, SolveStatus::DivisionByZero);
        EXPECT_EQ(u8.remainder, "");
        EXPECT_FALSE(u8.resultWritten);
    }
    // A divisor that is zero only after narrowing.
    EXPECT_EQ(SolveIn<unsigned char>(solver, "1/256").status, SolveStatus::DivisionByZero);
    EXPECT_EQ(SolveIn<int>(solver, "1/256").status, SolveStatus::Success);
    // A line that does not parse is a syntax error, even if it divided by zero on the way.
    const auto open = SolveIn<int>(solver, "(4/0");
    EXPECT_EQ(open.status, SolveStatus::SyntaxError);
    EXPECT_EQ(open.remainder, "(4/0");
    EXPECT_EQ(SolveIn<int>(solver, "1/0 +").status, SolveStatus::SyntaxError);
    const auto next = SolveIn<int>(solver, "10/5");
    ASSERT_EQ(next.status, SolveStatus::Success);
    EXPECT_EQ(*next.value, 2);
}

} // namespace
} // namespace tallyvox::test

// The float grammar in single and double precision: literals, IEEE results
// and stop positions. Expected patterns are those of C on float and double,
// written out.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tallyvox::test {
namespace {

// An aggregate with a base: the first item in a row's braces goes to LineColumn, the next two to
// the patterns. A field added before f32 would shift the columns of the whole table.
struct FloatCase : LineColumn {
    std::uint32_t f32; // the exact IEEE patterns expected in float and in double
    std::uint64_t f64;
};

class FloatValues : public ::testing::TestWithParam<FloatCase> {};

// Patterns are compared instead of values because == would accept 0 for -0 and would reject every
// NaN, even the expected one.
TEST_P(FloatValues, GiveExactPatternInEachPrecision)
{
    EquationSolver solver;
    const auto single = SolveIn<float>(solver, GetParam().line);
    // Must be an ASSERT: the value is dereferenced next, and a failed line may have none.
    ASSERT_EQ(single.status, SolveStatus::Success) << "float remainder \"" << single.remainder << "\"";
    EXPECT_EQ(BitPattern(*single.value), GetParam().f32) << "float " << std::hexfloat << *single.value;
    // Solved afresh in double, not widened from the float result. For 1/3 widening would give
    // 0x3fd5555560000000 instead of 0x3fd5555555555555, and 16777216+1 would lose its 1, as 2^24 +
    // 1 does not exist in float.
    const auto wide = SolveIn<double>(solver, GetParam().line);
    ASSERT_EQ(wide.status, SolveStatus::Success) << "double remainder \"" << wide.remainder << "\"";
    EXPECT_EQ(BitPattern(*wide.value), GetParam().f64) << "double " << std::hexfloat << *wide.value;
}

// The NaN has its sign bit set, as x86 produces it for invalid operations such as 0/0 or infinity
// minus infinity. That is why "-(0/0)" expects 0x7fc00000: the negation clears the bit.
constexpr std::uint32_t one = 0x3f800000, zero = 0, infinity = 0x7f800000, defaultNaN = 0xffc00000;
constexpr std::uint64_t one64 = 0x3ff0000000000000, infinity64 = 0x7ff0000000000000,
                        defaultNaN64 = 0xfff8000000000000;

// Columns: the line, its float pattern, its double pattern.
INSTANTIATE_TEST_SUITE_P(Float, FloatValues,
    ::testing::Values(
        FloatCase{"7/2", 0x40600000, 0x400c000000000000},
        FloatCase{"1/3", 0x3eaaaaab, 0x3fd5555555555555},
        FloatCase{"0.1+0.2", 0x3e99999a, 0x3fd3333333333334},
        FloatCase{"16777216+1", 0x4b800000, 0x4170000010000000},
        FloatCase{"1/0", infinity, infinity64},
        FloatCase{"-1/0", 0xff800000, 0xfff0000000000000},
        FloatCase{"0/0", defaultNaN, defaultNaN64},
        FloatCase{"-(0/0)", 0x7fc00000, 0x7ff8000000000000},
        FloatCase{"-0", 0x80000000, 0x8000000000000000},
        FloatCase{"1e39", infinity, 0x48078287f49c4a1d},
        FloatCase{"1e400", infinity, infinity64},
        FloatCase{"1e-50", zero, 0x358dee7a4ad4b81f},
        FloatCase{"3.4028235e38", 0x7f7fffff, 0x47efffffe54daff8},
        FloatCase{"3.4028236e38", infinity, 0x47effffff514a7bc},
        FloatCase{"1e-45", 0x00000001, 0x3696d601ad376ab9},
        FloatCase{".5", 0x3f000000, 0x3fe0000000000000},
        FloatCase{"5.", 0x40a00000, 0x4014000000000000},
        FloatCase{"5.e1", 0x42480000, 0x4049000000000000},
        FloatCase{"2E+3", 0x44fa0000, 0x409f400000000000},
        FloatCase{"2.5E-2", 0x3ccccccd, 0x3f9999999999999a},
        FloatCase{"++5", 0x40c00000, 0x4018000000000000},
        FloatCase{"--5", 0x40800000, 0x4010000000000000},
        FloatCase{"-5", 0xc0a00000, 0xc014000000000000},
        FloatCase{"+5", 0x40a00000, 0x4014000000000000},
        FloatCase{"-(-5)", 0x40a00000, 0x4014000000000000},
        FloatCase{"2--3", 0x40a00000, 0x4014000000000000},
        FloatCase{"3>2", one, one64},
        FloatCase{"2<=2", one, one64},
        FloatCase{"2<2", zero, zero},
        FloatCase{"1>=2", zero, zero},
        FloatCase{"(0/0)==(0/0)", zero, zero},
        FloatCase{"(0/0)!=(0/0)", one, one64},
        FloatCase{"!(0/0)", zero, zero},
        FloatCase{"(0/0)&&1", one, one64},
        FloatCase{"!0", one, one64},
        FloatCase{"!(-0)", one, one64},
        FloatCase{"-0==0", one, one64},
        FloatCase{"0||0", zero, zero},
        FloatCase{"(1/0)-(1/0)", defaultNaN, defaultNaN64},
        FloatCase{"0*(1/0)", defaultNaN, defaultNaN64},
        FloatCase{"2147483648", 0x4f000000, 0x41e0000000000000},
        FloatCase{" ( 1 + 2 ) * 3 ", 0x41100000, 0x4022000000000000},
        FloatCase{"0005.2500", 0x40a80000, 0x4015000000000000},
        // Beyond float's precision and range: a sum exact only in double, and the ends of the
        // double range (the smallest subnormal, just below and just above half of it, the
        // largest double and the literals around it).
        FloatCase{"9007199254740992+1", 0x5a000000, 0x4340000000000000},
        FloatCase{"1e308*10", infinity, infinity64},
        FloatCase{"1e-400", zero, zero},
        FloatCase{"4.9406564584124654e-324", zero, 0x0000000000000001},
        FloatCase{"2.4703282292062327e-324", zero, zero},
        FloatCase{"2.4703282292062328e-324", zero, 0x0000000000000001},
        FloatCase{"1.7976931348623157e308", infinity, 0x7fefffffffffffff},
        FloatCase{"1.7976931348623158e308", infinity, 0x7fefffffffffffff},
        FloatCase{"1.7976931348623159e308", infinity, infinity64},
        FloatCase{"2.4783022126939613e-05", 0x37cfe522, 0x3ef9fca450000000}));

// Holds the lines that must fail, each with the text left over at the stop.
class FloatStops : public ::testing::TestWithParam<StopCase> {};

// Both precisions are held to one remainder, so the grammar cannot differ between them. A failed
// line must also leave the result unwritten, even when a valid number was read first, as in "5%2".
TEST_P(FloatStops, ReportRestOfLineInEachPrecision)
{
    EquationSolver solver;
    const auto single = SolveIn<float>(solver, GetParam().line, 42.0f);
    EXPECT_EQ(single.status, SolveStatus::SyntaxError) << "float";
    EXPECT_EQ(single.remainder, GetParam().remainder) << "float";
    EXPECT_FALSE(single.resultWritten) << "float";
    const auto wide = SolveIn<double>(solver, GetParam().line, 42.0);
    EXPECT_EQ(wide.status, SolveStatus::SyntaxError) << "double";
    EXPECT_EQ(wide.remainder, GetParam().remainder) << "double";
    EXPECT_FALSE(wide.resultWritten) << "double";
}

// Where a form stops depends on what was consumed. "!" is taken as soon as it is read, so "!!x"
// leaves "!x", while "- -x" comes back whole. An unfinished exponent rejects the entire literal:
// "2e" is not read as 2. In "!(1+" the 1 is complete and the "+" without a right operand is left,
// but "!(1" runs to the end and leaves nothing. "%", "&", "|", "^", "<<" and "~" do not exist for
// floats, and "0x10" stops after the 0 because a hexadecimal float needs a "p" exponent.
INSTANTIATE_TEST_SUITE_P(Float, FloatStops,
    ::testing::Values(StopCase{"- -x", "- -x"}, StopCase{"2e", "2e"}, StopCase{"2e+", "2e+"}, StopCase{".", "."},
        StopCase{"~1", "~1"}, StopCase{"!!x", "!x"}, StopCase{"!x", "x"}, StopCase{"!(1+", "+"},
        StopCase{"5%2", "%2"}, StopCase{"1&2", "&2"}, StopCase{"1<<2", "<<2"}, StopCase{"1|2", "|2"},
        StopCase{"1^2", "^2"}, StopCase{"0x10", "x10"}, StopCase{"1.5.5", ".5"}, StopCase{"1 2", " 2"},
        StopCase{"1 e3", " e3"}, StopCase{"inf", "inf"}, StopCase{"nan", "nan"}, StopCase{"", ""},
        StopCase{"   ", ""}, StopCase{"!", ""}, StopCase{"!(", ""}, StopCase{"!(1", ""},
        StopCase{"1,5", ",5"}));

// The integer types report DivisionByZero for the same line; here the IEEE result stands and the
// status is Success. isinf accepts either sign, so the sign is left to the pattern rows for "1/0"
// and "-1/0".
TEST(FloatDivision, ByZeroIsAnInfinityNotAnError)
{
    EquationSolver solver;
    const auto single = SolveIn<float>(solver, "10/0");
    ASSERT_EQ(single.status, SolveStatus::Success);
    EXPECT_TRUE(std::isinf(*single.value));
    const auto wide = SolveIn<double>(solver, "10/0");
    ASSERT_EQ(wide.status, SolveStatus::Success);
    EXPECT_TRUE(std::isinf(*wide.value));
}

} // namespace
} // namespace tallyvox::test

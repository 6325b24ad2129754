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

// C's integer literals in the float types: the digits as an unsigned 64-bit
// number rounded once to the type, as C converts a uint64_t (patterns of
// gcc's conversions), the sign then negating it. A decimal text without
// prefix or suffix is a float literal, read through the nearest double.
INSTANTIATE_TEST_SUITE_P(IntegerLiterals, FloatValues,
    ::testing::Values(
        // 2^60 + 2^36 + 1: just above a float midpoint. Rounded once it goes up; the decimal
        // float literal of the same value is first the double 2^60 + 2^36, a tie that goes down.
        FloatCase{"0x1000001000000001", 0x5d800001, 0x43b0000010000000},
        FloatCase{"1152921573326323713u", 0x5d800001, 0x43b0000010000000},
        FloatCase{"1152921573326323713", 0x5d800000, 0x43b0000010000000},
        // Ties to even in float and in double, and the neighbours of 2^64 (below its midpoint
        // with the double under it, at the midpoint, the largest number of 64 bits).
        FloatCase{"0x1000001", 0x4b800000, 0x4170000010000000},
        FloatCase{"0x1000003", 0x4b800002, 0x4170000030000000},
        FloatCase{"9007199254740993u", 0x5a000000, 0x4340000000000000},
        FloatCase{"0x7FFFFFBFFFFFFFFF", 0x5effffff, 0x43dffffff0000000},
        FloatCase{"0xFFFFFFFFFFFFFBFF", 0x5f800000, 0x43efffffffffffff},
        FloatCase{"0xFFFFFFFFFFFFFC00", 0x5f800000, 0x43f0000000000000},
        FloatCase{"0xFFFFFFFFFFFFFFFF", 0x5f800000, 0x43f0000000000000},
        FloatCase{"18446744073709551615u", 0x5f800000, 0x43f0000000000000},
        FloatCase{"0b" "1111111111111111111111111111111111111111111111111111111111111111", 0x5f800000,
            0x43f0000000000000},
        FloatCase{"0o1777777777777777777777", 0x5f800000, 0x43f0000000000000},
        // The sign negates the value, whatever the suffix: -1u is -1, "-0x0" is -0.
        FloatCase{"-0x8000000000000000", 0xdf000000, 0xc3e0000000000000},
        FloatCase{"-1u", 0xbf800000, 0xbff0000000000000},
        FloatCase{"-0x0", 0x80000000, 0x8000000000000000},
        FloatCase{"- 0x10", 0xc1800000, 0xc030000000000000},
        // Leading zeros beyond 64 bits, as the 64-bit integer types read them; blanks after the prefix.
        FloatCase{"0x000000000000000000001F", 0x41f80000, 0x403f000000000000},
        FloatCase{"0x 1F", 0x41f80000, 0x403f000000000000},
        // Character constants are C's int: '\xff' is -1.
        FloatCase{"'\\xff'", 0xbf800000, 0xbff0000000000000},
        FloatCase{"'\\200'", 0xc3000000, 0xc060000000000000}));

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

INSTANTIATE_TEST_SUITE_P(Float, FloatStops,
    ::testing::Values(StopCase{"- -x", "- -x"}, StopCase{"2e", "2e"}, StopCase{"2e+", "2e+"}, StopCase{".", "."},
        StopCase{"~1", "~1"}, StopCase{"!!x", "!x"}, StopCase{"!x", "x"}, StopCase{"!(1+", "+"},
        StopCase{"5%2", "%2"}, StopCase{"1&2", "&2"}, StopCase{"1<<2", "<<2"}, StopCase{"1|2", "|2"},
        StopCase{"1^2", "^2"}, StopCase{"0x", "x"}, StopCase{"1.5.5", ".5"}, StopCase{"1 2", " 2"},
        StopCase{"1 e3", " e3"}, StopCase{"inf", "inf"}, StopCase{"nan", "nan"}, StopCase{"", ""},
        StopCase{"   ", ""}, StopCase{"!", ""}, StopCase{"!(", ""}, StopCase{"!(1", ""},
        StopCase{"1,5", ",5"},
        // Integer literals too large for 64 bits stop as in the 64-bit integer types: after the
        // "0" of a prefix, or in front of a decimal literal's suffix, its digits being a float literal.
        StopCase{"0x10000000000000000", "x10000000000000000"}, 
        StopCase{"0b10000000000000000000000000000000000000000000000000000000000000000", "b10000000000000000000000000000000000000000000000000000000000000000"},
        StopCase{"18446744073709551616u", "u"}, StopCase{"0x1FFFFFFFFFFFFFFFFu", "x1FFFFFFFFFFFFFFFFu"}));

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

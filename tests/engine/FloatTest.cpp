// The single-precision grammar: literals, IEEE results and stop positions.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tallyvox::test {
namespace {

struct FloatCase {
    const char* line;
    std::uint32_t bits; // the exact IEEE pattern expected
};

void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class FloatValues : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatValues, GiveExactSinglePrecisionPattern)
{
    EquationSolver solver;
    const auto outcome = SolveIn<float>(solver, GetParam().line);
    ASSERT_EQ(outcome.status, SolveStatus::Success) << "remainder \"" << outcome.remainder << "\"";
    EXPECT_EQ(BitPattern(*outcome.value), GetParam().bits) << GetParam().line << " gave " << *outcome.value;
}

constexpr std::uint32_t one = 0x3f800000, zero = 0, infinity = 0x7f800000, defaultNaN = 0xffc00000;

INSTANTIATE_TEST_SUITE_P(Float, FloatValues,
    ::testing::Values(FloatCase{"7/2", 0x40600000}, FloatCase{"1/3", 0x3eaaaaab}, FloatCase{"0.1+0.2", 0x3e99999a},
        FloatCase{"16777216+1", 0x4b800000}, FloatCase{"1/0", infinity}, FloatCase{"-1/0", 0xff800000},
        FloatCase{"0/0", defaultNaN}, FloatCase{"-(0/0)", 0x7fc00000}, FloatCase{"-0", 0x80000000},
        FloatCase{"1e39", infinity}, FloatCase{"1e400", infinity}, FloatCase{"1e-50", zero},
        FloatCase{"3.4028235e38", 0x7f7fffff}, FloatCase{"3.4028236e38", infinity}, FloatCase{"1e-45", 0x00000001},
        FloatCase{".5", 0x3f000000}, FloatCase{"5.", 0x40a00000}, FloatCase{"5.e1", 0x42480000},
        FloatCase{"2E+3", 0x44fa0000}, FloatCase{"2.5E-2", 0x3ccccccd}, FloatCase{"++5", 0x40c00000},
        FloatCase{"--5", 0x40800000}, FloatCase{"-5", 0xc0a00000}, FloatCase{"+5", 0x40a00000},
        FloatCase{"-(-5)", 0x40a00000}, FloatCase{"2--3", 0x40a00000}, FloatCase{"3>2", one},
        FloatCase{"2<=2", one}, FloatCase{"2<2", zero}, FloatCase{"1>=2", zero}, FloatCase{"(0/0)==(0/0)", zero},
        FloatCase{"(0/0)!=(0/0)", one}, FloatCase{"!(0/0)", zero}, FloatCase{"(0/0)&&1", one},
        FloatCase{"!0", one}, FloatCase{"!(-0)", one}, FloatCase{"-0==0", one}, FloatCase{"0||0", zero},
        FloatCase{"(1/0)-(1/0)", defaultNaN}, FloatCase{"0*(1/0)", defaultNaN}, FloatCase{"2147483648", 0x4f000000},
        FloatCase{" ( 1 + 2 ) * 3 ", 0x41100000}, FloatCase{"0005.2500", 0x40a80000}));

struct StopCase {
    const char* line;
    const char* remainder;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class FloatStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(FloatStops, ReportRestOfLine)
{
    EquationSolver solver;
    const auto outcome = SolveIn<float>(solver, GetParam().line, 42.0f);
    EXPECT_EQ(outcome.status, SolveStatus::SyntaxError);
    EXPECT_EQ(outcome.remainder, GetParam().remainder);
    EXPECT_FALSE(outcome.resultWritten);
}

INSTANTIATE_TEST_SUITE_P(Float, FloatStops,
    ::testing::Values(StopCase{"- -x", "- -x"}, StopCase{"2e", "2e"}, StopCase{"2e+", "2e+"}, StopCase{".", "."},
        StopCase{"~1", "~1"}, StopCase{"!!x", "!x"}, StopCase{"!x", "x"}, StopCase{"!(1+", "+"},
        StopCase{"5%2", "%2"}, StopCase{"1&2", "&2"}, StopCase{"1<<2", "<<2"}, StopCase{"1|2", "|2"},
        StopCase{"1^2", "^2"}, StopCase{"0x10", "x10"}, StopCase{"1.5.5", ".5"}, StopCase{"1 2", " 2"},
        StopCase{"1 e3", " e3"}, StopCase{"inf", "inf"}, StopCase{"nan", "nan"}, StopCase{"", ""},
        StopCase{"   ", ""}, StopCase{"!", ""}, StopCase{"!(", ""}, StopCase{"!(1", ""}));

TEST(FloatDivision, ByZeroIsAnInfinityNotAnError)
{
    EquationSolver solver;
    const auto outcome = SolveIn<float>(solver, "10/0");
    ASSERT_EQ(outcome.status, SolveStatus::Success);
    EXPECT_TRUE(std::isinf(*outcome.value));
}

} // namespace
} // namespace tallyvox::test

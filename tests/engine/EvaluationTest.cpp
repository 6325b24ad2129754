// The five result texts of an evaluation in each primitive type, and the
// texts of the failures.
#include "Evaluation.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyvox::test {
namespace {

struct TextsCase {
    PrimitiveType type;
    const char* line;
    const char* intText;
    const char* uintText;
    const char* floatText;
    const char* hex;
    std::string binary;
};

void PrintTo(const TextsCase& c, std::ostream* os)
{
    *os << PrimitiveTypeName(c.type) << " \"" << c.line << "\"";
}

class FiveTexts : public ::testing::TestWithParam<TextsCase> {};

TEST_P(FiveTexts, MatchTheValueInEveryView)
{
    const TextsCase& c = GetParam();
    EquationSolver solver;
    const Evaluation evaluation = EvaluateEquation(solver, c.type, c.line);
    ASSERT_EQ(evaluation.status, SolveStatus::Success) << evaluation.remainder;
    EXPECT_EQ(evaluation.texts[tallyvox::intView], c.intText);
    EXPECT_EQ(evaluation.texts[tallyvox::uintView], c.uintText);
    EXPECT_EQ(evaluation.texts[tallyvox::floatView], c.floatText);
    EXPECT_EQ(evaluation.texts[tallyvox::hexView], c.hex);
    EXPECT_EQ(evaluation.texts[tallyvox::binaryView], c.binary);
}

using P = PrimitiveType;
const std::string ones64 = "0b" + std::string(64, '1');
const std::string bitwise = "*Bitwise* binary: 0b";

INSTANTIATE_TEST_SUITE_P(Integers, FiveTexts,
    ::testing::Values(
        TextsCase{P::Int32, "1", "1", "+1", "1.000000", "0x1", "0b00000000000000000000000000000001"},
        TextsCase{P::Int32, "-1", "-1", "+4294967295", "-1.000000", "0xffffffff", "0b11111111111111111111111111111111"},
        TextsCase{P::Int32, "16777217", "16777217", "+16777217", "16777216.000000", "0x1000001",
            "0b00000001000000000000000000000001"},
        TextsCase{P::Int32, "2147483647", "2147483647", "+2147483647", "2147483648.000000", "0x7fffffff",
            "0b01111111111111111111111111111111"},
        TextsCase{P::Int32, "(((3<<2)*0x3F+0b101)%5)<2", "1", "+1", "1.000000", "0x1",
            "0b00000000000000000000000000000001"},
        TextsCase{P::Int16, "300", "300", "+300", "300.000000", "0x12c", "0b0000000100101100"},
        TextsCase{P::Int16, "-32768", "-32768", "+32768", "-32768.000000", "0x8000", "0b1000000000000000"},
        TextsCase{P::Int16, "-1", "-1", "+65535", "-1.000000", "0xffff", "0b1111111111111111"},
        TextsCase{P::Int16, "5", "5", "+5", "5.000000", "0x5", "0b0000000000000101"},
        TextsCase{P::Int8, "-1", "-1", "+255", "-1.000000", "0xff", "0b11111111"},
        TextsCase{P::Int8, "0", "0", "+0", "0.000000", "0x00", "0b00000000"},
        TextsCase{P::Int8, "200+100", "44", "+44", "44.000000", "0x2c", "0b00101100"},
        TextsCase{P::UInt32, "0xFFFFFFFF", "-1", "+4294967295", "4294967296.000000", "0xffffffff",
            "0b11111111111111111111111111111111"},
        TextsCase{P::UInt32, "0x80000000", "-2147483648", "+2147483648", "2147483648.000000", "0x80000000",
            "0b10000000000000000000000000000000"},
        TextsCase{P::UInt16, "65535", "-1", "+65535", "65535.000000", "0xffff", "0b1111111111111111"},
        TextsCase{P::UInt8, "200", "-56", "+200", "200.000000", "0xc8", "0b11001000"},
        TextsCase{P::UInt8, "5", "5", "+5", "5.000000", "0x05", "0b00000101"},
        TextsCase{P::UInt8, "200+100", "44", "+44", "44.000000", "0x2c", "0b00101100"},

        TextsCase{P::Int64, "-1", "-1", "+18446744073709551615", "-1.000000", "0xffffffffffffffff", ones64},
        TextsCase{P::Int64, "5", "5", "+5", "5.000000", "0x5", "0b" + std::string(61, '0') + "101"},
        TextsCase{P::Int64, "0x7FFFFFFFFFFFFFFF+1", "-9223372036854775808", "+9223372036854775808",
            "-9223372036854775808.000000", "0x8000000000000000", "0b1" + std::string(63, '0')},
        TextsCase{P::Int64, "9007199254740993", "9007199254740993", "+9007199254740993", "9007199254740992.000000",
            "0x20000000000001", "0b" + std::string(10, '0') + "1" + std::string(52, '0') + "1"},
        TextsCase{P::UInt64, "-1", "-1", "+18446744073709551615", "18446744073709551616.000000",
            "0xffffffffffffffff", ones64},
        // 2^64 - 1024 lies midway between two doubles and rounds to the even one, 2^64.
        TextsCase{P::UInt64, "0xFFFFFFFFFFFFFC00", "-1024", "+18446744073709550592", "18446744073709551616.000000",
            "0xfffffffffffffc00", "0b" + std::string(54, '1') + std::string(10, '0')},
        TextsCase{P::UInt64, "0x8000000000000000", "-9223372036854775808", "+9223372036854775808",
            "9223372036854775808.000000", "0x8000000000000000", "0b1" + std::string(63, '0')}));

INSTANTIATE_TEST_SUITE_P(Floats, FiveTexts,
    ::testing::Values(
        TextsCase{P::Float32, "1", "1", "+1", "1.000000", "0x1", "*Bitwise* binary: 0b00111111100000000000000000000000"},
        TextsCase{P::Float32, "2.5", "2", "+2", "2.500000", "0x2", "*Bitwise* binary: 0b01000000001000000000000000000000"},
        TextsCase{P::Float32, "-2.5", "-2", "+4294967294", "-2.500000", "0xfffffffe",
            "*Bitwise* binary: 0b11000000001000000000000000000000"},
        TextsCase{P::Float32, "0.1", "0", "+0", "0.100000", "0x0", "*Bitwise* binary: 0b00111101110011001100110011001101"},
        TextsCase{P::Float32, "3000000000", "-2147483648", "+2147483648", "3000000000.000000", "0x80000000",
            "*Bitwise* binary: 0b01001111001100101101000001011110"},
        TextsCase{P::Float32, "2147483520", "2147483520", "+2147483520", "2147483520.000000", "0x7fffff80",
            "*Bitwise* binary: 0b01001110111111111111111111111111"},
        TextsCase{P::Float32, "-2147483648", "-2147483648", "+2147483648", "-2147483648.000000", "0x80000000",
            "*Bitwise* binary: 0b11001111000000000000000000000000"},
        TextsCase{P::Float32, "1/0", "-2147483648", "+2147483648", "inf", "0x80000000",
            "*Bitwise* binary: 0b01111111100000000000000000000000"},
        TextsCase{P::Float32, "-1/0", "-2147483648", "+2147483648", "-inf", "0x80000000",
            "*Bitwise* binary: 0b11111111100000000000000000000000"},
        TextsCase{P::Float32, "0/0", "-2147483648", "+2147483648", "-nan", "0x80000000",
            "*Bitwise* binary: 0b11111111110000000000000000000000"},
        TextsCase{P::Float32, "-0", "0", "+0", "-0.000000", "0x0", "*Bitwise* binary: 0b10000000000000000000000000000000"},
        TextsCase{P::Float32, "-0.9", "0", "+0", "-0.900000", "0x0", "*Bitwise* binary: 0b10111111011001100110011001100110"},
        TextsCase{P::Float64, "0.1+0.2", "0", "+0", "0.300000", "0x0",
            bitwise + "0011111111010011001100110011001100110011001100110011001100110100"},
        TextsCase{P::Float64, "-2.5", "-2", "+18446744073709551614", "-2.500000", "0xfffffffffffffffe",
            bitwise + "1100000000000100000000000000000000000000000000000000000000000000"},
        TextsCase{P::Float64, "9223372036854774784", "9223372036854774784", "+9223372036854774784",
            "9223372036854774784.000000", "0x7ffffffffffffc00",
            bitwise + "0100001111011111111111111111111111111111111111111111111111111111"},
        TextsCase{P::Float64, "-9223372036854775808", "-9223372036854775808", "+9223372036854775808",
            "-9223372036854775808.000000", "0x8000000000000000",
            bitwise + "1100001111100000000000000000000000000000000000000000000000000000"},
        // Outside the long long range, infinite or NaN: the most negative long long.
        TextsCase{P::Float64, "9223372036854775808", "-9223372036854775808", "+9223372036854775808",
            "9223372036854775808.000000", "0x8000000000000000",
            bitwise + "0100001111100000000000000000000000000000000000000000000000000000"},
        TextsCase{P::Float64, "1/0", "-9223372036854775808", "+9223372036854775808", "inf", "0x8000000000000000",
            bitwise + "0111111111110000000000000000000000000000000000000000000000000000"},
        TextsCase{P::Float64, "-1/0", "-9223372036854775808", "+9223372036854775808", "-inf", "0x8000000000000000",
            bitwise + "1111111111110000000000000000000000000000000000000000000000000000"},
        TextsCase{P::Float64, "0/0", "-9223372036854775808", "+9223372036854775808", "-nan", "0x8000000000000000",
            bitwise + "1111111111111000000000000000000000000000000000000000000000000000"},
        TextsCase{P::Float64, "4.9406564584124654e-324", "0", "+0", "0.000000", "0x0",
            bitwise + std::string(63, '0') + "1"}));

TEST(FailureTexts, SyntaxErrorShowsRemainderInBinaryOnly)
{
    EquationSolver solver;
    for (PrimitiveType type : {P::Int32, P::UInt8, P::Float32}) {
        const Evaluation evaluation = EvaluateEquation(solver, type, "1 && x");
        EXPECT_EQ(evaluation.status, SolveStatus::SyntaxError);
        EXPECT_EQ(evaluation.texts[tallyvox::intView], "Equation Error at:");
        EXPECT_EQ(evaluation.texts[tallyvox::binaryView], " && x");
        EXPECT_EQ(evaluation.texts[tallyvox::hexView] + evaluation.texts[tallyvox::floatView] + evaluation.texts[tallyvox::uintView], "");
    }
}

TEST(FailureTexts, LinesEndingTooEarlyAreErrorsNotZero)
{
    EquationSolver solver;
    const struct {
        PrimitiveType type;
        const char* line;
    } cases[] = {{P::Int32, ""}, {P::Int32, "   "}, {P::Int8, "~("}, {P::UInt16, "~ ( 1 + 2"}, {P::Float32, "!(1"},
        {P::Float32, "  "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Evaluation evaluation = EvaluateEquation(solver, c.type, c.line);
        EXPECT_EQ(evaluation.status, SolveStatus::SyntaxError);
        EXPECT_EQ(evaluation.remainder, "");
        EXPECT_EQ(evaluation.texts[tallyvox::intView], "Equation Error at:");
        EXPECT_EQ(evaluation.texts[tallyvox::hexView] + evaluation.texts[tallyvox::floatView] + evaluation.texts[tallyvox::uintView]
                + evaluation.texts[tallyvox::binaryView],
            "");
    }
}

TEST(FailureTexts, DivisionByZeroShowsOnlyItsMessage)
{
    EquationSolver solver;
    for (PrimitiveType type : {P::Int32, P::Int16, P::Int8, P::UInt32, P::UInt16, P::UInt8, P::Int64, P::UInt64}) {
        const Evaluation evaluation = EvaluateEquation(solver, type, "10/05");
        EXPECT_EQ(evaluation.texts[tallyvox::intView], "2");
        const Evaluation failed = EvaluateEquation(solver, type, "10/0");
        EXPECT_EQ(failed.status, SolveStatus::DivisionByZero);
        EXPECT_EQ(failed.texts[tallyvox::intView], "Division by zero");
        EXPECT_EQ(failed.texts[tallyvox::hexView] + failed.texts[tallyvox::floatView] + failed.texts[tallyvox::uintView] + failed.texts[tallyvox::binaryView], "");
    }
}

TEST(PrimitiveTypeNames, RoundTripAndRejectUnknown)
{
    for (PrimitiveType type : {P::Int32, P::Int16, P::Int8, P::UInt32, P::UInt16, P::UInt8, P::Float32, P::Int64,
             P::UInt64, P::Float64})
        EXPECT_EQ(PrimitiveTypeFromName(PrimitiveTypeName(type)), type);
    EXPECT_FALSE(PrimitiveTypeFromName("i128").has_value());
    EXPECT_FALSE(PrimitiveTypeFromName("").has_value());
}

// The table lists each kind's types together, widest first; "Float" has
// only 64 and 32 bits.
TEST(PrimitiveTypeTable, GroupsKindsWidestFirst)
{
    std::string listed;
    for (const PrimitiveTypeInfo& info : PrimitiveTypes())
        listed += std::string(info.kind) + " " + std::string(info.width) + " " + std::to_string(info.bits) + ", ";
    EXPECT_EQ(listed,
        "Int 64-bit 64, Int 32-bit 32, Int 16-bit 16, Int 8-bit 8, uInt 64-bit 64, uInt 32-bit 32, uInt 16-bit 16, "
        "uInt 8-bit 8, Float 64-bit 64, Float 32-bit 32, ");
    EXPECT_EQ(PrimitiveTypeNames(), "i64, i32, i16, i8, u64, u32, u16, u8, f64, f32");
}

} // namespace
} // namespace tallyvox::test

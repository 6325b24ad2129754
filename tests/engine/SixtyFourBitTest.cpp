// The 64-bit types: literal limits, wrap-around, shifts, division, the f64
// grammar and literal, and the five texts. Expected values are those of C on
// long long, unsigned long long and double (written out by hand, bit
// patterns computed outside the engine).
#include "Evaluation.h"
#include "SolveHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace tallyvox::test {
namespace {

// Solves each integer line twice, as long long and as unsigned long long, and checks each result
// against its own column, so a rule that depends on signedness shows as a difference between the
// two. Double lines go through the same helper but are compared by bit pattern. Lines that must
// fail are checked by status or by the rest of the line that Solve returns, and the double grammar
// is held to the float grammar's stopping places. A seeded random loop then compares double
// literals with strtod. Each test makes its own solver and reuses it from line to line.
constexpr long long int64Min = std::numeric_limits<long long>::min();
constexpr long long int64Max = std::numeric_limits<long long>::max();
constexpr unsigned long long uint64Max = std::numeric_limits<unsigned long long>::max();
// One more than int64Max, so it exists only as unsigned; its 64 bits are those of int64Min.
constexpr unsigned long long twoTo63 = 1ull << 63;

// Wrapping addition, subtraction and multiplication give the same 64 bits in both columns, but
// division, right shift and comparison may not. "-7/2" is -3 in long long; in unsigned long long
// it is (2^64 - 7) / 2 = 9223372036854775804.
struct IntegerCase {
    const char* line;
    long long i64;          // value in long long
    unsigned long long u64; // value in unsigned long long
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IntegerCase. Failures then show the line instead of raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class SixtyFourBitIntegers : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(SixtyFourBitIntegers, ComputeLikeC)
{
    const IntegerCase& c = GetParam();
    EquationSolver solver;
    const auto signedOutcome = SolveIn<long long>(solver, c.line);
    // ASSERT rather than EXPECT, because SolveIn leaves value empty unless the status is Success
    // and the next line dereferences it.
    ASSERT_EQ(signedOutcome.status, SolveStatus::Success) << signedOutcome.remainder;
    EXPECT_EQ(*signedOutcome.value, c.i64);
    const auto unsignedOutcome = SolveIn<unsigned long long>(solver, c.line);
    ASSERT_EQ(unsignedOutcome.status, SolveStatus::Success) << unsignedOutcome.remainder;
    EXPECT_EQ(*unsignedOutcome.value, c.u64);
}

// Some rows traced: 4294967295*4294967297 is (2^32 - 1)(2^32 + 1) = 2^64 - 1, all bits set, hence
// -1 and uint64Max. A count of -1 is 63 modulo 64, and 65 is 1, so "-1>>65" halves 2^64 - 1 to
// 2^63 - 1 when unsigned but stays -1 when signed. Unsigned "-9223372036854775808/-1" divides 2^63
// by 2^64 - 1, giving 0 with remainder 2^63. "--(...)" is a decrement, not two negations, so it
// wraps int64Min to int64Max.
INSTANTIATE_TEST_SUITE_P(Int64, SixtyFourBitIntegers,
    ::testing::Values(
        // Literal limits: decimal literals are signed 64-bit, "0x" and "0b" unsigned 64-bit.
        IntegerCase{"9223372036854775807", int64Max, 9223372036854775807ull},
        IntegerCase{"-9223372036854775808", int64Min, twoTo63},
        IntegerCase{"2147483648", 2147483648ll, 2147483648ull},
        IntegerCase{"0xFFFFFFFFFFFFFFFF", -1, uint64Max},
        IntegerCase{"0x0000000000000000ffffffffffffffff", -1, uint64Max},
        IntegerCase{"0b1111111111111111111111111111111111111111111111111111111111111111", -1, uint64Max},
        IntegerCase{"0x8000000000000000", int64Min, twoTo63},
        IntegerCase{"-1", -1, uint64Max},
        // Wrap-around modulo 2^64.
        IntegerCase{"0x7FFFFFFFFFFFFFFF+1", int64Min, twoTo63},
        IntegerCase{"-9223372036854775808-1", int64Max, 9223372036854775807ull},
        IntegerCase{"4294967296*4294967296", 0, 0},
        IntegerCase{"4294967295*4294967297", -1, uint64Max},
        IntegerCase{"3037000500*3037000500", -9223372036709301616ll, 9223372037000250000ull},
        IntegerCase{"-(-9223372036854775808)", int64Min, twoTo63},
        IntegerCase{"--(-9223372036854775808)", int64Max, 9223372036854775807ull},
        IntegerCase{"++(9223372036854775807)", int64Min, twoTo63},
        IntegerCase{"~0", -1, uint64Max},
        // Shift counts modulo 64; right shifts fill with the sign in long long only.
        IntegerCase{"1<<63", int64Min, twoTo63}, IntegerCase{"1<<64", 1, 1}, IntegerCase{"1<<65", 2, 2},
        IntegerCase{"1<<-1", int64Min, twoTo63}, IntegerCase{"1<<63>>63", -1, 1},
        IntegerCase{"-1>>63", -1, 1}, IntegerCase{"-1>>64", -1, uint64Max},
        IntegerCase{"-1>>65", -1, 9223372036854775807ull}, IntegerCase{"-1>>-1", -1, 1},
        IntegerCase{"1<<32", 4294967296ll, 4294967296ull},
        // Division truncates toward zero; the most negative value by -1.
        IntegerCase{"-9223372036854775808/-1", int64Min, 0},
        IntegerCase{"-9223372036854775808%-1", 0, twoTo63},
        IntegerCase{"-7/2", -3, 9223372036854775804ull}, IntegerCase{"-7%3", -1, 0},
        IntegerCase{"7%-3", 1, 7}, IntegerCase{"0x8000000000000000/2", -4611686018427387904ll, 4611686018427387904ull},
        // Comparisons by signedness; logical operators give 0 or 1.
        IntegerCase{"-1<1", 1, 0}, IntegerCase{"0x8000000000000000>0", 0, 1}, IntegerCase{"5&&0x100000000", 1, 1},
        IntegerCase{"!0x100000000", 0, 0}, IntegerCase{"0x100000000||0", 1, 1}));

// A decimal literal that is too large, such as 2^64, is refused whole, and a minus before it is
// handed back too. With "0x" or "0b" the leading 0 still counts as a literal of its own, so the
// remainder starts at the "x" or "b".
TEST(SixtyFourBitLiterals, OutOfRangeIsNotALiteral)
{
    const struct {
        const char* line;
        const char* remainder;
    } cases[] = {{"18446744073709551616", "18446744073709551616"}, {"-18446744073709551616", "-18446744073709551616"},
        {"99999999999999999999", "99999999999999999999"}, {"0x10000000000000000", "x10000000000000000"},
        {"0b10000000000000000000000000000000000000000000000000000000000000000",
            "b10000000000000000000000000000000000000000000000000000000000000000"}};
    EquationSolver solver;
    for (const auto& c : cases) {
        const auto signedOutcome = SolveIn<long long>(solver, c.line);
        EXPECT_EQ(signedOutcome.status, SolveStatus::SyntaxError) << c.line;
        EXPECT_EQ(signedOutcome.remainder, c.remainder) << c.line;
        const auto unsignedOutcome = SolveIn<unsigned long long>(solver, c.line);
        EXPECT_EQ(unsignedOutcome.remainder, c.remainder) << c.line;
    }
}

// Integer division by zero has its own status, apart from SyntaxError, whether the zero is written
// out or computed, as in "(4%(2-2))". The double table below expects infinity or NaN for the same
// operations.
TEST(SixtyFourBitDivision, ByZeroFailsTheEvaluation)
{
    EquationSolver solver;
    for (const char* line : {"10/0", "10%0", "1&&1/0", "(4%(2-2))"}) {
        EXPECT_EQ(SolveIn<long long>(solver, line).status, SolveStatus::DivisionByZero) << line;
        EXPECT_EQ(SolveIn<unsigned long long>(solver, line).status, SolveStatus::DivisionByZero) << line;
    }
}

struct DoubleCase {
    const char* line;
    // Kept as bits because == on doubles cannot tell -0 from 0 and is false for a NaN compared
    // with itself.
    std::uint64_t bits;
};

void PrintTo(const DoubleCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class DoubleValues : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleValues, GiveExactDoublePrecisionPattern)
{
    EquationSolver solver;
    const auto outcome = SolveIn<double>(solver, GetParam().line);
    ASSERT_EQ(outcome.status, SolveStatus::Success) << outcome.remainder;
    // The hexfloat output shows the exact value on a mismatch, which rounded decimals could hide.
    EXPECT_EQ(BitPattern(*outcome.value), GetParam().bits) << std::hexfloat << *outcome.value;
}

// 16777216+1 is exact here though a float would lose the 1, while 9007199254740992+1 is 2^53 + 1,
// a tie that goes back to the even 2^53. The sum 0.1+0.2 ends in ...34, one step above the double
// nearest to 0.3. The NaN from 0/0 is expected with its sign bit set, and negation must clear just
// that bit. "!(0/0)" is 0 because a NaN counts as true.
INSTANTIATE_TEST_SUITE_P(Float64, DoubleValues,
    ::testing::Values(DoubleCase{"0.1+0.2", 0x3fd3333333333334}, DoubleCase{"1/3", 0x3fd5555555555555},
        DoubleCase{"16777216+1", 0x4170000010000000}, DoubleCase{"9007199254740992+1", 0x4340000000000000},
        DoubleCase{"1/0", 0x7ff0000000000000}, DoubleCase{"-1/0", 0xfff0000000000000},
        DoubleCase{"0/0", 0xfff8000000000000}, DoubleCase{"-(0/0)", 0x7ff8000000000000},
        DoubleCase{"-0", 0x8000000000000000}, DoubleCase{"1e39", 0x48078287f49c4a1d},
        DoubleCase{"1e308*10", 0x7ff0000000000000}, DoubleCase{"1e-400", 0},
        DoubleCase{"4.9406564584124654e-324", 1},
        // Just below and just above half the smallest subnormal.
        DoubleCase{"2.4703282292062327e-324", 0}, DoubleCase{"2.4703282292062328e-324", 1},
        DoubleCase{"1.7976931348623157e308", 0x7fefffffffffffff}, DoubleCase{"1.7976931348623158e308", 0x7fefffffffffffff},
        DoubleCase{"1.7976931348623159e308", 0x7ff0000000000000},
        DoubleCase{"2.4783022126939613e-05", 0x3ef9fca450000000}, DoubleCase{"5.e1", 0x4049000000000000},
        DoubleCase{".5", 0x3fe0000000000000}, DoubleCase{"2--3", 0x4014000000000000},
        DoubleCase{"(0/0)==(0/0)", 0}, DoubleCase{"(0/0)!=(0/0)", 0x3ff0000000000000},
        DoubleCase{"!(0/0)", 0}, DoubleCase{"3>2", 0x3ff0000000000000}));

// The double grammar accepts the lines of the float grammar and stops at the same place.
TEST(DoubleStops, AreThoseOfTheFloatGrammar)
{
    EquationSolver solver;
    // "inf", "nan" and "0x10" are here because strtod would take them, but the grammar must not.
    for (const char* line : {"- -x", "2e", "2e+", ".", "~1", "!!x", "!x", "!(1+", "5%2", "1&2", "1<<2", "0x10", "1.5.5",
             "1 2", "inf", "nan", "", "   ", "!", "!(", "!(1", "1,5"}) {
        // The float run supplies the expected remainder, so this test proves agreement, not where
        // the stop should be. The preset 42 lets resultWritten reveal a write on failure.
        const auto single = SolveIn<float>(solver, line, 42.0f);
        const auto wide = SolveIn<double>(solver, line, 42.0);
        EXPECT_EQ(wide.status, SolveStatus::SyntaxError) << line;
        EXPECT_EQ(wide.remainder, single.remainder) << line;
        EXPECT_FALSE(wide.resultWritten) << line;
    }
}

// Literals near double rounding midpoints, against the C library's strtod.
TEST(DoubleLiterals, NearDoubleMidpointsMatchStrtod)
{
    std::mt19937_64 random(1215);
    // From the smallest subnormal to the largest finite double; the next pattern up would be
    // infinity. Drawing bit patterns rather than values spreads the literals over all exponents.
    std::uniform_int_distribution<std::uint64_t> positiveFinite(1, 0x7fefffffffffffffull);
    EquationSolver solver;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t bits = positiveFinite(random);
        // A value above 1e308 makes the nextafter below step down instead of up, which still gives
        // an adjacent double and never infinity.
        double low;
        std::memcpy(&low, &bits, sizeof low);
        // The x87 long double holds the midpoint of two doubles exactly.
        const long double midpoint = (static_cast<long double>(low) + std::nextafter(low, 1e308)) / 2;
        // These give 17, 22, 31 and 46 significant digits: the short forms round the midpoint to
        // one side or the other, the long ones stay much closer to it.
        for (const char* format : {"%.17Lg", "%.21Le", "%.30Le", "%.45Le"}) {
            char text[128];
            std::snprintf(text, sizeof text, format, midpoint);
            const auto outcome = SolveIn<double>(solver, text);
            ASSERT_EQ(outcome.status, SolveStatus::Success) << text;
            ASSERT_EQ(BitPattern(*outcome.value), BitPattern(std::strtod(text, nullptr))) << text;
        }
    }
}

} // namespace
} // namespace tallyvox::test

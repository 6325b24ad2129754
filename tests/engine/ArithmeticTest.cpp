// Integer arithmetic in the eight integer types: widths, promotion,
// wrap-around, shift counts and division, one table row per line. Expected
// values are those of C on int, unsigned int, short, unsigned short, signed
// char, unsigned char, long long and unsigned long long, written out.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace tallyvox::test {
namespace {

// In a column of the 32-bit and narrower types: the line has a literal of
// more than 32 bits, which only the 64-bit types read.
constexpr long long N = std::numeric_limits<long long>::min();
// The same number as N, under a second name because in the 64-bit columns it is a genuine result,
// such as that of 1<<63. ExpectValue keeps the two meanings apart by the size of the type.
constexpr long long int64Min = std::numeric_limits<long long>::min();

// The rows fill this as an aggregate: the text goes to the LineColumn base, then the numbers go to
// the fields in declaration order. Reordering the fields would silently give every row's values to
// the wrong types.
struct TypedRow : LineColumn {
    // long long holds every value of these six types, 4294967295 included, and leaves N free as a
    // mark, since none of them can produce it.
    long long i32, u32, i16, u16, i8, u8; // or N
    long long i64;
    // Unsigned because values such as 18446744073709551615 do not fit in long long. This column
    // has no mark for an unreadable line.
    unsigned long long u64;
};

// Solves the line as T and compares in V, the type of the table column, so the result is widened
// before the comparison and never the expectation narrowed. An expectation outside T's range
// therefore fails instead of wrapping to a match.
template <typename T, typename V>
void ExpectValue(EquationSolver& solver, const char* line, V expected, const char* typeName)
{
    const auto outcome = SolveIn<T>(solver, line);
    // For the 64-bit types this branch is not compiled, because N is an ordinary expectation
    // there. With an unsigned V, N would even convert to 9223372036854775808, the expected u64
    // result of "1<<63", and that row would wrongly demand a syntax error.
    if constexpr (sizeof(T) < 8) {
        if (expected == N) {
            EXPECT_EQ(outcome.status, SolveStatus::SyntaxError) << typeName << " \"" << line << "\"";
            return;
        }
    }
    // A failed assertion returns from this function before the value is read, but not from the
    // calling test, so the remaining types of the row are still checked.
    ASSERT_EQ(outcome.status, SolveStatus::Success) << typeName << " \"" << line << "\" remainder \""
                                                   << outcome.remainder << "\"";
    V value;
    // Whether plain char is signed depends on the platform. Going through signed char makes the
    // byte 0xFF read as -1 everywhere, which is what the char column expects for "0x1FF".
    if constexpr (std::is_same<T, char>::value)
        value = static_cast<signed char>(*outcome.value);
    else
        value = *outcome.value;
    EXPECT_EQ(value, expected) << typeName << " \"" << line << "\"";
}

class IntegerTypes : public ::testing::TestWithParam<TypedRow> {};

// Runs one row through all eight types. The rows show that each operator's result is cut to the
// type before the next one uses it: in char, "(200+100)/2" first makes 200 into -56, then -56+100
// = 44, then 44/2 = 22, while short keeps 300 and gives 150.
TEST_P(IntegerTypes, ComputeEachTypeAtItsWidth)
{
    const TypedRow& row = GetParam();
    // One solver serves all eight types in turn, so anything a solve left behind for the next type
    // would show up as a wrong value.
    EquationSolver solver;
    // Shift counts wrap at 32 here: in "1<<33" the count becomes 33 - 32 = 1 and the result 2. The
    // narrower types expect the same 2, as they shift after promotion to int.
    ExpectValue<int>(solver, row.line, row.i32, "int");
    ExpectValue<unsigned int>(solver, row.line, row.u32, "unsigned int");
    // The quotient is computed in int and then cut to 16 bits: "-32768/-1" gives 32768, which
    // wraps to -32768.
    ExpectValue<short>(solver, row.line, row.i16, "short");
    // Negative literals become large operands before the operator sees them: "-7/2" is 65529 / 2 =
    // 32764, not -3 cut to 16 bits.
    ExpectValue<unsigned short>(solver, row.line, row.u16, "unsigned short");
    ExpectValue<char>(solver, row.line, row.i8, "char");
    // Truth is also judged after narrowing: in "256&&1" the 256 becomes 0, so the result is 0 here
    // and 1 in the wider types.
    ExpectValue<unsigned char>(solver, row.line, row.u8, "unsigned char");
    // From here on counts wrap at 64, so "1<<33" is 8589934592 and only "1<<65" comes back to 2.
    ExpectValue<long long>(solver, row.line, row.i64, "long long");
    // Comparisons are unsigned in this type: "-1<1" is 0, because -1 is read as
    // 18446744073709551615.
    ExpectValue<unsigned long long>(solver, row.line, row.u64, "unsigned long long");
}

// Columns: int, unsigned int, short, unsigned short, char, unsigned char,
// long long, unsigned long long. Decimal literals are signed, "0x" and "0b"
// ones unsigned, of 32 bits, or of 64 bits in the 64-bit types.
INSTANTIATE_TEST_SUITE_P(Arithmetic, IntegerTypes,
    ::testing::Values(
        TypedRow{"200+100", 300, 300, 300, 300, 44, 44, 300, 300},
        TypedRow{"127+1", 128, 128, 128, 128, -128, 128, 128, 128},
        TypedRow{"2147483647+1", -2147483648LL, 2147483648LL, 0, 0, 0, 0, 2147483648LL, 2147483648},
        TypedRow{"2*100", 200, 200, 200, 200, -56, 200, 200, 200},
        TypedRow{"70000*70000", 605032704, 605032704, 4352, 4352, 0, 0, 4900000000LL, 4900000000u},
        TypedRow{"(200+100)/2", 150, 150, 150, 150, 22, 22, 150, 150},
        TypedRow{"200>100", 1, 1, 1, 1, 0, 1, 1, 1},
        TypedRow{"-7/2", -3, 2147483644, -3, 32764, -3, 124, -3, 9223372036854775804u},
        TypedRow{"-7%3", -1, 0, -1, 0, -1, 0, -1, 0},
        TypedRow{"7%-3", 1, 7, 1, 7, 1, 7, 1, 7},
        TypedRow{"-128/-1", 128, 0, 128, 0, -128, 0, 128, 0},
        TypedRow{"-32768/-1", 32768, 0, -32768, 0, 0, 0, 32768, 0},
        TypedRow{"1<<8", 256, 256, 256, 256, 0, 0, 256, 256},
        TypedRow{"(1<<8)>>8", 1, 1, 1, 1, 0, 0, 1, 1},
        TypedRow{"1<<31", -2147483648LL, 2147483648LL, 0, 0, 0, 0, 2147483648LL, 2147483648},
        TypedRow{"1<<33", 2, 2, 2, 2, 2, 2, 8589934592LL, 8589934592u},
        TypedRow{"1<<-1", -2147483648LL, 2147483648LL, 0, 0, 0, 0, int64Min, 9223372036854775808u},
        TypedRow{"-1>>1", -1, 2147483647, -1, 32767, -1, 127, -1, 9223372036854775807u},
        TypedRow{"-1>>40", -1, 16777215, -1, 255, -1, 0, -1, 16777215},
        TypedRow{"0x1FF", 511, 511, 511, 511, -1, 255, 511, 511},
        TypedRow{"0xFFFFFFFF", -1, 4294967295LL, -1, 65535, -1, 255, 4294967295LL, 4294967295u},
        TypedRow{"0b100000001", 257, 257, 257, 257, 1, 1, 257, 257},
        TypedRow{"-1", -1, 4294967295LL, -1, 65535, -1, 255, -1, 18446744073709551615u},
        TypedRow{"-2147483648", -2147483648LL, 2147483648LL, 0, 0, 0, 0, -2147483648LL, 18446744071562067968u},
        TypedRow{"65536+1", 65537, 65537, 1, 1, 1, 1, 65537, 65537},
        TypedRow{"~0", -1, 4294967295LL, -1, 65535, -1, 255, -1, 18446744073709551615u},
        TypedRow{"-1<1", 1, 0, 1, 0, 1, 0, 1, 0},
        TypedRow{"++(255)", 256, 256, 256, 256, 0, 0, 256, 256},
        TypedRow{"--(0)", -1, 4294967295LL, -1, 65535, -1, 255, -1, 18446744073709551615u},
        TypedRow{"-(-128)", 128, 128, 128, 128, -128, 128, 128, 128},
        TypedRow{"-(-2147483648)", -2147483648LL, 2147483648LL, 0, 0, 0, 0, 2147483648LL, 2147483648},
        TypedRow{"0x80000000/2", -1073741824, 1073741824, 0, 0, 0, 0, 1073741824, 1073741824},
        TypedRow{"-2147483648/-1", -2147483648LL, 0, 0, 0, 0, 0, 2147483648LL, 0},
        TypedRow{"-2147483648%-1", 0, 2147483648LL, 0, 0, 0, 0, 0, 18446744071562067968u},
        TypedRow{"-5%-1", 0, 4294967291LL, 0, 65531, 0, 251, 0, 18446744073709551611u},
        TypedRow{"1<<32", 1, 1, 1, 1, 1, 1, 4294967296LL, 4294967296u},
        TypedRow{"1<<16", 65536, 65536, 0, 0, 0, 0, 65536, 65536},
        TypedRow{"-128>>20", -1, 4095, -1, 0, -1, 0, -1, 17592186044415u},
        TypedRow{"0x8000>>15", 1, 1, -1, 1, 0, 0, 1, 1},
        TypedRow{"-1*-1", 1, 1, 1, 1, 1, 1, 1, 1},
        TypedRow{"2147483647*2147483647", 1, 1, 1, 1, 1, 1, 4611686014132420609LL, 4611686014132420609u},
        TypedRow{"0-2147483647-2", 2147483647, 2147483647, -1, 65535, -1, 255, -2147483649LL, 18446744071562067967u},
        TypedRow{"!5", 0, 0, 0, 0, 0, 0, 0, 0},
        TypedRow{"!0", 1, 1, 1, 1, 1, 1, 1, 1},
        TypedRow{"5&&0", 0, 0, 0, 0, 0, 0, 0, 0},
        TypedRow{"5||0", 1, 1, 1, 1, 1, 1, 1, 1},
        TypedRow{"256&&1", 1, 1, 1, 1, 0, 0, 1, 1},
        TypedRow{"0x100 == 0", 0, 0, 0, 0, 1, 1, 0, 0},
        TypedRow{"~0x0F ^ 0xF0", -256, 4294967040LL, -256, 65280, 0, 0, -256, 18446744073709551360u},
        TypedRow{"9223372036854775807", N, N, N, N, N, N, 9223372036854775807LL, 9223372036854775807u},
        TypedRow{"-9223372036854775808", N, N, N, N, N, N, int64Min, 9223372036854775808u},
        TypedRow{"2147483648", N, N, N, N, N, N, 2147483648LL, 2147483648},
        TypedRow{"0xFFFFFFFFFFFFFFFF", N, N, N, N, N, N, -1, 18446744073709551615u},
        TypedRow{"0x0000000000000000ffffffffffffffff", N, N, N, N, N, N, -1, 18446744073709551615u},
        TypedRow{"0b1111111111111111111111111111111111111111111111111111111111111111", N, N, N, N, N, N, -1, 18446744073709551615u},
        TypedRow{"0x8000000000000000", N, N, N, N, N, N, int64Min, 9223372036854775808u},
        TypedRow{"0x7FFFFFFFFFFFFFFF+1", N, N, N, N, N, N, int64Min, 9223372036854775808u},
        TypedRow{"-9223372036854775808-1", N, N, N, N, N, N, 9223372036854775807LL, 9223372036854775807u},
        TypedRow{"4294967296*4294967296", N, N, N, N, N, N, 0, 0},
        TypedRow{"4294967295*4294967297", N, N, N, N, N, N, -1, 18446744073709551615u},
        TypedRow{"3037000500*3037000500", N, N, N, N, N, N, -9223372036709301616LL, 9223372037000250000u},
        TypedRow{"-(-9223372036854775808)", N, N, N, N, N, N, int64Min, 9223372036854775808u},
        TypedRow{"--(-9223372036854775808)", N, N, N, N, N, N, 9223372036854775807LL, 9223372036854775807u},
        TypedRow{"++(9223372036854775807)", N, N, N, N, N, N, int64Min, 9223372036854775808u},
        TypedRow{"1<<63", -2147483648LL, 2147483648LL, 0, 0, 0, 0, int64Min, 9223372036854775808u},
        TypedRow{"1<<64", 1, 1, 1, 1, 1, 1, 1, 1},
        TypedRow{"1<<65", 2, 2, 2, 2, 2, 2, 2, 2},
        TypedRow{"1<<63>>63", -1, 1, 0, 0, 0, 0, -1, 1},
        TypedRow{"-1>>63", -1, 1, -1, 0, -1, 0, -1, 1},
        TypedRow{"-1>>64", -1, 4294967295LL, -1, 65535, -1, 255, -1, 18446744073709551615u},
        TypedRow{"-1>>65", -1, 2147483647, -1, 32767, -1, 127, -1, 9223372036854775807u},
        TypedRow{"-1>>-1", -1, 1, -1, 0, -1, 0, -1, 1},
        TypedRow{"-9223372036854775808/-1", N, N, N, N, N, N, int64Min, 0},
        TypedRow{"-9223372036854775808%-1", N, N, N, N, N, N, 0, 9223372036854775808u},
        TypedRow{"0x8000000000000000/2", N, N, N, N, N, N, -4611686018427387904LL, 4611686018427387904u},
        TypedRow{"0x8000000000000000>0", N, N, N, N, N, N, 0, 1},
        TypedRow{"5&&0x100000000", N, N, N, N, N, N, 1, 1},
        TypedRow{"!0x100000000", N, N, N, N, N, N, 0, 0},
        TypedRow{"0x100000000||0", N, N, N, N, N, N, 1, 1}));

// A literal that is too large is refused, not wrapped. The tests look at the remainder, the part
// of the line left unread, to see where reading stopped.
TEST(IntegerLiterals, OutOfRangeIsNotALiteralInAnyType)
{
    EquationSolver solver;
    for (const char* line : {"4294967296", "-4294967296", "99999999999"}) {
        // 4294967296 is 2^32 and needs 33 bits. The remainder is the whole line, with the sign in
        // the negative case, so no part of the number may be taken.
        EXPECT_EQ(SolveIn<unsigned int>(solver, line).remainder, line);
        EXPECT_EQ(SolveIn<unsigned char>(solver, line).remainder, line);
    }
    // The remainder lacks the leading 0: that digit is a valid decimal literal by itself, and
    // reading stops at the x.
    EXPECT_EQ(SolveIn<short>(solver, "0x100000000").remainder, "x100000000");
    // Beyond 64 bits: no literal in the 64-bit types either.
    const struct {
        // The remainder is listed separately because it equals the line only for the decimal rows;
        // those with "0x" and "0b" lose their first 0.
        const char* line;
        const char* remainder;
    } wide[] = {{"18446744073709551616", "18446744073709551616"}, {"-18446744073709551616", "-18446744073709551616"},
        {"99999999999999999999", "99999999999999999999"}, {"0x10000000000000000", "x10000000000000000"},
        {"0b10000000000000000000000000000000000000000000000000000000000000000",
            "b10000000000000000000000000000000000000000000000000000000000000000"}};
    for (const auto& c : wide) {
        // 18446744073709551616 is 2^64, one more than the largest unsigned 64-bit value, so being
        // unsigned does not help and both types expect the same remainder.
        const auto signedOutcome = SolveIn<long long>(solver, c.line);
        EXPECT_EQ(signedOutcome.status, SolveStatus::SyntaxError) << c.line;
        EXPECT_EQ(signedOutcome.remainder, c.remainder) << c.line;
        const auto unsignedOutcome = SolveIn<unsigned long long>(solver, c.line);
        EXPECT_EQ(unsignedOutcome.remainder, c.remainder) << c.line;
    }
}

// A division or remainder by zero anywhere in a line that parses makes the
// evaluation fail, whatever else the line computes; the next one is normal.
TEST(DivisionByZero, FailsTheEvaluationInEveryIntegerType)
{
    // Shared by all lines and types on purpose: the division at the end succeeds only if none of
    // the failures before it lingers.
    EquationSolver solver;
    // Where "&&", "||" or "?:" appears, the division stands on the side that C evaluates, as in
    // "0||5%0" and "0?0:1%0". "(4/0)*0" shows that a later multiplication by zero does not hide
    // the failure.
    const char* lines[] = {"10/0", "10%0", "1&&1/0", "0||5%0", "(4/0)*0", "1/(2-2)", "0/0+1", "1<<(1/0)",
        "1?1/0:0", "0?0:1%0", "(0&&1)||1/0", "(4%(2-2))"};
    for (const char* line : lines) {
        // The expectations below print only their own expressions, so the trace is what names the
        // line in a failure.
        SCOPED_TRACE(line);
        EXPECT_EQ(SolveIn<int>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<unsigned int>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<short>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<unsigned short>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<char>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<long long>(solver, line).status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<unsigned long long>(solver, line).status, SolveStatus::DivisionByZero);
        // Kept in a variable because more than the status matters: the remainder is empty since
        // the line parsed to its end, and no result may have been written.
        const auto u8 = SolveIn<unsigned char>(solver, line);
        EXPECT_EQ(u8.status, SolveStatus::DivisionByZero);
        EXPECT_EQ(u8.remainder, "");
        EXPECT_FALSE(u8.resultWritten);
    }
    // A divisor that is zero only after narrowing.
    EXPECT_EQ(SolveIn<unsigned char>(solver, "1/256").status, SolveStatus::DivisionByZero);
    // The same line in int keeps 256 as the divisor and gives 0, whereas unsigned char cuts 256 to
    // 0.
    EXPECT_EQ(SolveIn<int>(solver, "1/256").status, SolveStatus::Success);
    // A line that does not parse is a syntax error, even if it divided by zero on the way.
    const auto open = SolveIn<int>(solver, "(4/0");
    EXPECT_EQ(open.status, SolveStatus::SyntaxError);
    // The bracket is never closed, so the remainder is the entire line, although 4/0 inside it is
    // complete.
    EXPECT_EQ(open.remainder, "(4/0");
    EXPECT_EQ(SolveIn<int>(solver, "1/0 +").status, SolveStatus::SyntaxError);
    const auto next = SolveIn<int>(solver, "10/5");
    // Stops the test here on failure, so that the value is read only after a success.
    ASSERT_EQ(next.status, SolveStatus::Success);
    EXPECT_EQ(*next.value, 2);
}

} // namespace
} // namespace tallyvox::test

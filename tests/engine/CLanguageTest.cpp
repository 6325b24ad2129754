// The forms of C that lines pasted from code use: suffixes, character
// constants, signed and upper-case prefixes, repeated prefix operators, "?:",
// C's order of evaluation for "&&", "||" and "?:", hexadecimal floats and a
// trailing ";". Expected values are those of gcc on x86-64 for the same
// constant converted to the type, written out.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

namespace tallyvox::test {
namespace {

struct IntRow {
    const char* line;
    long long i32;
    unsigned long long u32;
    long long i64;
    unsigned long long u64;
    int i8;
    int u8;
};

void PrintTo(const IntRow& row, std::ostream* os)
{
    *os << '"' << row.line << '"';
}

template <typename T>
T ValueIn(EquationSolver& solver, const char* line)
{
    const auto outcome = SolveIn<T>(solver, line);
    EXPECT_EQ(outcome.status, SolveStatus::Success) << line << " remainder \"" << outcome.remainder << '"';
    return outcome.value.value_or(T(99));
}

class CForms : public ::testing::TestWithParam<IntRow> {};

TEST_P(CForms, GiveCValueTakenInTheType)
{
    const IntRow& row = GetParam();
    EquationSolver solver;
    EXPECT_EQ(ValueIn<int>(solver, row.line), row.i32);
    EXPECT_EQ(ValueIn<unsigned int>(solver, row.line), row.u32);
    EXPECT_EQ(ValueIn<long long>(solver, row.line), row.i64);
    EXPECT_EQ(ValueIn<unsigned long long>(solver, row.line), row.u64);
    EXPECT_EQ(ValueIn<char>(solver, row.line), row.i8);
    EXPECT_EQ(ValueIn<unsigned char>(solver, row.line), row.u8);
}

constexpr unsigned long long allOnes = 18446744073709551615ull;

INSTANTIATE_TEST_SUITE_P(Literals, CForms,
    ::testing::Values(IntRow{"-0x1", -1, 4294967295u, -1, allOnes, -1, 255},
        IntRow{"+0x10", 16, 16, 16, 16, 16, 16}, IntRow{"2*-0x10", -32, 4294967264u, -32, allOnes - 31, -32, 224},
        IntRow{"-0b1", -1, 4294967295u, -1, allOnes, -1, 255}, IntRow{"-0B11", -3, 4294967293u, -3, allOnes - 2, -3, 253},
        IntRow{"10u", 10, 10, 10, 10, 10, 10}, IntRow{"0xFFu", 255, 255, 255, 255, -1, 255},
        IntRow{"1UL", 1, 1, 1, 1, 1, 1}, IntRow{"1ull", 1, 1, 1, 1, 1, 1}, IntRow{"7LLU", 7, 7, 7, 7, 7, 7},
        IntRow{"7lU", 7, 7, 7, 7, 7, 7}, IntRow{"0b101uLL", 5, 5, 5, 5, 5, 5},
        IntRow{"0X1F", 31, 31, 31, 31, 31, 31}, IntRow{"0B101", 5, 5, 5, 5, 5, 5},
        IntRow{"0o17", 15, 15, 15, 15, 15, 15}, IntRow{"0O777", 511, 511, 511, 511, -1, 255},
        IntRow{"010", 10, 10, 10, 10, 10, 10},
        // Decimal literals up to the unsigned maximum of the literal width.
        IntRow{"4294967295", -1, 4294967295u, 4294967295, 4294967295u, -1, 255},
        IntRow{"2147483648", -2147483647 - 1, 2147483648u, 2147483648, 2147483648u, 0, 0},
        IntRow{"-4294967295", 1, 1, -4294967295, allOnes - 4294967294u, 1, 1},
        // The suffix does not change the type: -1u is all ones in every type.
        IntRow{"-1u", -1, 4294967295u, -1, allOnes, -1, 255},
        // Character constants: C's int of a signed char.
        IntRow{"'A'", 65, 65, 65, 65, 65, 65}, IntRow{"'\\n'", 10, 10, 10, 10, 10, 10},
        IntRow{"'\\x41'", 65, 65, 65, 65, 65, 65}, IntRow{"'\\0'", 0, 0, 0, 0, 0, 0},
        IntRow{"'\\xff'", -1, 4294967295u, -1, allOnes, -1, 255},
        IntRow{"'\\200'", -128, 4294967168u, -128, allOnes - 127, -128, 128},
        IntRow{"'\\101'", 65, 65, 65, 65, 65, 65}, IntRow{"'\\x0041'", 65, 65, 65, 65, 65, 65},
        IntRow{"'\\''", 39, 39, 39, 39, 39, 39}, IntRow{"'\"'", 34, 34, 34, 34, 34, 34},
        IntRow{"'\\\\'", 92, 92, 92, 92, 92, 92}, IntRow{"'\\?'", 63, 63, 63, 63, 63, 63},
        IntRow{"'\\a'+'\\b'+'\\f'+'\\v'+'\\r'+'\\t'", 7 + 8 + 12 + 11 + 13 + 9, 60, 60, 60, 60, 60},
        IntRow{"' '", 32, 32, 32, 32, 32, 32}, IntRow{"'\xe9'", -23, 4294967273u, -23, allOnes - 22, -23, 233},
        IntRow{"'0' + 9", 57, 57, 57, 57, 57, 57}));

INSTANTIATE_TEST_SUITE_P(Operators, CForms,
    ::testing::Values(IntRow{"!!1", 1, 1, 1, 1, 1, 1}, IntRow{"~~1", 1, 1, 1, 1, 1, 1},
        IntRow{"-~1", 2, 2, 2, 2, 2, 2}, IntRow{"!-5", 0, 0, 0, 0, 0, 0}, IntRow{"~-~-1", -1, 4294967295u, -1, allOnes, -1, 255},
        IntRow{"!!!!!!!0", 1, 1, 1, 1, 1, 1}, IntRow{"- - -5", -5, 4294967291u, -5, allOnes - 4, -5, 251},
        // "++" and "--" keep their meaning: the operand plus or minus one.
        IntRow{"--5", 4, 4, 4, 4, 4, 4}, IntRow{"---5", -6, 4294967290u, -6, allOnes - 5, -6, 250},
        IntRow{"++!0", 2, 2, 2, 2, 2, 2}, IntRow{"--~0", -2, 4294967294u, -2, allOnes - 1, -2, 254},
        IntRow{"1 ? 2 : 3", 2, 2, 2, 2, 2, 2}, IntRow{"0 ? 2 : 3", 3, 3, 3, 3, 3, 3},
        // Right to left, below "||".
        IntRow{"0 ? 1 : 0 ? 2 : 3", 3, 3, 3, 3, 3, 3}, IntRow{"1 ? 0 ? 5 : 6 : 7", 6, 6, 6, 6, 6, 6},
        IntRow{"0 || 1 ? 4 : 5", 4, 4, 4, 4, 4, 4}, IntRow{"1 ? 2 : 3 + 10", 2, 2, 2, 2, 2, 2},
        IntRow{"(1 ? 2 : 3) + 10", 12, 12, 12, 12, 12, 12}, IntRow{"256 ? 1 : 2", 1, 1, 1, 1, 2, 2},
        IntRow{"-1 < 0 ? 1 : 2", 1, 2, 1, 2, 1, 2},
        // C's order of evaluation: what C does not evaluate cannot divide by zero.
        IntRow{"0 && 1/0", 0, 0, 0, 0, 0, 0}, IntRow{"1 || 1/0", 1, 1, 1, 1, 1, 1},
        IntRow{"0 && 1%0 && 1/0", 0, 0, 0, 0, 0, 0}, IntRow{"0 ? 1/0 : 7", 7, 7, 7, 7, 7, 7},
        IntRow{"1 ? 7 : 1/0", 7, 7, 7, 7, 7, 7}, IntRow{"0 && (1 ? 2 : 1/0)", 0, 0, 0, 0, 0, 0},
        IntRow{"1 ? 0 && 1/0 : 2/0", 0, 0, 0, 0, 0, 0}, IntRow{"0 && (1 || 1/0) || 3", 1, 1, 1, 1, 1, 1},
        IntRow{"2 && 3", 1, 1, 1, 1, 1, 1}, IntRow{"0 || 5", 1, 1, 1, 1, 1, 1},
        // A trailing ";" of a line of code.
        IntRow{"1+2;", 3, 3, 3, 3, 3, 3}, IntRow{" 1+2 ; ", 3, 3, 3, 3, 3, 3}));

TEST(CFormsInSixtyFourBits, ReachTheUnsignedMaximum)
{
    EquationSolver solver;
    EXPECT_EQ(ValueIn<unsigned long long>(solver, "18446744073709551615"), allOnes);
    EXPECT_EQ(ValueIn<long long>(solver, "18446744073709551615"), -1);
    EXPECT_EQ(ValueIn<long long>(solver, "9223372036854775808"), -9223372036854775807LL - 1);
    EXPECT_EQ(ValueIn<long long>(solver, "-0x8000000000000000"), -9223372036854775807LL - 1);
    EXPECT_EQ(ValueIn<unsigned long long>(solver, "0xFFFFFFFFFFFFFFFFull"), allOnes);
}

struct Refusal {
    const char* line;
    const char* remainder;
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class RefusedCForms : public ::testing::TestWithParam<Refusal> {};

// Every integer type stops at the same place.
TEST_P(RefusedCForms, StopWhereTheFormEnds)
{
    EquationSolver solver;
    const Refusal& c = GetParam();
    EXPECT_EQ(SolveIn<int>(solver, c.line).remainder, c.remainder);
    EXPECT_EQ(SolveIn<int>(solver, c.line).status, SolveStatus::SyntaxError);
    EXPECT_EQ(SolveIn<unsigned char>(solver, c.line).remainder, c.remainder);
    EXPECT_EQ(SolveIn<short>(solver, c.line).remainder, c.remainder);
    EXPECT_EQ(SolveIn<unsigned long long>(solver, c.line).remainder, c.remainder);
}

INSTANTIATE_TEST_SUITE_P(Refused, RefusedCForms,
    ::testing::Values(
        // Suffixes that C refuses, and suffixes that run into a letter or digit.
        Refusal{"10lll", "lll"}, Refusal{"10uu", "uu"}, Refusal{"10lL", "lL"}, Refusal{"10Ll", "Ll"},
        Refusal{"10ulu", "ulu"}, Refusal{"10lul", "lul"}, Refusal{"10ux", "ux"}, Refusal{"10u1", "u1"},
        Refusal{"10f", "f"}, Refusal{"0x1u_", "u_"}, Refusal{"10 u", " u"},
        // Prefixes without digits, or with digits of another base.
        Refusal{"0X", "X"}, Refusal{"0B2", "B2"}, Refusal{"0o8", "o8"}, Refusal{"-0x", "x"},
        Refusal{"-0X+1", "X+1"},
        // Character constants: empty, of several characters, unknown or too large escapes, unclosed.
        Refusal{"''", "''"}, Refusal{"'ab'", "'ab'"}, Refusal{"'\\q'", "'\\q'"}, Refusal{"'\\x'", "'\\x'"},
        Refusal{"'\\x100'", "'\\x100'"}, Refusal{"'\\400'", "'\\400'"}, Refusal{"'\\1234'", "'\\1234'"},
        Refusal{"'A", "'A"}, Refusal{"1+'", "+'"}, Refusal{"L'A'", "L'A'"}, Refusal{"\"A\"", "\"A\""},
        // "?:" with a part missing, and ";" with something after it.
        Refusal{"1 ? 2", " ? 2"}, Refusal{"1 ? 2 :", " ? 2 :"}, Refusal{"1 ? : 2", " ? : 2"},
        Refusal{"1 : 2", " : 2"}, Refusal{"1;2", ";2"}, Refusal{"1;;", ";;"}, Refusal{";", ";"},
        // Repeated prefix operators still need an operand.
        Refusal{"!!", "!!"}, Refusal{"-~x", "-~x"}));

// Lines with the new forms that stop at the very end give an empty remainder.
TEST(RefusedCFormsAtTheEnd, LeaveTheResultAlone)
{
    EquationSolver solver;
    for (const char* line : {"~(0 && 1", "~('A'", "~(1 ? 2 : 3", "~(-0x1"}) {
        const auto outcome = SolveIn<int>(solver, line);
        EXPECT_EQ(outcome.status, SolveStatus::SyntaxError) << line;
        EXPECT_EQ(outcome.remainder, "") << line;
        EXPECT_FALSE(outcome.resultWritten) << line;
    }
}

// An operand parsed without being evaluated is counted while it is parsed;
// one that fails to parse must be counted off again, or a later division by
// zero would go unnoticed.
TEST(UnevaluatedOperands, ThatFailToParseLeaveLaterDivisionsEvaluated)
{
    EquationSolver solver;
    for (const char* failing : {"0&&(1", "0 && x", "1||(", "1 || ", "0 ? (1/0 : 2", "0 ? 1/0", "1 ? 2 : (1/0",
             "1 ? 2 :", "0 && 0 ? 1 : (", "1 || (0 && (1 ? (", "0?0?0:(:"}) {
        SCOPED_TRACE(failing);
        EXPECT_EQ(SolveIn<int>(solver, failing).status, SolveStatus::SyntaxError);
        EXPECT_EQ(SolveIn<int>(solver, "1/0").status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<int>(solver, "0 && 1 || 2/0").status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<unsigned long long>(solver, failing).status, SolveStatus::SyntaxError);
        EXPECT_EQ(SolveIn<unsigned long long>(solver, "5%0").status, SolveStatus::DivisionByZero);
    }
}

TEST(EvaluatedOperands, StillFailOnDivisionByZero)
{
    EquationSolver solver;
    for (const char* line : {"1 && 1/0", "0 || 1%0", "1 ? 1/0 : 2", "0 ? 2 : 1/0", "(0 ? 1 : 0) || 1/0",
             "1/0 && 0", "1/0 ? 1 : 2"}) {
        EXPECT_EQ(SolveIn<int>(solver, line).status, SolveStatus::DivisionByZero) << line;
        EXPECT_EQ(SolveIn<unsigned char>(solver, line).status, SolveStatus::DivisionByZero) << line;
    }
}

struct FloatRow {
    const char* line;
    std::uint32_t f32;
    std::uint64_t f64;
};

void PrintTo(const FloatRow& row, std::ostream* os)
{
    *os << '"' << row.line << '"';
}

class FloatCForms : public ::testing::TestWithParam<FloatRow> {};

TEST_P(FloatCForms, GiveTheBitsOfTheValueRoundedOnce)
{
    EquationSolver solver;
    const FloatRow& row = GetParam();
    const auto single = SolveIn<float>(solver, row.line);
    ASSERT_EQ(single.status, SolveStatus::Success) << single.remainder;
    EXPECT_EQ(BitPattern(*single.value), row.f32) << std::hex << BitPattern(*single.value);
    const auto wide = SolveIn<double>(solver, row.line);
    ASSERT_EQ(wide.status, SolveStatus::Success) << wide.remainder;
    EXPECT_EQ(BitPattern(*wide.value), row.f64) << std::hex << BitPattern(*wide.value);
}

// Bit patterns as printf("%a") and gcc's constants give them.
INSTANTIATE_TEST_SUITE_P(Float, FloatCForms,
    ::testing::Values(FloatRow{"0x1p3", 0x41000000u, 0x4020000000000000ull},
        FloatRow{"0x1.8p1", 0x40400000u, 0x4008000000000000ull},
        FloatRow{"0x1.99999ap-4", 0x3dcccccdu, 0x3fb99999a0000000ull},
        FloatRow{"0X.8P+1", 0x3f800000u, 0x3ff0000000000000ull}, FloatRow{"0xAp0", 0x41200000u, 0x4024000000000000ull},
        FloatRow{"0x1.p-1", 0x3f000000u, 0x3fe0000000000000ull},
        // Halfway between two floats plus 2^-60: rounded once it goes up; a
        // rounding to double first would land on the halfway point and go down.
        FloatRow{"0x1.000001000000001p0", 0x3f800001u, 0x3ff0000010000000ull},
        FloatRow{"0x1.000001p0", 0x3f800000u, 0x3ff0000010000000ull},
        FloatRow{"0x1p128", 0x7f800000u, 0x47f0000000000000ull}, FloatRow{"0x1p-149", 0x00000001u, 0x36a0000000000000ull},
        FloatRow{"0x1p-150", 0x00000000u, 0x3690000000000000ull},
        FloatRow{"0x1.000001p-150", 0x00000001u, 0x3690000010000000ull},
        FloatRow{"-0x1p3", 0xc1000000u, 0xc020000000000000ull},
        FloatRow{"!!2.5", 0x3f800000u, 0x3ff0000000000000ull}, FloatRow{"- -5", 0x40a00000u, 0x4014000000000000ull},
        FloatRow{"-!0", 0xbf800000u, 0xbff0000000000000ull}, FloatRow{"--5", 0x40800000u, 0x4010000000000000ull},
        FloatRow{"1 ? 2 : 3", 0x40000000u, 0x4000000000000000ull},
        FloatRow{"0 ? 2 : 0.5", 0x3f000000u, 0x3fe0000000000000ull},
        // NaN counts as true.
        FloatRow{"(0/0) ? 1 : 2", 0x3f800000u, 0x3ff0000000000000ull},
        FloatRow{"0 ? 1 : 0 ? 2 : 3", 0x40400000u, 0x4008000000000000ull},
        FloatRow{"0 && 1/0", 0x00000000u, 0x0000000000000000ull}, FloatRow{"2.5;", 0x40200000u, 0x4004000000000000ull}));

// Integer literals and suffixed float literals as C writes them, in the float
// types. An integer literal is its value converted to the type; a float
// suffix makes a float constant, taken in the type, and the line is still
// computed in the type: "1.0f/3.0f" divides doubles in f64 (C would divide
// floats and convert the quotient).
INSTANTIATE_TEST_SUITE_P(Literals, FloatCForms,
    ::testing::Values(FloatRow{"0x10", 0x41800000u, 0x4030000000000000ull},
        FloatRow{"0b101", 0x40a00000u, 0x4014000000000000ull}, FloatRow{"0o17", 0x41700000u, 0x402e000000000000ull},
        FloatRow{"0X1F", 0x41f80000u, 0x403f000000000000ull}, FloatRow{"0B11", 0x40400000u, 0x4008000000000000ull},
        FloatRow{"0O7", 0x40e00000u, 0x401c000000000000ull},
        // Hexadecimal digits, not a suffix or an exponent.
        FloatRow{"0x1f", 0x41f80000u, 0x403f000000000000ull}, FloatRow{"0x1e3", 0x43f18000u, 0x407e300000000000ull},
        FloatRow{"10u", 0x41200000u, 0x4024000000000000ull}, FloatRow{"1ll", 0x3f800000u, 0x3ff0000000000000ull},
        FloatRow{"0xFFul", 0x437f0000u, 0x406fe00000000000ull}, FloatRow{"7LLU", 0x40e00000u, 0x401c000000000000ull},
        FloatRow{"010u", 0x41200000u, 0x4024000000000000ull},
        FloatRow{"'A'", 0x42820000u, 0x4050400000000000ull}, FloatRow{"'\\n' * 2", 0x41a00000u, 0x4034000000000000ull},
        FloatRow{"0x10 / 0b11", 0x40aaaaabu, 0x4015555555555555ull},
        FloatRow{"1.0f/3.0f", 0x3eaaaaabu, 0x3fd5555555555555ull}, FloatRow{"1e3f", 0x447a0000u, 0x408f400000000000ull},
        FloatRow{".5f", 0x3f000000u, 0x3fe0000000000000ull}, FloatRow{"5.f", 0x40a00000u, 0x4014000000000000ull},
        FloatRow{"1.5F", 0x3fc00000u, 0x3ff8000000000000ull}, FloatRow{"0x1p-3f", 0x3e000000u, 0x3fc0000000000000ull},
        FloatRow{"0X1.8P1F", 0x40400000u, 0x4008000000000000ull},
        // In f64 an "f" literal is the float nearest to its text; an "L" one the double, as
        // without a suffix (C's long double is wider).
        FloatRow{"0.1f", 0x3dcccccdu, 0x3fb99999a0000000ull}, FloatRow{"0.1L", 0x3dcccccdu, 0x3fb999999999999aull},
        FloatRow{"0.1l", 0x3dcccccdu, 0x3fb999999999999aull}, FloatRow{"1.5L", 0x3fc00000u, 0x3ff8000000000000ull},
        FloatRow{"2E+3L", 0x44fa0000u, 0x409f400000000000ull},
        FloatRow{"-0.1f+0.1", 0x00000000u, 0xbe19999998000000ull}, FloatRow{"1.5f;", 0x3fc00000u, 0x3ff8000000000000ull}));

TEST(FloatCFormLimits, BeyondTheRangeAreInfinityOrZero)
{
    EquationSolver solver;
    EXPECT_EQ(BitPattern(*SolveIn<double>(solver, "0x1p1024").value), 0x7ff0000000000000ull);
    EXPECT_EQ(BitPattern(*SolveIn<double>(solver, "0x1p-1074").value), 0x0000000000000001ull);
    EXPECT_EQ(BitPattern(*SolveIn<double>(solver, "0x1p-1075").value), 0x0000000000000000ull);
    EXPECT_EQ(BitPattern(*SolveIn<double>(solver, "0x1p99999999999999999999").value), 0x7ff0000000000000ull);
    EXPECT_EQ(BitPattern(*SolveIn<float>(solver, "0x0.0000000001p99999999999999999999").value), 0x7f800000u);
    EXPECT_EQ(BitPattern(*SolveIn<float>(solver, "0x1000000000p-99999999999999999999").value), 0x00000000u);
}

TEST(FloatCFormLimits, FormsThatCRefusesStayRefused)
{
    EquationSolver solver;
    const struct {
        const char* line;
        const char* remainder;
    } cases[] = {
        // A float suffix on digits alone, a suffix that runs into a letter, digit or "_", an
        // integer suffix on a float literal, two suffixes; each stops in front of the suffix.
        {"1f", "f"}, {"10F", "F"}, {"1.5ff", "ff"}, {"1.5lf", "lf"}, {"1.5fl", "fl"},
        {"1.5f32", "f32"}, {"1.5f_", "f_"}, {"0x1p3ff", "ff"}, {"0x1p3fu", "fu"}, {"1.5u", "u"}, {"1e3u", "u"},
        {"1.5ll", "ll"}, {"1.5lu", "lu"}, {"0x1p3u", "u"}, {"1.5 f", " f"}, {"10 u", " u"},
        // Integer suffixes that C refuses, as in the integer types.
        {"10uu", "uu"}, {"10lll", "lll"}, {"10lL", "lL"}, {"0x1u_", "u_"},
        // A literal that is not one: the whole of it stays.
        {"2e", "2e"}, {"2eu", "2eu"}, {"'ab'", "'ab'"}, {"L'A'", "L'A'"}, {"-'A", "-'A"}, {"0x1.8", ".8"},
        {"1 ? 2", " ? 2"}, {"1;2", ";2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SolveIn<float>(solver, c.line).remainder, c.remainder) << c.line;
        EXPECT_EQ(SolveIn<double>(solver, c.line).remainder, c.remainder) << c.line;
    }
}

} // namespace
} // namespace tallyvox::test

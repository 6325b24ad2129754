// C's special values of the math functions, as C's Annex F writes them and
// gcc-compiled glibc gives them on x86-64, by bit pattern (signed zeros and
// NaN signs count). The rounded values at large are checked against mpmath
// by float_functions_reference.py.
#include "FloatFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

namespace tallyvox::test {
namespace {

using FF = FloatFunction;

constexpr double inf = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// NaNs by bit pattern: the default NaN (sign set) that invalid operations
// make, and NaN arguments with a payload, quiet and signalling.
constexpr std::uint64_t defaultNaN = 0xfff8000000000000u;
const double quietPayload = FromBits(0x7ff8000000000005u);
const double negativeQuietPayload = FromBits(0xfff8000000000011u);
const double signalling = FromBits(0x7ff0000000000003u);

struct Case {
    const char* text;
    FloatFunction function;
    FloatArguments<double> arguments;
    std::uint64_t expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.text;
}

class SpecialValues : public ::testing::TestWithParam<Case> {};

TEST_P(SpecialValues, InDouble)
{
    const Case& c = GetParam();
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(c.function, c.arguments)), c.expected)
        << std::hexfloat << ComputeFloatFunction<double>(c.function, c.arguments);
}

bool IsSignalling(double value)
{
    return std::isnan(value) && (Bits(value) & 0x0008000000000000u) == 0;
}

// The same case in float: every argument and the expected value are exact
// in float, so the float result is the double one narrowed. (Narrowing
// quiets a signalling NaN: those cases are for double only.)
TEST_P(SpecialValues, InFloat)
{
    const Case& c = GetParam();
    for (double argument : c.arguments)
        if (IsSignalling(argument))
            GTEST_SKIP() << "a signalling NaN does not narrow";
    const FloatArguments<float> arguments{static_cast<float>(c.arguments[0]), static_cast<float>(c.arguments[1]),
        static_cast<float>(c.arguments[2])};
    const float expected = static_cast<float>(FromBits(c.expected));
    EXPECT_EQ(Bits(ComputeFloatFunction<float>(c.function, arguments)), Bits(expected));
}

INSTANTIATE_TEST_SUITE_P(AnnexF, SpecialValues,
    ::testing::Values(
        // The exact values the expected table of the project names.
        Case{"sqrt(2)", FF::Sqrt, {2}, Bits(0x1.6a09e667f3bcdp+0)},
        Case{"rint(2.5)", FF::Rint, {2.5}, Bits(2.0)},
        Case{"nearbyint(-2.5)", FF::Nearbyint, {-2.5}, Bits(-2.0)},
        Case{"round(2.5)", FF::Round, {2.5}, Bits(3.0)},
        Case{"fmod(-7, 3)", FF::Fmod, {-7, 3}, Bits(-1.0)},
        Case{"remainder(7, 3)", FF::Remainder, {7, 3}, Bits(1.0)},
        // Signed zeros.
        Case{"sqrt(-0)", FF::Sqrt, {-0.0}, Bits(-0.0)},
        Case{"atan2(+0, -0)", FF::Atan2, {0.0, -0.0}, Bits(0x1.921fb54442d18p+1)},
        Case{"atan2(-0, -0)", FF::Atan2, {-0.0, -0.0}, Bits(-0x1.921fb54442d18p+1)},
        Case{"atan2(-0, +0)", FF::Atan2, {-0.0, 0.0}, Bits(-0.0)},
        Case{"atan2(-0, -1)", FF::Atan2, {-0.0, -1}, Bits(-0x1.921fb54442d18p+1)},
        Case{"sin(-0)", FF::Sin, {-0.0}, Bits(-0.0)},
        Case{"expm1(-0)", FF::Expm1, {-0.0}, Bits(-0.0)},
        Case{"log1p(-0)", FF::Log1p, {-0.0}, Bits(-0.0)},
        Case{"cbrt(-0)", FF::Cbrt, {-0.0}, Bits(-0.0)},
        Case{"log(1)", FF::Log, {1}, Bits(0.0)},
        Case{"acosh(1)", FF::Acosh, {1}, Bits(0.0)},
        Case{"pow(-0, 3)", FF::Pow, {-0.0, 3}, Bits(-0.0)},
        Case{"pow(-0, 4)", FF::Pow, {-0.0, 4}, Bits(0.0)},
        Case{"pow(-0, -3)", FF::Pow, {-0.0, -3}, Bits(-inf)},
        Case{"pow(-inf, -3)", FF::Pow, {-inf, -3}, Bits(-0.0)},
        Case{"nextafter(0, -0)", FF::Nextafter, {0.0, -0.0}, Bits(-0.0)},
        Case{"fmod(-0, 5)", FF::Fmod, {-0.0, 5}, Bits(-0.0)},
        Case{"ceil(-0.5)", FF::Ceil, {-0.5}, Bits(-0.0)},
        Case{"hypot(-0, -0)", FF::Hypot, {-0.0, -0.0}, Bits(0.0)},
        // Poles: a divide by zero gives an infinity.
        Case{"log(0)", FF::Log, {0.0}, Bits(-inf)},
        Case{"log2(-0)", FF::Log2, {-0.0}, Bits(-inf)},
        Case{"log1p(-1)", FF::Log1p, {-1}, Bits(-inf)},
        Case{"atanh(1)", FF::Atanh, {1}, Bits(inf)},
        Case{"atanh(-1)", FF::Atanh, {-1}, Bits(-inf)},
        Case{"logb(0)", FF::Logb, {0.0}, Bits(-inf)},
        Case{"pow(0, -inf)", FF::Pow, {0.0, -inf}, Bits(inf)},
        // Invalid operations make the default NaN.
        Case{"sqrt(-1)", FF::Sqrt, {-1}, defaultNaN},
        Case{"log(-1)", FF::Log, {-1}, defaultNaN},
        Case{"asin(2)", FF::Asin, {2}, defaultNaN},
        Case{"acosh(0.5)", FF::Acosh, {0.5}, defaultNaN},
        Case{"pow(-8, 1/3.)", FF::Pow, {-8, 1.0 / 3}, defaultNaN},
        Case{"fmod(1, 0)", FF::Fmod, {1, 0.0}, defaultNaN},
        Case{"fmod(inf, 1)", FF::Fmod, {inf, 1}, defaultNaN},
        Case{"remainder(1, 0)", FF::Remainder, {1, 0.0}, defaultNaN},
        Case{"fma(0, inf, 1)", FF::Fma, {0.0, inf, 1}, defaultNaN},
        Case{"fma(inf, 1, -inf)", FF::Fma, {inf, 1, -inf}, defaultNaN},
        Case{"sin(inf)", FF::Sin, {inf}, defaultNaN},
        Case{"cos(-inf)", FF::Cos, {-inf}, defaultNaN},
        Case{"log(-inf)", FF::Log, {-inf}, defaultNaN},
        // NaN arguments pass through; C defines a number for a few.
        Case{"pow(1, NaN)", FF::Pow, {1, quietPayload}, Bits(1.0)},
        Case{"pow(NaN, -0)", FF::Pow, {negativeQuietPayload, -0.0}, Bits(1.0)},
        Case{"pow(-1, inf)", FF::Pow, {-1, inf}, Bits(1.0)},
        Case{"hypot(inf, NaN)", FF::Hypot, {inf, quietPayload}, Bits(inf)},
        Case{"hypot(NaN, -inf)", FF::Hypot, {quietPayload, -inf}, Bits(inf)},
        Case{"fmin(NaN, 2)", FF::Fmin, {quietPayload, 2}, Bits(2.0)},
        Case{"fmax(-3, NaN)", FF::Fmax, {-3, negativeQuietPayload}, Bits(-3.0)},
        Case{"exp(-NaN)", FF::Exp, {negativeQuietPayload}, Bits(negativeQuietPayload)},
        Case{"atan2(NaN, -NaN)", FF::Atan2, {quietPayload, negativeQuietPayload}, Bits(quietPayload)},
        Case{"atan2(1, -NaN)", FF::Atan2, {1, negativeQuietPayload}, Bits(negativeQuietPayload)},
        Case{"fma(0, inf, NaN)", FF::Fma, {0.0, inf, quietPayload}, Bits(quietPayload)},
        Case{"fmod(-NaN, 0)", FF::Fmod, {negativeQuietPayload, 0.0}, Bits(negativeQuietPayload)},
        Case{"erfc(sNaN), quieted", FF::Erfc, {signalling}, 0x7ff8000000000003u},
        Case{"rint(sNaN), quieted", FF::Rint, {signalling}, 0x7ff8000000000003u},
        Case{"fmin(sNaN, 2): a NaN", FF::Fmin, {signalling, 2}, 0x7ff8000000000003u},
        Case{"pow(1, sNaN): a NaN", FF::Pow, {1, signalling}, 0x7ff8000000000003u},
        Case{"pow(sNaN, 0): a NaN", FF::Pow, {signalling, 0.0}, 0x7ff8000000000003u},
        Case{"hypot(inf, sNaN): a NaN", FF::Hypot, {inf, signalling}, 0x7ff8000000000003u},
        // The sign functions touch the sign bit only, NaN or not.
        Case{"fabs(-NaN)", FF::Fabs, {negativeQuietPayload}, 0x7ff8000000000011u},
        Case{"copysign(NaN, -1)", FF::Copysign, {quietPayload, -1}, 0xfff8000000000005u},
        Case{"copysign(2, -NaN)", FF::Copysign, {2, negativeQuietPayload}, Bits(-2.0)},
        Case{"fabs(sNaN), not quieted", FF::Fabs, {signalling}, 0x7ff0000000000003u},
        // Infinite arguments.
        Case{"exp(-inf)", FF::Exp, {-inf}, Bits(0.0)},
        Case{"expm1(-inf)", FF::Expm1, {-inf}, Bits(-1.0)},
        Case{"atan(-inf)", FF::Atan, {-inf}, Bits(-0x1.921fb54442d18p+0)},
        Case{"atan2(inf, -inf)", FF::Atan2, {inf, -inf}, Bits(0x1.2d97c7f3321d2p+1)},
        Case{"tanh(-inf)", FF::Tanh, {-inf}, Bits(-1.0)},
        Case{"erfc(-inf)", FF::Erfc, {-inf}, Bits(2.0)},
        Case{"logb(-inf)", FF::Logb, {-inf}, Bits(inf)},
        Case{"pow(0.5, -inf)", FF::Pow, {0.5, -inf}, Bits(inf)},
        Case{"pow(-inf, 3)", FF::Pow, {-inf, 3}, Bits(-inf)},
        // The count of ldexp and scalbn: truncated toward zero; a count far
        // out, or infinite, saturates; a NaN count is a NaN argument.
        Case{"ldexp(1, 3.9)", FF::Ldexp, {1, 3.9}, Bits(8.0)},
        Case{"ldexp(1, -3.9)", FF::Ldexp, {1, -3.9}, Bits(0.125)},
        Case{"scalbn(0x1p-149, 276)", FF::Scalbn, {0x1p-149, 276}, Bits(0x1p+127)},
        Case{"ldexp(-1, 1e300)", FF::Ldexp, {-1, 1e300}, Bits(-inf)},
        Case{"ldexp(1, -1e300)", FF::Ldexp, {1, -1e300}, Bits(0.0)},
        Case{"ldexp(-3, inf)", FF::Ldexp, {-3, inf}, Bits(-inf)},
        Case{"ldexp(3, -inf)", FF::Ldexp, {3, -inf}, Bits(0.0)},
        Case{"ldexp(0, inf)", FF::Ldexp, {0.0, inf}, Bits(0.0)},
        Case{"ldexp(inf, -inf)", FF::Ldexp, {inf, -inf}, Bits(inf)},
        Case{"ldexp(2, NaN)", FF::Ldexp, {2, negativeQuietPayload}, Bits(negativeQuietPayload)},
        Case{"scalbn(NaN, 3)", FF::Scalbn, {quietPayload, 3}, Bits(quietPayload)}));

// Results that differ between the types: the argument is the same double.
struct TypedCase {
    const char* text;
    FloatFunction function;
    FloatArguments<double> arguments;
    std::uint32_t inFloat;
    std::uint64_t inDouble;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.text;
}

class ByType : public ::testing::TestWithParam<TypedCase> {};

TEST_P(ByType, RoundsOnceToTheType)
{
    const TypedCase& c = GetParam();
    const FloatArguments<float> narrow{static_cast<float>(c.arguments[0]), static_cast<float>(c.arguments[1]),
        static_cast<float>(c.arguments[2])};
    EXPECT_EQ(Bits(ComputeFloatFunction<float>(c.function, narrow)), c.inFloat);
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(c.function, c.arguments)), c.inDouble);
}

INSTANTIATE_TEST_SUITE_P(Rows, ByType,
    ::testing::Values(TypedCase{"sqrt(2)", FF::Sqrt, {2}, Bits(0x1.6a09e6p+0f), Bits(0x1.6a09e667f3bcdp+0)},
        // 0.1f is 0x1.99999ap-4, ten times it exactly 1 + 0x1p-26.
        TypedCase{"fma(0.1, 10, -1)", FF::Fma, {0.1, 10, -1}, Bits(0x1p-26f), Bits(0x1p-54)},
        // glibc's exp gives ...eep-907 here.
        TypedCase{"exp(-0x1.3a210f12840d1p+9)", FF::Exp, {-0x1.3a210f12840d1p+9}, Bits(0.0f),
            Bits(0x1.880da390b95edp-907)},
        // Overflow to infinity in float only; exp(88.72...) is just past FLT_MAX.
        TypedCase{"exp(89)", FF::Exp, {89}, Bits(std::numeric_limits<float>::infinity()),
            Bits(0x1.51c2cc3433801p+128)},
        // Gradual underflow, exactly rounded: 2^-150 is the tie between 0
        // and the least float subnormal, and goes to the even one, 0.
        TypedCase{"exp2(-150)", FF::Exp2, {-150}, Bits(0.0f), Bits(0x1p-150)},
        TypedCase{"exp2(-149.5)", FF::Exp2, {-149.5}, Bits(0x1p-149f), Bits(0x1.6a09e667f3bcdp-150)},
        TypedCase{"exp2(-1075)", FF::Exp2, {-1075}, Bits(0.0f), Bits(0.0)},
        TypedCase{"exp2(-1074.5)", FF::Exp2, {-1074.5}, Bits(0.0f), Bits(0x1p-1074)}));

// The cache keeps results per function, type and argument: a hit never
// gives another call's result.
TEST(FloatFunctionCache, KeysTheFunctionTheTypeAndTheArguments)
{
    ClearFloatFunctionCache();
    const FloatFunctionCacheStatistics before = FloatFunctionCacheCounts();
    const double sinOne = ComputeFloatFunction<double>(FF::Sin, {1});
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(FF::Sin, {1})), Bits(sinOne));
    // An unused argument is no part of the call.
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(FF::Sin, {1, 7, 9})), Bits(sinOne));
    EXPECT_EQ(Bits(sinOne), Bits(0x1.aed548f090ceep-1));
    // The float 1.0 has the bits of the double 0x3f800000 * 2^-1074.
    EXPECT_EQ(Bits(ComputeFloatFunction<float>(FF::Sin, {1.0f})), Bits(0x1.aed548p-1f));
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(FF::Sin, {FromBits(0x3f800000u)})), 0x3f800000u);
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(FF::Cos, {1})), Bits(0x1.14a280fb5068cp-1));
    // The second argument counts.
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(FF::Pow, {2, 3})), Bits(8.0));
    EXPECT_EQ(Bits(ComputeFloatFunction<double>(FF::Pow, {2, 4})), Bits(16.0));
    const FloatFunctionCacheStatistics after = FloatFunctionCacheCounts();
    EXPECT_EQ(after.hits - before.hits, 2u);
    EXPECT_EQ(after.misses - before.misses, 6u);
}

// More calls than the cache holds: the entries give way, and every result
// stays right.
TEST(FloatFunctionCache, StaysRightPastItsSize)
{
    ClearFloatFunctionCache();
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i <= 200; ++i)
            EXPECT_EQ(ComputeFloatFunction<double>(FF::Log2, {std::ldexp(1.0, i)}), double(i)) << i;
}

} // namespace
} // namespace tallyvox::test

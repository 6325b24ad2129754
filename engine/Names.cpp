/*
 * Holds the compile-time table of functions, macros, sizeof and answer names, and answers
 * questions about it: exact lookup, near misses for an unknown name, the help's form of a row, and
 * the size of a C type given as words. Small constexpr builders fill in the rows. On first use the
 * rows are expanded into a list of spellings, where a float function gets a second one ending in
 * f, and a Spirit symbol table that maps a spelling to its index in that list. Lookup therefore
 * goes from text to index to spelling to row, while the near-miss search walks the whole list.
 * Both tables are constant once built, so pointers into them stay valid while the program runs.
 */
#include "Names.h"

#include <boost/spirit/include/classic_symbols.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// The values below are C's own on this platform, taken from its headers:
// the programs are built for x86-64 Linux, where long and pointers are 64
// bits wide and char is signed.
static_assert(sizeof(long) == 8 && sizeof(void*) == 8 && CHAR_MIN < 0, "x86-64 Linux (LP64, signed char)");

namespace tallyvox {

namespace {

// Widens an integer macro to the 64-bit pattern of ConstantValue, taking the kind from the macro's
// C type. That type is the promoted one: UCHAR_MAX is an int in C, so it is kept as Signed
// although it describes an unsigned type, while UINT_MAX is Unsigned.
template <typename I>
constexpr ConstantValue Integer(I value)
{
    // Without this a floating macro passed here by mistake would be cast and lose its fraction
    // silently.
    static_assert(std::is_integral<I>::value, "an integer macro");
    // Signed values go through long long first, which extends the sign: INT8_MIN, -128, becomes
    // the pattern 0xFFFFFFFFFFFFFF80. Whoever reads the bits must look at the kind to tell it from
    // a large unsigned number.
    if constexpr (std::is_signed<I>::value)
        return {ConstantValue::Signed, static_cast<std::uint64_t>(static_cast<long long>(value)), 0};
    else
        return {ConstantValue::Unsigned, static_cast<std::uint64_t>(value), 0};
}

// Keeps a float or double macro as a double. Widening a float is exact, so FLT_MAX or FLT_EPSILON
// converts back to the same float.
template <typename F>
constexpr ConstantValue Floating(F value)
{
    // A long double, 16 bytes on this platform, is refused at compile time because the cast to
    // double could round it.
    static_assert(std::is_floating_point<F>::value && sizeof(F) <= sizeof(double), "a float or double macro");
    return {ConstantValue::Floating, 0, static_cast<double>(value)};
}

// Builds the row of a macro. The value's kind, not the section, decides where the name may be
// used.
constexpr Name Macro(std::string_view spelling, NameSection section, ConstantValue value, std::string_view help)
{
    // FLT_MAX has a Floating value and applies to float types alone, while FLT_MANT_DIG from the
    // same header is an Integer and applies to all types. The initializer stops at the help text,
    // so the members after it take their defaults until they are set below.
    Name name{spelling, section, NameRole::Constant, 0,
        value.kind == ConstantValue::Floating ? floatNames : allNames, {}, help};
    name.value = value;
    return name;
}

// Builds the row of an integer function. The arity is given by hand beside the parameter text, and
// nothing compares the two: "x, n" needs 2. The parameter type is what the arguments are converted
// to, with chosenType standing for the type the line is evaluated in.
constexpr Name Bits(std::string_view spelling, unsigned char arity, std::string_view parameters,
    IntegerFunction function, CIntegerType parameter, std::string_view help)
{
    Name name{spelling, NameSection::BitFunctions, NameRole::IntegerCall, arity, integerNames, parameters, help};
    name.integerFunction = function;
    name.parameter = parameter;
    return name;
}

constexpr Name IntegerCall(std::string_view spelling, unsigned char arity, std::string_view parameters,
    IntegerFunction function, CIntegerType parameter, std::string_view help)
{
    // An integer function differs from a bit function in its help section alone, so the role,
    // kinds and conversion type set by Bits are kept.
    Name name = Bits(spelling, arity, parameters, function, parameter, help);
    name.section = NameSection::IntegerFunctions;
    return name;
}

// Builds the row of a float function. The spelling is the one without the f suffix; the suffixed
// one is derived when the spelling table is built, and must not get a row of its own.
constexpr Name Float(std::string_view spelling, std::string_view parameters, FloatFunction function,
    std::string_view help)
{
    // The arity comes from the function itself, so it cannot drift from what the computation
    // expects. The parameter text is still written by hand and must name as many.
    // FloatFunctionArity has to stay constexpr, as the table is built at compile time.
    const auto arity = static_cast<unsigned char>(FloatFunctionArity(function));
    Name name{spelling, NameSection::FloatFunctions, NameRole::FloatCall, arity, floatNames, parameters, help};
    name.floatFunction = function;
    return name;
}

// Builds the row of an answer name. The index counts from 0 at the newest, so it is one less than
// the number in the name: ans3 has index 2.
constexpr Name AnswerName(std::string_view spelling, unsigned char answer, std::string_view help)
{
    Name name{spelling, NameSection::Answers, NameRole::Answer, 0, allNames, {}, help};
    name.answer = answer;
    return name;
}

constexpr CIntegerType unsignedInt{32, false};
// Also serves the long long variants, since both types are 64 bits wide here.
constexpr CIntegerType unsignedLong{64, false};
constexpr CIntegerType unsignedShort{16, false};
constexpr CIntegerType signedInt{32, true};
constexpr CIntegerType signedLong{64, true};

using F = IntegerFunction;
using S = NameSection;

// The order of the rows matters: it is the order of Names() and Spellings(), and it settles ties
// between equally near names in NearestNames. A new row's spelling must differ from the existing
// ones, including the derived f forms, since a lookup yields a single row. The answers must stay
// at the end, as the assertion below reads the last row.
constexpr Name names[] = {
    Bits("popcount", 1, "x", F::PopCount, chosenType, "the number of 1 bits of x"),
    Bits("clz", 1, "x", F::LeadingZeros, chosenType, "the leading 0 bits of x; clz(0) is the width"),
    Bits("ctz", 1, "x", F::TrailingZeros, chosenType, "the trailing 0 bits of x; ctz(0) is the width"),
    Bits("parity", 1, "x", F::Parity, chosenType, "1 when x has an odd number of 1 bits, else 0"),
    Bits("bswap", 1, "x", F::ByteSwap, chosenType, "x with its bytes in reverse order"),
    Bits("rotl", 2, "x, n", F::RotateLeft, chosenType, "x rotated left by n bits, n taken modulo the width"),
    Bits("rotr", 2, "x, n", F::RotateRight, chosenType, "x rotated right by n bits, n taken modulo the width"),
    Bits("stdc_count_ones", 1, "x", F::PopCount, chosenType, "the number of 1 bits of x"),
    Bits("stdc_leading_zeros", 1, "x", F::LeadingZeros, chosenType, "the leading 0 bits of x"),
    Bits("stdc_trailing_zeros", 1, "x", F::TrailingZeros, chosenType, "the trailing 0 bits of x"),
    Bits("stdc_bit_width", 1, "x", F::BitWidth, chosenType, "the bits x needs: the width less its leading 0 bits"),
    Bits("__builtin_popcount", 1, "x", F::PopCount, unsignedInt, "popcount of x as unsigned int"),
    Bits("__builtin_popcountl", 1, "x", F::PopCount, unsignedLong, "popcount of x as unsigned long"),
    Bits("__builtin_popcountll", 1, "x", F::PopCount, unsignedLong, "popcount of x as unsigned long long"),
    Bits("__builtin_clz", 1, "x", F::LeadingZeros, unsignedInt, "clz of x as unsigned int (32 for 0)"),
    Bits("__builtin_clzl", 1, "x", F::LeadingZeros, unsignedLong, "clz of x as unsigned long (64 for 0)"),
    Bits("__builtin_clzll", 1, "x", F::LeadingZeros, unsignedLong, "clz of x as unsigned long long (64 for 0)"),
    Bits("__builtin_ctz", 1, "x", F::TrailingZeros, unsignedInt, "ctz of x as unsigned int (32 for 0)"),
    Bits("__builtin_ctzl", 1, "x", F::TrailingZeros, unsignedLong, "ctz of x as unsigned long (64 for 0)"),
    Bits("__builtin_ctzll", 1, "x", F::TrailingZeros, unsignedLong, "ctz of x as unsigned long long (64 for 0)"),
    Bits("__builtin_parity", 1, "x", F::Parity, unsignedInt, "parity of x as unsigned int"),
    Bits("__builtin_parityl", 1, "x", F::Parity, unsignedLong, "parity of x as unsigned long"),
    Bits("__builtin_parityll", 1, "x", F::Parity, unsignedLong, "parity of x as unsigned long long"),
    Bits("__builtin_bswap16", 1, "x", F::ByteSwap, unsignedShort, "the 2 bytes of x as uint16_t reversed"),
    Bits("__builtin_bswap32", 1, "x", F::ByteSwap, unsignedInt, "the 4 bytes of x as uint32_t reversed"),
    Bits("__builtin_bswap64", 1, "x", F::ByteSwap, unsignedLong, "the 8 bytes of x as uint64_t reversed"),

    IntegerCall("abs", 1, "x", F::Abs, signedInt, "the absolute value of x as int"),
    IntegerCall("labs", 1, "x", F::Abs, signedLong, "the absolute value of x as long"),
    IntegerCall("llabs", 1, "x", F::Abs, signedLong, "the absolute value of x as long long"),
    IntegerCall("min", 2, "x, y", F::Min, chosenType, "the smaller of x and y"),
    IntegerCall("max", 2, "x, y", F::Max, chosenType, "the larger of x and y"),

    Float("sqrt", "x", FloatFunction::Sqrt, "the square root"),
    Float("cbrt", "x", FloatFunction::Cbrt, "the cube root"),
    Float("fma", "x, y, z", FloatFunction::Fma, "x*y+z rounded once"),
    Float("fmod", "x, y", FloatFunction::Fmod, "the remainder of x/y truncated toward zero"),
    Float("remainder", "x, y", FloatFunction::Remainder, "the remainder of x/y rounded to nearest"),
    Float("fabs", "x", FloatFunction::Fabs, "the absolute value"),
    Float("floor", "x", FloatFunction::Floor, "the largest integer not above x"),
    Float("ceil", "x", FloatFunction::Ceil, "the smallest integer not below x"),
    Float("trunc", "x", FloatFunction::Trunc, "x rounded toward zero"),
    Float("round", "x", FloatFunction::Round, "x rounded to nearest, halves away from zero"),
    Float("rint", "x", FloatFunction::Rint, "x rounded to nearest, halves to even"),
    Float("nearbyint", "x", FloatFunction::Nearbyint, "x rounded to nearest, halves to even"),
    Float("fmin", "x, y", FloatFunction::Fmin, "the smaller of x and y (a NaN counts as missing)"),
    Float("fmax", "x, y", FloatFunction::Fmax, "the larger of x and y (a NaN counts as missing)"),
    Float("copysign", "x, y", FloatFunction::Copysign, "the magnitude of x with the sign of y"),
    Float("nextafter", "x, y", FloatFunction::Nextafter, "the next value after x toward y"),
    Float("ldexp", "x, n", FloatFunction::Ldexp, "x times 2 to the n (n truncated to an integer)"),
    Float("scalbn", "x, n", FloatFunction::Scalbn, "x times 2 to the n (n truncated to an integer)"),
    Float("logb", "x", FloatFunction::Logb, "the binary exponent of x"),
    Float("hypot", "x, y", FloatFunction::Hypot, "the square root of x*x+y*y, without overflow"),
    Float("exp", "x", FloatFunction::Exp, "e to the x"),
    Float("exp2", "x", FloatFunction::Exp2, "2 to the x"),
    Float("expm1", "x", FloatFunction::Expm1, "e to the x, minus 1"),
    Float("log", "x", FloatFunction::Log, "the natural logarithm"),
    Float("log2", "x", FloatFunction::Log2, "the base-2 logarithm"),
    Float("log10", "x", FloatFunction::Log10, "the base-10 logarithm"),
    Float("log1p", "x", FloatFunction::Log1p, "the natural logarithm of 1+x"),
    Float("pow", "x, y", FloatFunction::Pow, "x to the y"),
    Float("sin", "x", FloatFunction::Sin, "the sine (radians)"),
    Float("cos", "x", FloatFunction::Cos, "the cosine (radians)"),
    Float("tan", "x", FloatFunction::Tan, "the tangent (radians)"),
    Float("asin", "x", FloatFunction::Asin, "the arc sine"),
    Float("acos", "x", FloatFunction::Acos, "the arc cosine"),
    Float("atan", "x", FloatFunction::Atan, "the arc tangent"),
    Float("atan2", "y, x", FloatFunction::Atan2, "the arc tangent of y/x, in the quadrant of (x, y)"),
    Float("sinh", "x", FloatFunction::Sinh, "the hyperbolic sine"),
    Float("cosh", "x", FloatFunction::Cosh, "the hyperbolic cosine"),
    Float("tanh", "x", FloatFunction::Tanh, "the hyperbolic tangent"),
    Float("asinh", "x", FloatFunction::Asinh, "the inverse hyperbolic sine"),
    Float("acosh", "x", FloatFunction::Acosh, "the inverse hyperbolic cosine"),
    Float("atanh", "x", FloatFunction::Atanh, "the inverse hyperbolic tangent"),
    Float("erf", "x", FloatFunction::Erf, "the error function"),
    Float("erfc", "x", FloatFunction::Erfc, "the complementary error function, 1-erf(x)"),

    Macro("CHAR_BIT", S::Limits, Integer(CHAR_BIT), "bits in a char"),
    Macro("SCHAR_MIN", S::Limits, Integer(SCHAR_MIN), "signed char"),
    Macro("SCHAR_MAX", S::Limits, Integer(SCHAR_MAX), "signed char"),
    Macro("UCHAR_MAX", S::Limits, Integer(UCHAR_MAX), "unsigned char"),
    Macro("CHAR_MIN", S::Limits, Integer(CHAR_MIN), "char (signed)"),
    Macro("CHAR_MAX", S::Limits, Integer(CHAR_MAX), "char (signed)"),
    Macro("SHRT_MIN", S::Limits, Integer(SHRT_MIN), "short"),
    Macro("SHRT_MAX", S::Limits, Integer(SHRT_MAX), "short"),
    Macro("USHRT_MAX", S::Limits, Integer(USHRT_MAX), "unsigned short"),
    Macro("INT_MIN", S::Limits, Integer(INT_MIN), "int"),
    Macro("INT_MAX", S::Limits, Integer(INT_MAX), "int"),
    Macro("UINT_MAX", S::Limits, Integer(UINT_MAX), "unsigned int"),
    Macro("LONG_MIN", S::Limits, Integer(LONG_MIN), "long"),
    Macro("LONG_MAX", S::Limits, Integer(LONG_MAX), "long"),
    Macro("ULONG_MAX", S::Limits, Integer(ULONG_MAX), "unsigned long"),
    Macro("LLONG_MIN", S::Limits, Integer(LLONG_MIN), "long long"),
    Macro("LLONG_MAX", S::Limits, Integer(LLONG_MAX), "long long"),
    Macro("ULLONG_MAX", S::Limits, Integer(ULLONG_MAX), "unsigned long long"),

    Macro("INT8_MIN", S::ExactWidth, Integer(INT8_MIN), "int8_t"),
    Macro("INT8_MAX", S::ExactWidth, Integer(INT8_MAX), "int8_t"),
    Macro("UINT8_MAX", S::ExactWidth, Integer(UINT8_MAX), "uint8_t"),
    Macro("INT16_MIN", S::ExactWidth, Integer(INT16_MIN), "int16_t"),
    Macro("INT16_MAX", S::ExactWidth, Integer(INT16_MAX), "int16_t"),
    Macro("UINT16_MAX", S::ExactWidth, Integer(UINT16_MAX), "uint16_t"),
    Macro("INT32_MIN", S::ExactWidth, Integer(INT32_MIN), "int32_t"),
    Macro("INT32_MAX", S::ExactWidth, Integer(INT32_MAX), "int32_t"),
    Macro("UINT32_MAX", S::ExactWidth, Integer(UINT32_MAX), "uint32_t"),
    Macro("INT64_MIN", S::ExactWidth, Integer(INT64_MIN), "int64_t"),
    Macro("INT64_MAX", S::ExactWidth, Integer(INT64_MAX), "int64_t"),
    Macro("UINT64_MAX", S::ExactWidth, Integer(UINT64_MAX), "uint64_t"),
    Macro("INTMAX_MIN", S::ExactWidth, Integer(INTMAX_MIN), "intmax_t"),
    Macro("INTMAX_MAX", S::ExactWidth, Integer(INTMAX_MAX), "intmax_t"),
    Macro("UINTMAX_MAX", S::ExactWidth, Integer(UINTMAX_MAX), "uintmax_t"),
    Macro("SIZE_MAX", S::ExactWidth, Integer(SIZE_MAX), "size_t"),
    Macro("PTRDIFF_MIN", S::ExactWidth, Integer(PTRDIFF_MIN), "ptrdiff_t"),
    Macro("PTRDIFF_MAX", S::ExactWidth, Integer(PTRDIFF_MAX), "ptrdiff_t"),
    Macro("INTPTR_MIN", S::ExactWidth, Integer(INTPTR_MIN), "intptr_t"),
    Macro("INTPTR_MAX", S::ExactWidth, Integer(INTPTR_MAX), "intptr_t"),
    Macro("UINTPTR_MAX", S::ExactWidth, Integer(UINTPTR_MAX), "uintptr_t"),

    Macro("FLT_MAX", S::FloatLimits, Floating(FLT_MAX), "the largest finite float"),
    Macro("FLT_MIN", S::FloatLimits, Floating(FLT_MIN), "the smallest normal float"),
    Macro("FLT_TRUE_MIN", S::FloatLimits, Floating(FLT_TRUE_MIN), "the smallest float above 0 (subnormal)"),
    Macro("FLT_EPSILON", S::FloatLimits, Floating(FLT_EPSILON), "the distance from 1 to the next float"),
    Macro("FLT_MANT_DIG", S::FloatLimits, Integer(FLT_MANT_DIG), "bits of a float's significand"),
    Macro("FLT_DIG", S::FloatLimits, Integer(FLT_DIG), "decimal digits a float keeps"),
    Macro("FLT_MIN_EXP", S::FloatLimits, Integer(FLT_MIN_EXP), "float"),
    Macro("FLT_MAX_EXP", S::FloatLimits, Integer(FLT_MAX_EXP), "float"),
    Macro("FLT_MIN_10_EXP", S::FloatLimits, Integer(FLT_MIN_10_EXP), "float"),
    Macro("FLT_MAX_10_EXP", S::FloatLimits, Integer(FLT_MAX_10_EXP), "float"),
    Macro("DBL_MAX", S::FloatLimits, Floating(DBL_MAX), "the largest finite double"),
    Macro("DBL_MIN", S::FloatLimits, Floating(DBL_MIN), "the smallest normal double"),
    Macro("DBL_TRUE_MIN", S::FloatLimits, Floating(DBL_TRUE_MIN), "the smallest double above 0 (subnormal)"),
    Macro("DBL_EPSILON", S::FloatLimits, Floating(DBL_EPSILON), "the distance from 1 to the next double"),
    Macro("DBL_MANT_DIG", S::FloatLimits, Integer(DBL_MANT_DIG), "bits of a double's significand"),
    Macro("DBL_DIG", S::FloatLimits, Integer(DBL_DIG), "decimal digits a double keeps"),
    Macro("DBL_MIN_EXP", S::FloatLimits, Integer(DBL_MIN_EXP), "double"),
    Macro("DBL_MAX_EXP", S::FloatLimits, Integer(DBL_MAX_EXP), "double"),
    Macro("DBL_MIN_10_EXP", S::FloatLimits, Integer(DBL_MIN_10_EXP), "double"),
    Macro("DBL_MAX_10_EXP", S::FloatLimits, Integer(DBL_MAX_10_EXP), "double"),

    Macro("M_PI", S::MathMacros, Floating(M_PI), "pi"),
    Macro("M_E", S::MathMacros, Floating(M_E), "e"),
    Macro("M_LN2", S::MathMacros, Floating(M_LN2), "log(2)"),
    Macro("M_LN10", S::MathMacros, Floating(M_LN10), "log(10)"),
    Macro("M_LOG2E", S::MathMacros, Floating(M_LOG2E), "log2(e)"),
    Macro("M_LOG10E", S::MathMacros, Floating(M_LOG10E), "log10(e)"),
    Macro("M_PI_2", S::MathMacros, Floating(M_PI_2), "pi/2"),
    Macro("M_PI_4", S::MathMacros, Floating(M_PI_4), "pi/4"),
    Macro("M_1_PI", S::MathMacros, Floating(M_1_PI), "1/pi"),
    Macro("M_2_PI", S::MathMacros, Floating(M_2_PI), "2/pi"),
    Macro("M_2_SQRTPI", S::MathMacros, Floating(M_2_SQRTPI), "2/sqrt(pi)"),
    Macro("M_SQRT2", S::MathMacros, Floating(M_SQRT2), "sqrt(2)"),
    Macro("M_SQRT1_2", S::MathMacros, Floating(M_SQRT1_2), "1/sqrt(2)"),
    Macro("NAN", S::MathMacros, Floating(NAN), "a quiet NaN (float, sign clear)"),
    Macro("INFINITY", S::MathMacros, Floating(INFINITY), "infinity (float)"),
    Macro("HUGE_VAL", S::MathMacros, Floating(HUGE_VAL), "infinity (double)"),
    Macro("HUGE_VALF", S::MathMacros, Floating(HUGE_VALF), "infinity (float)"),

    Macro("true", S::Booleans, Integer(1), "1"),
    Macro("false", S::Booleans, Integer(0), "0"),

    Name{"sizeof", S::Sizeof, NameRole::Sizeof, 1, allNames, "type",
        "the size in bytes of a C type on x86-64 Linux: char, int, long, long double, uint32_t, size_t, T* ..."},

    AnswerName("ans", 0, "the newest answer: the last line kept with Enter (or copied)"),
    AnswerName("ans2", 1, "the older answers, newest first"),
    AnswerName("ans3", 2, "the older answers, newest first"),
    AnswerName("ans4", 3, "the older answers, newest first"),
    AnswerName("ans5", 4, "the older answers, newest first"),
    AnswerName("ans6", 5, "the older answers, newest first"),
    AnswerName("ans7", 6, "the older answers, newest first"),
    AnswerName("ans8", 7, "the older answers, newest first"),
    AnswerName("ans9", 8, "the older answers, newest first"),
};

// Checks the last row: ans9 has index 8, and 8 + 1 is 9. A row of another kind added after it
// would have answer 0 and stop the build, as would a changed limit without matching rows.
static_assert(names[std::size(names) - 1].answer + 1 == maxNamedAnswers, "ans and ans2 ... ans9");

// The spellings in Spirit's symbol table, each with its index in Spellings().
struct SpellingTable {
    // The symbol table stores positions in this vector, so its order must not change after
    // construction.
    std::vector<Spelling> spellings;
    boost::spirit::classic::symbols<std::size_t> symbols;

    // Expands the rows first and indexes them afterwards. Because sqrt is row 31 and adds two
    // spellings, "sqrt" is at index 31, "sqrtf" at 32 and "cbrt" at 33, although cbrt is row 32. A
    // spelling's index is thus not a row number from there on.
    SpellingTable()
    {
        for (const Name& name : names) {
            spellings.push_back({std::string(name.spelling), &name, false});
            // Both spellings point to the same row; the flag is what tells a caller to compute in
            // float.
            if (name.role == NameRole::FloatCall)
                spellings.push_back({std::string(name.spelling) + "f", &name, true});
        }
        for (std::size_t i = 0; i < spellings.size(); ++i)
            symbols.add(spellings[i].spelling.c_str(), i);
    }
};

// Builds the table on the first call and hands out the same one afterwards. C++ makes the
// initialization of a local static happen once even with several threads, and a caller running
// during static initialization also gets a finished table.
const SpellingTable& Table()
{
    static const SpellingTable table;
    return table;
}

// The edit distance of two spellings (insertions, deletions, substitutions
// and swaps of two neighbours each count 1).
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    const std::size_t n = b.size();
    // Three rows of the distance matrix suffice: a swap of neighbours looks two rows back, the
    // other edits one. Row i holds the distances from the first i characters of a to each prefix
    // of b.
    std::vector<std::size_t> before(n + 1), previous(n + 1), current(n + 1);
    // Row 0: making j characters out of nothing takes j insertions. With an empty a the loop below
    // does not run and the result is n.
    for (std::size_t j = 0; j <= n; ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Column 0: reaching an empty b takes i deletions.
        current[0] = i;
        for (std::size_t j = 1; j <= n; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // In order: delete from a, insert from b, or substitute, which is free when the
            // characters match.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap costs 1 on top of the distance before both characters. For "sqtr" and "sqrt"
            // the last cell takes before[2] + 1 = 1, where substitutions would give 2. A swapped
            // pair is not edited again, so "ca" to "abc" counts 3.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Moves the rows up by one without copying: before gets row i-1, previous gets row i, and
        // current gets storage that the next round overwrites. The two swaps must stay in this
        // order, or before would end up with row i.
        before.swap(previous);
        previous.swap(current);
    }
    // The last finished row is in previous, since the loop ends with the swaps.
    return previous[n];
}

// Changes ASCII letters alone and ignores the locale. Digits, underscores and negative char values
// pass through, whereas std::tolower must not be given a negative char.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Points straight into the constexpr rows, so it neither builds the spelling table nor allocates.
NameRows Names()
{
    return {std::begin(names), std::end(names)};
}

const std::vector<Spelling>& Spellings()
{
    return Table().spellings;
}

// Matches the whole spelling with its letter case: "sqrtf" gives the sqrt row with inFloat set,
// while "sqrtx" and "Sqrt" give nothing. The result is a copy of the entry, but its name still
// points to the shared row.
std::optional<Spelling> LookUpName(std::string_view spelling)
{
    // Spirit's symbols find a NUL-terminated spelling; a spelling has at most
    // the length of a line.
    const std::string key(spelling);
    const std::size_t* index = boost::spirit::classic::find(Table().symbols, key.c_str());
    // A null pointer is how Spirit reports that no entry matches the full key.
    if (index == nullptr)
        return std::nullopt;
    return Table().spellings[*index];
}

// Compares the unknown name with every spelling, both in lower case, and returns up to three in
// their original case. The result is empty when nothing is near enough.
std::vector<std::string> NearestNames(std::string_view unknown)
{
    // Letter case is a slip too: "int_max" is near INT_MAX.
    std::string lowered(unknown);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    // A third of the length, held between 1 and 3: four characters allow 1 edit, seven allow 2,
    // twelve allow 3. A larger allowance for short names would match unrelated ones, as many
    // spellings have just three or four letters.
    const std::size_t allowed = std::max<std::size_t>(1, std::min<std::size_t>(3, unknown.size() / 3));
    // Holds pointers instead of copies; they stay valid because the spelling table does not
    // change.
    std::vector<std::pair<std::size_t, const std::string*>> near;
    for (const Spelling& spelling : Spellings()) {
        std::string candidate = spelling.spelling;
        std::transform(candidate.begin(), candidate.end(), candidate.begin(), Lower);
        std::size_t distance = EditDistance(lowered, candidate);
        // Ranks such a name level with a one-character slip instead of ahead of it. It still
        // passes the limit, which is at least 1.
        if (distance == 0 && candidate.size() == lowered.size())
            distance = 1; // differs only in letter case
        if (distance <= allowed)
            near.emplace_back(distance, &spelling.spelling);
    }
    // Stability keeps table order among equal distances. For "int_max" the names INT_MAX, UINT_MAX
    // and INT8_MAX all have distance 1 and come out in that order, ahead of those at distance 2.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> nearest;
    for (std::size_t i = 0; i < near.size() && nearest.size() < 3; ++i)
        nearest.push_back(*near[i].second);
    return nearest;
}

// Writes the parameter list from the row: fma gives "fma(x, y, z), fmaf(x, y, z)", and sizeof
// gives "sizeof(type)".
std::string Signature(const Name& name)
{
    std::string signature(name.spelling);
    // These take no arguments, so the spelling stands without parentheses.
    if (name.role == NameRole::Constant || name.role == NameRole::Answer)
        return signature;
    const std::string call = "(" + std::string(name.parameters) + ")";
    signature += call;
    if (name.role == NameRole::FloatCall)
        signature += ", " + std::string(name.spelling) + "f" + call;
    return signature;
}

// Counts each kind of specifier and judges the counts, which is why the order of the words is
// irrelevant: "long unsigned int" and "unsigned long" both give 8. Typedef names are counted
// apart, because C does not let them combine with other specifiers.
std::optional<unsigned> SizeOfTypeName(const std::vector<std::string>& words, unsigned pointers)
{
    // The type names of <stdint.h>, <stddef.h> and <uchar.h> on x86-64 Linux.
    static constexpr std::pair<std::string_view, unsigned> typedefs[] = {
        {"int8_t", 1}, {"uint8_t", 1}, {"int16_t", 2}, {"uint16_t", 2}, {"int32_t", 4}, {"uint32_t", 4},
        {"int64_t", 8}, {"uint64_t", 8}, {"int_least8_t", 1}, {"uint_least8_t", 1}, {"int_least16_t", 2},
        {"uint_least16_t", 2}, {"int_least32_t", 4}, {"uint_least32_t", 4}, {"int_least64_t", 8},
        {"uint_least64_t", 8}, {"int_fast8_t", 1}, {"uint_fast8_t", 1}, {"int_fast16_t", 8},
        {"uint_fast16_t", 8}, {"int_fast32_t", 8}, {"uint_fast32_t", 8}, {"int_fast64_t", 8},
        {"uint_fast64_t", 8}, {"intmax_t", 8}, {"uintmax_t", 8}, {"intptr_t", 8}, {"uintptr_t", 8},
        {"size_t", 8}, {"ssize_t", 8}, {"ptrdiff_t", 8}, {"wchar_t", 4}, {"char16_t", 2}, {"char32_t", 4},
        {"bool", 1}, {"_Bool", 1},
    };
    unsigned isSigned = 0, isUnsigned = 0, shorts = 0, longs = 0, chars = 0, ints = 0, floats = 0, doubles = 0,
             voids = 0, named = 0, others = 0;
    std::optional<unsigned> namedSize;
    for (const std::string& word : words) {
        // Qualifiers do not affect the size. They are not counted either, so "const" alone names
        // no type and yields nothing.
        if (word == "const" || word == "volatile")
            continue;
        if (word == "signed")
            ++isSigned;
        else if (word == "unsigned")
            ++isUnsigned;
        else if (word == "short")
            ++shorts;
        else if (word == "long")
            ++longs;
        else if (word == "char")
            ++chars;
        else if (word == "int")
            ++ints;
        else if (word == "float")
            ++floats;
        else if (word == "double")
            ++doubles;
        else if (word == "void")
            ++voids;
        else {
            const auto found = std::find_if(std::begin(typedefs), std::end(typedefs),
                [&](const auto& entry) { return entry.first == word; });
            // An unknown word is only counted here and makes the whole name fail below, with or
            // without stars.
            if (found == std::end(typedefs)) {
                ++others;
            } else {
                ++named;
                namedSize = found->second;
            }
        }
    }
    const unsigned sign = isSigned + isUnsigned;
    std::optional<unsigned> size;
    // Refuses "signed unsigned", "short long" or three longs. Repeated float, double or void is
    // not checked here; the branches below demand exactly one of them.
    if (others != 0 || sign > 1 || chars > 1 || ints > 1 || shorts > 1 || longs > 2 || (shorts && longs))
        return std::nullopt;
    // Leaves typedef names out, so that a name such as size_t is accepted only when this sum is 0:
    // "unsigned size_t" fails. The other branches compare the sum with what they allow, which
    // catches strays: "long double" has 2 = 1 + longs and gives 16, while "unsigned double" also
    // has 2 but no long, and fails.
    const unsigned specifiers = sign + shorts + longs + chars + ints + floats + doubles + voids;
    if (named == 1 && specifiers == 0)
        size = namedSize;
    else if (named != 0)
        return std::nullopt;
    else if (voids == 1 && specifiers == 1)
        size = pointers != 0 ? std::optional<unsigned>(8) : std::nullopt; // void has no size; void* has
    else if (floats == 1 && specifiers == 1)
        size = 4;
    else if (doubles == 1 && specifiers == 1 + longs && longs <= 1)
        size = longs == 1 ? 16 : 8;
    else if (chars == 1 && specifiers == 1 + sign)
        size = 1;
    else if (floats + doubles + voids + chars == 0 && specifiers != 0)
        size = shorts ? 2 : longs ? 8 : 4;
    // Reached without a size by void with no star, by an empty list, and by mixtures such as "long
    // float" or "char int". This comes before the pointer case so that a star cannot turn an
    // invalid type into a valid one.
    if (!size)
        return std::nullopt;
    // Pointers are 8 bytes here whatever they point to, so the number of stars does not matter
    // beyond being nonzero.
    return pointers != 0 ? 8u : *size;
}

} // namespace tallyvox

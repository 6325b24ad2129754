// C's <math.h> functions in float and in double, each result the exactly
// rounded value of the true result (round to nearest, ties to even) in the
// type it is computed in, with C's special values on x86-64.
//
// The names a line may call, with their arity and help, are the name
// table's (Names.h); this is only the computation behind them.
#ifndef TALLYVOX_ENGINE_FLOATFUNCTIONS_H
#define TALLYVOX_ENGINE_FLOATFUNCTIONS_H

#include <array>

namespace tallyvox {

enum class FloatFunction : unsigned char {
    Sqrt,
    Cbrt,
    Fma,
    Fmod,
    Remainder,
    Fabs,
    Floor,
    Ceil,
    Trunc,
    Round,
    Rint,
    Nearbyint,
    Fmin,
    Fmax,
    Copysign,
    Nextafter,
    Ldexp,
    Scalbn,
    Logb,
    Hypot,
    Exp,
    Exp2,
    Expm1,
    Log,
    Log2,
    Log10,
    Log1p,
    Pow,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Atan2,
    Sinh,
    Cosh,
    Tanh,
    Asinh,
    Acosh,
    Atanh,
    Erf,
    Erfc,
};

// The arguments of one call; a function of fewer than three reads the first ones.
template <typename F>
using FloatArguments = std::array<F, 3>;

// `function` of `arguments` in F (float or double): the true result rounded
// once to F. A NaN that the function makes is the default NaN of x86-64
// arithmetic (sign set, as 0.0/0.0 gives); a NaN argument passes through.
// The integer argument of ldexp and scalbn is the second argument truncated
// toward zero; a count too large for any finite result saturates (to an
// infinity or a zero), an infinite count is the limit of its sign
// (ldexp(x, inf) is +-inf for a finite x other than 0, ldexp(x, -inf) +-0;
// zeros and infinities stay), and a NaN count is a NaN argument (it passes
// through).
template <typename F>
F ComputeFloatFunction(FloatFunction function, const FloatArguments<F>& arguments);

extern template float ComputeFloatFunction<float>(FloatFunction, const FloatArguments<float>&);
extern template double ComputeFloatFunction<double>(FloatFunction, const FloatArguments<double>&);

// The floating-point exceptions (FloatException, FloatArithmetic.h) that C's
// `function` raises at `arguments` with `result` (ComputeFloatFunction's):
// invalid for a NaN made from numbers or a signalling NaN argument,
// divide-by-zero at a pole (log(0)), overflow for an infinity from finite
// arguments elsewhere, underflow for a result below the normal range that is
// not exact. Inexact is not told.
template <typename F>
unsigned FloatFunctionExceptions(FloatFunction function, const FloatArguments<F>& arguments, F result);
extern template unsigned FloatFunctionExceptions<float>(FloatFunction, const FloatArguments<float>&, float);
extern template unsigned FloatFunctionExceptions<double>(FloatFunction, const FloatArguments<double>&, double);

// How many of the arguments `function` reads (1, 2 or 3): the one owner of
// the float functions' arities, which the name table's rows take.
constexpr unsigned FloatFunctionArity(FloatFunction function)
{
    switch (function) {
    case FloatFunction::Fma:
        return 3;
    case FloatFunction::Fmod:
    case FloatFunction::Remainder:
    case FloatFunction::Fmin:
    case FloatFunction::Fmax:
    case FloatFunction::Copysign:
    case FloatFunction::Nextafter:
    case FloatFunction::Ldexp:
    case FloatFunction::Scalbn:
    case FloatFunction::Hypot:
    case FloatFunction::Pow:
    case FloatFunction::Atan2:
        return 2;
    default:
        return 1;
    }
}

// The functions that IEEE 754 does not define as exact operations are
// computed with MPFR, which is slow for some arguments (tens or hundreds of
// microseconds); their recent results are kept in a small cache of each
// thread's, keyed by the function, the type and the arguments' bit patterns.
// Its counts, and a way to empty it (for measurements), of the calling thread:
struct FloatFunctionCacheStatistics {
    unsigned long long hits = 0;
    unsigned long long misses = 0;
};
FloatFunctionCacheStatistics FloatFunctionCacheCounts();
void ClearFloatFunctionCache();

} // namespace tallyvox

#endif

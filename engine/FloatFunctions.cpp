// C's <math.h> functions in float and double, exactly rounded.
//
// The functions IEEE 754 defines as exact operations (sqrt, fma, fmod,
// remainder, the roundings to an integer, fmin, fmax, copysign, nextafter,
// ldexp, scalbn, logb) are the C library's: their results are exact by
// definition, and x86-64 computes them so. Every other function goes through
// MPFR, whose results are correctly rounded by construction (Ziv's strategy
// with proven error bounds), in F's precision and F's exponent range, with
// gradual underflow (mpfr_subnormalize), so that the one rounding is the IEEE
// rounding of F: to nearest, ties to even, subnormals exact, overflow to an
// infinity.
//
// NaNs follow x86-64 arithmetic: a NaN argument comes back quieted, sign and
// payload kept (of two, the first); a NaN that a function makes from numbers
// (sqrt(-1), log(-1), fmod(x, 0), fma(0, inf, 1), asin(2) ...) is the default
// NaN, sign set, as 0.0/0.0 gives. The few results that C defines for a
// quiet NaN argument (fmin and fmax ignore one, pow(1, y) and pow(x, 0) are
// 1, hypot of an infinity is +inf) are taken first; fabs and copysign only
// set the sign bit.
//
// MPFR takes from a microsecond to a few hundred for a call, so the results
// of the MPFR functions are kept in a small cache per thread: a keystroke
// changes one call of a line, and the line's other calls are found there.
#include "FloatFunctions.h"

#include "FloatArithmetic.h"

#include <mpfr.h>

#include <cmath>
#include <xmmintrin.h>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tallyvox {
namespace {

// The IEEE format of F, in MPFR's terms too: MPFR writes a number as
// m * 2^e with 1/2 <= m < 1, so F's least subnormal 2^-149 (2^-1074) is
// 1/2 * 2^emin and its largest finite number is just below 2^emax.
template <typename F>
struct Format;

template <>
struct Format<float> {
    using Bits = std::uint32_t;
    static constexpr mpfr_prec_t precision = 24;
    static constexpr mpfr_exp_t emin = -148;
    static constexpr mpfr_exp_t emax = 128;
    static constexpr Bits sign = 0x80000000u;
    static constexpr Bits quiet = 0x00400000u;
    static constexpr Bits defaultNaN = 0xffc00000u;
    static int Set(mpfr_t to, float value) { return mpfr_set_flt(to, value, MPFR_RNDN); }
    static float Get(const mpfr_t from) { return mpfr_get_flt(from, MPFR_RNDN); }
};

template <>
struct Format<double> {
    using Bits = std::uint64_t;
    static constexpr mpfr_prec_t precision = 53;
    static constexpr mpfr_exp_t emin = -1073;
    static constexpr mpfr_exp_t emax = 1024;
    static constexpr Bits sign = 0x8000000000000000u;
    static constexpr Bits quiet = 0x0008000000000000u;
    static constexpr Bits defaultNaN = 0xfff8000000000000u;
    static int Set(mpfr_t to, double value) { return mpfr_set_d(to, value, MPFR_RNDN); }
    static double Get(const mpfr_t from) { return mpfr_get_d(from, MPFR_RNDN); }
};

template <typename F>
typename Format<F>::Bits BitsOf(F value)
{
    typename Format<F>::Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <typename F>
F FromBits(typename Format<F>::Bits bits)
{
    F value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename F>
F Quieted(F nan)
{
    return FromBits<F>(BitsOf(nan) | Format<F>::quiet);
}

template <typename F>
bool IsSignalling(F value)
{
    return std::isnan(value) && (BitsOf(value) & Format<F>::quiet) == 0;
}

template <typename F>
F DefaultNaN()
{
    return FromBits<F>(Format<F>::defaultNaN);
}

bool IsExact(FloatFunction function)
{
    switch (function) {
    case FloatFunction::Sqrt:
    case FloatFunction::Fma:
    case FloatFunction::Fmod:
    case FloatFunction::Remainder:
    case FloatFunction::Fabs:
    case FloatFunction::Floor:
    case FloatFunction::Ceil:
    case FloatFunction::Trunc:
    case FloatFunction::Round:
    case FloatFunction::Rint:
    case FloatFunction::Nearbyint:
    case FloatFunction::Fmin:
    case FloatFunction::Fmax:
    case FloatFunction::Copysign:
    case FloatFunction::Nextafter:
    case FloatFunction::Ldexp:
    case FloatFunction::Scalbn:
    case FloatFunction::Logb:
        return true;
    default:
        return false;
    }
}

// The count of ldexp and scalbn: the argument truncated toward zero, clamped
// to +-limit. Any count beyond the limit saturates the result already (to an
// infinity, or a zero, even from the largest finite value or the least
// subnormal), so the clamp changes no result; an infinite count is the limit
// of its sign: ldexp(x, inf) is +-inf for a finite non-zero x, ldexp(x, -inf)
// is +-0, a zero or an infinity stays itself. A NaN count never gets here: it
// is a NaN argument and passes through as every NaN argument does.
template <typename F>
int ScaleCount(F count)
{
    constexpr int limit = 100000;
    const F truncated = std::trunc(count);
    if (truncated >= F(limit))
        return limit;
    if (truncated <= F(-limit))
        return -limit;
    return static_cast<int>(truncated);
}

// The exact functions on numbers (no NaN argument).
template <typename F>
F ComputeExact(FloatFunction function, const FloatArguments<F>& a)
{
    switch (function) {
    case FloatFunction::Sqrt: return std::sqrt(a[0]);
    case FloatFunction::Fma: return std::fma(a[0], a[1], a[2]);
    case FloatFunction::Fmod: return std::fmod(a[0], a[1]);
    case FloatFunction::Remainder: return std::remainder(a[0], a[1]);
    case FloatFunction::Floor: return std::floor(a[0]);
    case FloatFunction::Ceil: return std::ceil(a[0]);
    case FloatFunction::Trunc: return std::trunc(a[0]);
    case FloatFunction::Round: return std::round(a[0]);
    // The rounding mode is always to nearest, ties to even.
    case FloatFunction::Rint: return std::rint(a[0]);
    case FloatFunction::Nearbyint: return std::nearbyint(a[0]);
    // As x86-64's minsd and maxsd, which the C library's fmin and fmax use:
    // of two equal numbers (+0 and -0) the second. Written out so that no
    // compiler's own expansion of fmin picks the other zero.
    case FloatFunction::Fmin: return a[0] < a[1] ? a[0] : a[1];
    case FloatFunction::Fmax: return a[0] > a[1] ? a[0] : a[1];
    case FloatFunction::Nextafter: return std::nextafter(a[0], a[1]);
    case FloatFunction::Ldexp:
    case FloatFunction::Scalbn: return std::ldexp(a[0], ScaleCount(a[1]));
    case FloatFunction::Logb: return std::logb(a[0]);
    default: return DefaultNaN<F>();
    }
}

// MPFR's exponent range set to F's for one computation, and the previous
// range back afterwards.
class ExponentRange {
public:
    ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax) : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax())
    {
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    ~ExponentRange()
    {
        mpfr_set_emin(savedMin_);
        mpfr_set_emax(savedMax_);
    }
    ExponentRange(const ExponentRange&) = delete;
    ExponentRange& operator=(const ExponentRange&) = delete;

private:
    mpfr_exp_t savedMin_;
    mpfr_exp_t savedMax_;
};

class Number {
public:
    explicit Number(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Number() { mpfr_clear(value_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

// The MPFR functions on numbers (no NaN argument): the true result rounded
// once to F; `inexact`, where asked, tells whether it differs from the true one.
template <typename F>
F ComputeWithMpfr(FloatFunction function, F x, F y, bool* inexact = nullptr)
{
    using Fmt = Format<F>;
    ExponentRange range(Fmt::emin, Fmt::emax);
    Number a(Fmt::precision), b(Fmt::precision), r(Fmt::precision);
    // Exact: the arguments are values of F, inside F's range.
    Fmt::Set(a.get(), x);
    Fmt::Set(b.get(), y);
    const mpfr_rnd_t n = MPFR_RNDN;
    int ternary = 0;
    switch (function) {
    case FloatFunction::Cbrt: ternary = mpfr_cbrt(r.get(), a.get(), n); break;
    case FloatFunction::Hypot: ternary = mpfr_hypot(r.get(), a.get(), b.get(), n); break;
    case FloatFunction::Exp: ternary = mpfr_exp(r.get(), a.get(), n); break;
    case FloatFunction::Exp2: ternary = mpfr_exp2(r.get(), a.get(), n); break;
    case FloatFunction::Expm1: ternary = mpfr_expm1(r.get(), a.get(), n); break;
    case FloatFunction::Log: ternary = mpfr_log(r.get(), a.get(), n); break;
    case FloatFunction::Log2: ternary = mpfr_log2(r.get(), a.get(), n); break;
    case FloatFunction::Log10: ternary = mpfr_log10(r.get(), a.get(), n); break;
    case FloatFunction::Log1p: ternary = mpfr_log1p(r.get(), a.get(), n); break;
    case FloatFunction::Pow: ternary = mpfr_pow(r.get(), a.get(), b.get(), n); break;
    case FloatFunction::Sin: ternary = mpfr_sin(r.get(), a.get(), n); break;
    case FloatFunction::Cos: ternary = mpfr_cos(r.get(), a.get(), n); break;
    case FloatFunction::Tan: ternary = mpfr_tan(r.get(), a.get(), n); break;
    case FloatFunction::Asin: ternary = mpfr_asin(r.get(), a.get(), n); break;
    case FloatFunction::Acos: ternary = mpfr_acos(r.get(), a.get(), n); break;
    case FloatFunction::Atan: ternary = mpfr_atan(r.get(), a.get(), n); break;
    case FloatFunction::Atan2: ternary = mpfr_atan2(r.get(), a.get(), b.get(), n); break;
    case FloatFunction::Sinh: ternary = mpfr_sinh(r.get(), a.get(), n); break;
    case FloatFunction::Cosh: ternary = mpfr_cosh(r.get(), a.get(), n); break;
    case FloatFunction::Tanh: ternary = mpfr_tanh(r.get(), a.get(), n); break;
    case FloatFunction::Asinh: ternary = mpfr_asinh(r.get(), a.get(), n); break;
    case FloatFunction::Acosh: ternary = mpfr_acosh(r.get(), a.get(), n); break;
    case FloatFunction::Atanh: ternary = mpfr_atanh(r.get(), a.get(), n); break;
    case FloatFunction::Erf: ternary = mpfr_erf(r.get(), a.get(), n); break;
    case FloatFunction::Erfc: ternary = mpfr_erfc(r.get(), a.get(), n); break;
    default: mpfr_set_nan(r.get()); break;
    }
    // The result is rounded to F's precision within F's exponent range;
    // mpfr_subnormalize then rounds a result below F's normal range to F's
    // subnormal grid, from the exact value (the ternary value says on which
    // side of it the first rounding fell, so nothing is rounded twice).
    ternary = mpfr_check_range(r.get(), ternary, n);
    ternary = mpfr_subnormalize(r.get(), ternary, n);
    if (inexact)
        *inexact = ternary != 0;
    // Exact: r is a value of F now.
    return Fmt::Get(r.get());
}

// erfc for large x, where mpfr_erfc is slowest (up to about a millisecond
// in double between 9 and 17), from the asymptotic series
//   erfc(x) = exp(-x^2) / (x sqrt(pi)) * (S_N + R_N),
//   S_N = sum_{k<N} (-1)^k t_k,  t_0 = 1,  t_k = t_{k-1} (2k-1) / (2x^2),
// whose remainder is at most the first omitted term: integrating by parts N
// times gives |R_N| = (2N-1)!! / 2^(N-1) * x e^(x^2) * int_x^inf e^(-t^2) t^(-2N) dt,
// and t^(-2N) <= x^(-2N-1) t for t >= x bounds the integral by
// x^(-2N-1) e^(-x^2) / 2, so |R_N| <= t_N.
// Every quantity is computed as an interval in interval arithmetic (each
// MPFR operation rounded outward, which MPFR guarantees), so the true value
// lies in [low, high]; when both ends round to the same value of F, that is
// the correctly rounded result. Otherwise (near a rounding boundary, or when
// the series cannot reach the accuracy) the caller asks mpfr_erfc.
// The thresholds are where the smallest term, about e^(-x^2), falls 12
// (float) and 8 (double) bits below an ulp of F, so that the interval
// decides nearly always; below them mpfr_erfc takes under 200 us.
template <typename F>
bool ErfcFromSeries(F x, F& result)
{
    using Fmt = Format<F>;
    constexpr double threshold = sizeof(F) == sizeof(float) ? 5.0 : 6.5;
    if (!(x >= F(threshold)) || std::isinf(x))
        return false;
    constexpr mpfr_prec_t w = 128; // 2x^2 is exact: x has at most 53 bits
    Number xv(w), twoX2(w), q(w);
    Number term[2] = {Number(w), Number(w)}, sum[2] = {Number(w), Number(w)};
    Number e[2] = {Number(w), Number(w)}, d[2] = {Number(w), Number(w)};
    enum { low = 0, high = 1 };
    const mpfr_rnd_t round[2] = {MPFR_RNDD, MPFR_RNDU};
    Fmt::Set(xv.get(), x);
    mpfr_sqr(twoX2.get(), xv.get(), MPFR_RNDN); // x^2 for now, exact
    // e = exp(-x^2), d = x sqrt(pi), outward.
    for (int side : {low, high}) {
        mpfr_neg(q.get(), twoX2.get(), MPFR_RNDN);
        mpfr_exp(e[side].get(), q.get(), round[side]);
        mpfr_const_pi(q.get(), round[1 - side]);
        mpfr_sqrt(q.get(), q.get(), round[1 - side]);
        mpfr_mul(d[side].get(), q.get(), xv.get(), round[1 - side]);
        // d[low] holds the upper bound of the divisor, d[high] the lower.
    }
    mpfr_mul_2ui(twoX2.get(), twoX2.get(), 1, MPFR_RNDN); // exact
    for (int side : {low, high}) {
        mpfr_set_ui(term[side].get(), 1, MPFR_RNDN);
        mpfr_set_ui(sum[side].get(), 1, MPFR_RNDN);
    }
    // term[low] <= t_k <= term[high]; sum[low] <= S_k <= sum[high].
    const mpfr_exp_t negligible = -static_cast<mpfr_exp_t>(w) - 8;
    for (unsigned long k = 1;; ++k) {
        for (int side : {low, high}) {
            mpfr_mul_ui(term[side].get(), term[side].get(), 2 * k - 1, round[side]);
            mpfr_div(term[side].get(), term[side].get(), twoX2.get(), round[side]);
        }
        // t_k is the first omitted term once it no longer shrinks or is
        // negligible: add +-t_k as the remainder's bound and stop.
        const bool last =
            2 * k - 1 >= mpfr_get_ui(twoX2.get(), MPFR_RNDZ) || mpfr_get_exp(term[high].get()) < negligible;
        if (last) {
            mpfr_sub(sum[low].get(), sum[low].get(), term[high].get(), MPFR_RNDD);
            mpfr_add(sum[high].get(), sum[high].get(), term[high].get(), MPFR_RNDU);
            break;
        }
        if (k % 2 == 1) {
            mpfr_sub(sum[low].get(), sum[low].get(), term[high].get(), MPFR_RNDD);
            mpfr_sub(sum[high].get(), sum[high].get(), term[low].get(), MPFR_RNDU);
        } else {
            mpfr_add(sum[low].get(), sum[low].get(), term[low].get(), MPFR_RNDD);
            mpfr_add(sum[high].get(), sum[high].get(), term[high].get(), MPFR_RNDU);
        }
    }
    if (mpfr_sgn(sum[low].get()) <= 0)
        return false;
    F bound[2];
    for (int side : {low, high}) {
        mpfr_mul(q.get(), e[side].get(), sum[side].get(), round[side]);
        mpfr_div(q.get(), q.get(), d[side].get(), round[side]);
        // To F as ComputeWithMpfr rounds: F's precision with an unbounded
        // exponent, then F's range and subnormal grid.
        Number r(Fmt::precision);
        int ternary = mpfr_set(r.get(), q.get(), MPFR_RNDN);
        ExponentRange range(Fmt::emin, Fmt::emax);
        ternary = mpfr_check_range(r.get(), ternary, MPFR_RNDN);
        mpfr_subnormalize(r.get(), ternary, MPFR_RNDN);
        bound[side] = Fmt::Get(r.get());
    }
    if (BitsOf(bound[low]) != BitsOf(bound[high]))
        return false;
    result = bound[low];
    return true;
}

// The recent results of the MPFR functions, per thread. A line of ten calls
// takes ten entries, and each keystroke that changes a call adds one; 64
// entries keep the line's calls and those of the last few dozen edits. The
// entry used longest ago gives way (a full scan: 64 compares cost far less
// than the cheapest MPFR call).
struct CacheEntry {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::uint64_t result = 0;
    std::uint64_t lastUse = 0; // 0: empty
    FloatFunction function = FloatFunction::Sqrt;
    bool isDouble = false;
};

constexpr std::size_t cacheSize = 64;

struct Cache {
    CacheEntry entries[cacheSize];
    std::uint64_t clock = 0;
    FloatFunctionCacheStatistics statistics;
};

thread_local Cache cache;

template <typename F>
F CachedMpfr(FloatFunction function, F x, F y)
{
    constexpr bool isDouble = sizeof(F) == sizeof(double);
    const std::uint64_t xBits = BitsOf(x);
    const std::uint64_t yBits = BitsOf(y);
    CacheEntry* oldest = &cache.entries[0];
    for (CacheEntry& entry : cache.entries) {
        if (entry.lastUse != 0 && entry.function == function && entry.isDouble == isDouble && entry.x == xBits
            && entry.y == yBits) {
            entry.lastUse = ++cache.clock;
            ++cache.statistics.hits;
            return FromBits<F>(static_cast<typename Format<F>::Bits>(entry.result));
        }
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }
    ++cache.statistics.misses;
    F result;
    if (!(function == FloatFunction::Erfc && ErfcFromSeries(x, result)))
        result = ComputeWithMpfr(function, x, y);
    *oldest = CacheEntry{xBits, yBits, BitsOf(result), ++cache.clock, function, isDouble};
    return result;
}

} // namespace

template <typename F>
F ComputeFloatFunction(FloatFunction function, const FloatArguments<F>& arguments)
{
    using Fmt = Format<F>;
    const F x = arguments[0];
    const F y = arguments[1];
    // The sign functions work on the bit pattern only, NaN or not, as C's do.
    if (function == FloatFunction::Fabs)
        return FromBits<F>(BitsOf(x) & ~Fmt::sign);
    if (function == FloatFunction::Copysign)
        return FromBits<F>((BitsOf(x) & ~Fmt::sign) | (BitsOf(y) & Fmt::sign));

    const unsigned arity = FloatFunctionArity(function);
    const F* firstNaN = nullptr;
    for (unsigned i = 0; i < arity && !firstNaN; ++i)
        if (std::isnan(arguments[i]))
            firstNaN = &arguments[i];
    if (firstNaN) {
        switch (function) {
        case FloatFunction::Fmin:
        case FloatFunction::Fmax:
            // One quiet NaN is ignored; a signalling NaN, or two NaNs, give
            // a NaN, as IEEE 754's minNum and maxNum and the C library do.
            if (IsSignalling(x) || IsSignalling(y))
                break;
            if (!std::isnan(y))
                return y;
            if (!std::isnan(x))
                return x;
            break;
        // IEEE 754 defines these for a quiet NaN; a signalling NaN is an
        // invalid operation and gives a NaN, as in the C library.
        case FloatFunction::Pow:
            if ((x == F(1) || y == F(0)) && !IsSignalling(x) && !IsSignalling(y))
                return F(1);
            break;
        case FloatFunction::Hypot:
            if ((std::isinf(x) || std::isinf(y)) && !IsSignalling(x) && !IsSignalling(y))
                return std::numeric_limits<F>::infinity();
            break;
        default:
            break;
        }
        return Quieted(*firstNaN);
    }

    // A function of one argument is keyed by it alone, whatever the unused
    // second one holds.
    const F result = IsExact(function) ? ComputeExact(function, arguments)
                                       : CachedMpfr(function, x, arity >= 2 ? y : F(0));
    // A NaN from numbers is an invalid operation: the default NaN.
    return std::isnan(result) ? DefaultNaN<F>() : result;
}

template float ComputeFloatFunction<float>(FloatFunction, const FloatArguments<float>&);
template double ComputeFloatFunction<double>(FloatFunction, const FloatArguments<double>&);

namespace {

// Whether the true result of `function` is infinite at finite arguments (C's
// pole error, which raises divide-by-zero rather than overflow).
template <typename F>
bool IsPole(FloatFunction function, const FloatArguments<F>& a)
{
    switch (function) {
    case FloatFunction::Log:
    case FloatFunction::Log2:
    case FloatFunction::Log10:
    case FloatFunction::Logb:
        return a[0] == F(0);
    case FloatFunction::Log1p:
        return a[0] == F(-1);
    case FloatFunction::Atanh:
        return std::fabs(a[0]) == F(1);
    case FloatFunction::Pow:
        return a[0] == F(0) && a[1] < F(0);
    default:
        return false;
    }
}

// Whether a result below F's normal range (a subnormal or a zero) differs
// from the true result, which makes it an underflow.
template <typename F>
bool TinyIsInexact(FloatFunction function, const FloatArguments<F>& a, F result)
{
    switch (function) {
    case FloatFunction::Fma: {
        // The C library's fma raises the exceptions of its one rounding.
        const unsigned saved = _mm_getcsr();
        _mm_setcsr(saved & ~0x3Fu);
        volatile F x = a[0], y = a[1], z = a[2];
        volatile F r = std::fma(x, y, z);
        (void)r;
        const bool inexact = (_mm_getcsr() & 0x20u) != 0;
        _mm_setcsr(saved);
        return inexact;
    }
    case FloatFunction::Nextafter:
        // As C defines it: a subnormal or zero result of x != y underflows.
        return a[0] != a[1];
    case FloatFunction::Ldexp:
    case FloatFunction::Scalbn:
        return result == F(0) ? a[0] != F(0) : std::scalbn(result, -ScaleCount(a[1])) != a[0];
    case FloatFunction::Erfc:
        // Tiny only far out, where it is never exact.
        return true;
    default:
        break;
    }
    if (IsExact(function))
        return false;
    bool inexact = false;
    ComputeWithMpfr(function, a[0], FloatFunctionArity(function) >= 2 ? a[1] : F(0), &inexact);
    return inexact;
}

} // namespace

template <typename F>
unsigned FloatFunctionExceptions(FloatFunction function, const FloatArguments<F>& arguments, F result)
{
    // The sign functions work on the bit pattern and raise nothing.
    if (function == FloatFunction::Fabs || function == FloatFunction::Copysign)
        return 0;
    const unsigned arity = FloatFunctionArity(function);
    bool anyNaN = false;
    bool allFinite = true;
    for (unsigned i = 0; i < arity; ++i) {
        if (IsSignalling(arguments[i]))
            return invalidException;
        anyNaN = anyNaN || std::isnan(arguments[i]);
        allFinite = allFinite && std::isfinite(arguments[i]);
    }
    if (std::isnan(result))
        return anyNaN ? 0u : unsigned(invalidException);
    if (!allFinite)
        return 0;
    if (std::isinf(result))
        return IsPole(function, arguments) ? divideByZeroException : overflowException;
    if (std::fabs(result) >= std::numeric_limits<F>::min())
        return 0;
    if (result == F(0) && function != FloatFunction::Nextafter && function != FloatFunction::Fma
        && arguments[0] == F(0))
        return 0;
    return TinyIsInexact(function, arguments, result) ? unsigned(underflowException) : 0u;
}

template unsigned FloatFunctionExceptions<float>(FloatFunction, const FloatArguments<float>&, float);
template unsigned FloatFunctionExceptions<double>(FloatFunction, const FloatArguments<double>&, double);

FloatFunctionCacheStatistics FloatFunctionCacheCounts()
{
    return cache.statistics;
}

void ClearFloatFunctionCache()
{
    for (CacheEntry& entry : cache.entries)
        entry = CacheEntry{};
    cache.clock = 0;
}

} // namespace tallyvox

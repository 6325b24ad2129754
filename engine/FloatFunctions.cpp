// TEMPORARY local build aid (not committed): glibc in place of the exact functions.
#include "FloatFunctions.h"
#include <cmath>
namespace tallyvox {
template <typename F>
F ComputeFloatFunction(FloatFunction f, const FloatArguments<F>& a)
{
    using namespace std;
    switch (f) {
    case FloatFunction::Sqrt: return sqrt(a[0]);
    case FloatFunction::Cbrt: return cbrt(a[0]);
    case FloatFunction::Fma: return fma(a[0], a[1], a[2]);
    case FloatFunction::Fmod: return fmod(a[0], a[1]);
    case FloatFunction::Remainder: return remainder(a[0], a[1]);
    case FloatFunction::Fabs: return fabs(a[0]);
    case FloatFunction::Floor: return floor(a[0]);
    case FloatFunction::Ceil: return ceil(a[0]);
    case FloatFunction::Trunc: return trunc(a[0]);
    case FloatFunction::Round: return round(a[0]);
    case FloatFunction::Rint: return rint(a[0]);
    case FloatFunction::Nearbyint: return nearbyint(a[0]);
    case FloatFunction::Fmin: return fmin(a[0], a[1]);
    case FloatFunction::Fmax: return fmax(a[0], a[1]);
    case FloatFunction::Copysign: return copysign(a[0], a[1]);
    case FloatFunction::Nextafter: return nextafter(a[0], a[1]);
    case FloatFunction::Ldexp: return ldexp(a[0], int(a[1]));
    case FloatFunction::Scalbn: return scalbn(a[0], int(a[1]));
    case FloatFunction::Logb: return logb(a[0]);
    case FloatFunction::Hypot: return hypot(a[0], a[1]);
    case FloatFunction::Exp: return exp(a[0]);
    case FloatFunction::Exp2: return exp2(a[0]);
    case FloatFunction::Expm1: return expm1(a[0]);
    case FloatFunction::Log: return log(a[0]);
    case FloatFunction::Log2: return log2(a[0]);
    case FloatFunction::Log10: return log10(a[0]);
    case FloatFunction::Log1p: return log1p(a[0]);
    case FloatFunction::Pow: return pow(a[0], a[1]);
    case FloatFunction::Sin: return sin(a[0]);
    case FloatFunction::Cos: return cos(a[0]);
    case FloatFunction::Tan: return tan(a[0]);
    case FloatFunction::Asin: return asin(a[0]);
    case FloatFunction::Acos: return acos(a[0]);
    case FloatFunction::Atan: return atan(a[0]);
    case FloatFunction::Atan2: return atan2(a[0], a[1]);
    case FloatFunction::Sinh: return sinh(a[0]);
    case FloatFunction::Cosh: return cosh(a[0]);
    case FloatFunction::Tanh: return tanh(a[0]);
    case FloatFunction::Asinh: return asinh(a[0]);
    case FloatFunction::Acosh: return acosh(a[0]);
    case FloatFunction::Atanh: return atanh(a[0]);
    case FloatFunction::Erf: return erf(a[0]);
    case FloatFunction::Erfc: return erfc(a[0]);
    }
    return a[0];
}
template float ComputeFloatFunction<float>(FloatFunction, const FloatArguments<float>&);
template double ComputeFloatFunction<double>(FloatFunction, const FloatArguments<double>&);
}

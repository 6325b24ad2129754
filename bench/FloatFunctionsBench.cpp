// The math functions, per function and type: a typical argument and the
// slowest argument found (random and edge arguments of every class timed one
// by one), uncached (the cache emptied before each call) and cached (the
// same call again). The exact functions (sqrt, fma, fmod, ...) are the C
// library's and never cached: they have the uncached rows only.
// And the line the keystroke budget is about: ten calls of the slowest kind,
// one of them changed per keystroke (the other nine in the cache).
#include "FloatFunctions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using tallyvox::ComputeFloatFunction;
using tallyvox::FloatArguments;
using tallyvox::FloatFunction;
using FF = FloatFunction;

struct Row {
    const char* name;
    FloatFunction function;
    FloatArguments<float> typicalFloat, worstFloat;
    FloatArguments<double> typicalDouble, worstDouble;
};

constexpr double dblMax = 0x1.fffffffffffffp+1023;

const Row rows[] = {
    {"sqrt", FF::Sqrt, {2}, {0x1p-149f}, {2}, {0x1p-1074}},
    {"cbrt", FF::Cbrt, {0.7f}, {-0x1.8d8938p-40f}, {0.7}, {-0x1.76b210735f025p-732}},
    {"fma", FF::Fma, {0.1f, 10, -1}, {0x1p-149f, 0x1p-1f, 0x1p-149f}, {0.1, 10, -1}, {0x1p-1074, 0x1p-1, 0x1p-1074}},
    {"fmod", FF::Fmod, {7.5f, 2}, {0x1.fffffep+127f, 0x1p-149f}, {7.5, 2}, {dblMax, 0x1p-1074}},
    {"remainder", FF::Remainder, {7.5f, 2}, {0x1.fffffep+127f, 0x1p-149f}, {7.5, 2}, {dblMax, 0x1p-1074}},
    {"fabs", FF::Fabs, {-0.7f}, {-0x1p-149f}, {-0.7}, {-0x1p-1074}},
    {"floor", FF::Floor, {2.5f}, {-0x1p-149f}, {2.5}, {-0x1p-1074}},
    {"ceil", FF::Ceil, {2.5f}, {-0x1p-149f}, {2.5}, {-0x1p-1074}},
    {"trunc", FF::Trunc, {2.5f}, {-0x1p-149f}, {2.5}, {-0x1p-1074}},
    {"round", FF::Round, {2.5f}, {-0x1p-149f}, {2.5}, {-0x1p-1074}},
    {"rint", FF::Rint, {2.5f}, {-0x1p-149f}, {2.5}, {-0x1p-1074}},
    {"nearbyint", FF::Nearbyint, {2.5f}, {-0x1p-149f}, {2.5}, {-0x1p-1074}},
    {"fmin", FF::Fmin, {0.7f, 1.3f}, {NAN, 1.3f}, {0.7, 1.3}, {NAN, 1.3}},
    {"fmax", FF::Fmax, {0.7f, 1.3f}, {NAN, 1.3f}, {0.7, 1.3}, {NAN, 1.3}},
    {"copysign", FF::Copysign, {0.7f, -1}, {NAN, -1}, {0.7, -1}, {NAN, -1}},
    {"nextafter", FF::Nextafter, {0.7f, 1}, {0x1p-126f, 0}, {0.7, 1}, {0x1p-1022, 0}},
    {"ldexp", FF::Ldexp, {0.7f, 3}, {0x1p-149f, 1e30f}, {0.7, 3}, {0x1p-1074, 1e300}},
    {"scalbn", FF::Scalbn, {0.7f, 3}, {0x1p-149f, -1e30f}, {0.7, 3}, {0x1p-1074, -1e300}},
    {"logb", FF::Logb, {0.7f}, {0x1p-149f}, {0.7}, {0x1p-1074}},
    {"hypot", FF::Hypot, {0.7f, 1.3f}, {0x1p-52f, 0x1.555556p-2f}, {0.7, 1.3}, {-0x1p-73, 0x1.2a05f2p+33}},
    {"exp", FF::Exp, {0.7f}, {-0x1p-24f}, {0.7}, {-0x1p-52}},
    {"exp2", FF::Exp2, {0.7f}, {-0x1.cbd854p+4f}, {0.7}, {0x1.d6fd8ed8070e8p+3}},
    {"expm1", FF::Expm1, {0.7f}, {-0x1p-24f}, {0.7}, {-0x1p-38}},
    {"log", FF::Log, {2.5f}, {0x1.000f3ep+0f}, {2.5}, {0x1.ffaf5d8d72ec3p-1}},
    {"log2", FF::Log2, {2.5f}, {0x1.fffb04p-1f}, {2.5}, {0x1.001c92bcc7beap+0}},
    {"log10", FF::Log10, {2.5f}, {0x1.001b02p+0f}, {2.5}, {0x1.0008b68efdc71p+0}},
    {"log1p", FF::Log1p, {0.7f}, {0x1.41d0eep-3f}, {0.7}, {0x1.1d12200f142d1p+919}},
    {"pow", FF::Pow, {0.7f, 1.3f}, {0x1.fff41cp-1f, -0x1.c2ded8p+20f}, {0.7, 1.3},
        {0x1.000c0fc36b65p+0, 0x1.0cc5a525969bcp+48}},
    {"sin", FF::Sin, {0.7f}, {0x1.fa79e4p+67f}, {0.7}, {0x1.e30136f570a4ep+987}},
    {"cos", FF::Cos, {0.7f}, {0x1p+102f}, {0.7}, {0x1.1acc2e5ecda56p+949}},
    {"tan", FF::Tan, {0.7f}, {0x1.fef37ep+93f}, {0.7}, {dblMax}},
    {"asin", FF::Asin, {0.7f}, {0x1.fffe04p-1f}, {0.7}, {0x1.ffc9a1cceaf67p-1}},
    {"acos", FF::Acos, {0.7f}, {0x1.ff8b26p-1f}, {0.7}, {0x1.fff9b7018882ap-1}},
    {"atan", FF::Atan, {0.7f}, {-0x1.7cfdf4p+2f}, {0.7}, {0x1.003ccaaae97b6p+0}},
    {"atan2", FF::Atan2, {0.7f, 1.3f}, {0x1.002a18p+0f, 0x1.ff98b6p-1f}, {0.7, 1.3},
        {0x1.b233479dc954p+2, 0x1.000abda744699p+0}},
    {"sinh", FF::Sinh, {0.7f}, {-0x1.b59cb2p+61f}, {0.7}, {0x1.248d11e99a53p+46}},
    {"cosh", FF::Cosh, {0.7f}, {0x1.ffbe76p+60f}, {0.7}, {0x1.6184e838f92ccp+59}},
    {"tanh", FF::Tanh, {0.7f}, {0x1.2p+3f}, {0.7}, {0x1.ffbb7eae05eafp-1}},
    {"asinh", FF::Asinh, {0.7f}, {0x1.9250b6p-12f}, {0.7}, {0x1.4ed6c91633665p-13}},
    {"acosh", FF::Acosh, {1.7f}, {0x1.000002p+0f}, {1.7}, {0x1.0000000000001p+0}},
    {"atanh", FF::Atanh, {0.7f}, {0x1p-3f}, {0.7}, {0x1.80fe21b221d94p-8}},
    {"erf", FF::Erf, {0.7f}, {-0x1.c166e4p+1f}, {0.7}, {0x1.738050142c5c2p+2}},
    {"erfc", FF::Erfc, {0.7f}, {0x1.3c8b44p+2f}, {0.7}, {0x1.8p+2}},
};

// The functions from sqrt to logb in FloatFunction's order, but cbrt.
bool IsExact(FloatFunction function)
{
    return function <= FF::Logb && function != FF::Cbrt;
}

// The cache emptied before each call (which takes about 0.1 us of the
// figure); the exact functions never use it.
template <typename F>
void Uncached(benchmark::State& state, FloatFunction function, FloatArguments<F> arguments)
{
    const bool exact = IsExact(function);
    for (auto _ : state) {
        if (!exact)
            tallyvox::ClearFloatFunctionCache();
        benchmark::DoNotOptimize(ComputeFloatFunction<F>(function, arguments));
    }
}

template <typename F>
void Cached(benchmark::State& state, FloatFunction function, FloatArguments<F> arguments)
{
    tallyvox::ClearFloatFunctionCache();
    ComputeFloatFunction<F>(function, arguments);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeFloatFunction<F>(function, arguments));
}

// A keystroke on a line of ten calls: one call new (its argument one the
// cache has not seen, stepping down from the others), nine found in the cache.
template <typename F>
void KeystrokeOnTenCalls(benchmark::State& state, FloatFunction function, F argument)
{
    tallyvox::ClearFloatFunctionCache();
    F arguments[10];
    F next = argument;
    for (F& a : arguments) { // ten neighbours upward
        next = std::nextafter(next, F(1000) * argument);
        a = next;
    }
    F changed = argument;
    for (auto _ : state) {
        changed = std::nextafter(changed, F(0)); // a new call each keystroke
        arguments[0] = changed;
        for (F a : arguments)
            benchmark::DoNotOptimize(ComputeFloatFunction<F>(function, {a}));
    }
}

void Register()
{
    for (const Row& row : rows) {
        const std::string name = row.name;
        const char* kinds[] = {"typical", "worst"};
        for (int k = 0; k < 2; ++k) {
            const FloatArguments<float> f = k == 0 ? row.typicalFloat : row.worstFloat;
            const FloatArguments<double> d = k == 0 ? row.typicalDouble : row.worstDouble;
            const std::string suffix = "/" + name + "/" + kinds[k];
            benchmark::RegisterBenchmark(("Uncached/f32" + suffix).c_str(), Uncached<float>, row.function, f)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Uncached/f64" + suffix).c_str(), Uncached<double>, row.function, d)
                ->Unit(benchmark::kMicrosecond);
            if (IsExact(row.function))
                continue;
            benchmark::RegisterBenchmark(("Cached/f32" + suffix).c_str(), Cached<float>, row.function, f)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Cached/f64" + suffix).c_str(), Cached<double>, row.function, d)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    // The slowest function at its slowest arguments.
    benchmark::RegisterBenchmark("KeystrokeOnTenCalls/f32/erfc", KeystrokeOnTenCalls<float>, FF::Erfc, 0x1.3c8b44p+2f)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("KeystrokeOnTenCalls/f64/erfc", KeystrokeOnTenCalls<double>, FF::Erfc, 0x1.8p+2)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cost of what a bit panel adds to a keystroke: the anatomy of a value (for
// f64 with the exact decimal text of up to 767 significant digits) and the
// line a bit flip writes, with and without the evaluation of that line.
#include "BitAnatomy.h"
#include "BitFlip.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using tallyvox::PrimitiveType;

// Patterns whose texts are the longest or the most common.
struct Pattern {
    const char* name;
    PrimitiveType type;
    std::uint64_t bits;
};

constexpr Pattern patterns[] = {
    {"f64/0.1+0.2", PrimitiveType::Float64, 0x3fd3333333333334},
    {"f64/largest_subnormal", PrimitiveType::Float64, 0x000fffffffffffff}, // 767 significant digits
    {"f64/largest", PrimitiveType::Float64, 0x7fefffffffffffff},           // 309 integer digits
    {"f32/largest_subnormal", PrimitiveType::Float32, 0x007fffff},
    {"i64/-1", PrimitiveType::Int64, 0xffffffffffffffff},
};

void Anatomy(benchmark::State& state, Pattern pattern)
{
    for (auto _ : state) {
        auto anatomy = tallyvox::AnatomyOf(pattern.type, pattern.bits);
        benchmark::DoNotOptimize(anatomy);
    }
}

// The average over random f64 patterns of every exponent.
void AnatomyRandom(benchmark::State& state)
{
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> bits(4096);
    for (std::uint64_t& pattern : bits)
        pattern = random();
    std::size_t next = 0;
    for (auto _ : state) {
        auto items = tallyvox::AnatomyItems(tallyvox::AnatomyOf(PrimitiveType::Float64, bits[next++ % bits.size()]));
        benchmark::DoNotOptimize(items);
    }
}

// What a front end shows: the anatomy and its named items.
void AnatomyItems(benchmark::State& state, Pattern pattern)
{
    for (auto _ : state) {
        auto items = tallyvox::AnatomyItems(tallyvox::AnatomyOf(pattern.type, pattern.bits));
        benchmark::DoNotOptimize(items);
    }
}

void Flip(benchmark::State& state, PrimitiveType type, const char* line, unsigned bit, bool evaluate)
{
    tallyvox::EquationSolver solver;
    const tallyvox::Evaluation evaluation = tallyvox::EvaluateEquation(solver, type, line);
    for (auto _ : state) {
        auto flip = tallyvox::FlipBit(line, type, evaluation, bit);
        if (evaluate) {
            auto after = tallyvox::EvaluateEquation(solver, type, flip.line);
            benchmark::DoNotOptimize(after);
        }
        benchmark::DoNotOptimize(flip);
    }
}

void RegisterAll()
{
    for (const Pattern& pattern : patterns) {
        benchmark::RegisterBenchmark((std::string("Anatomy/") + pattern.name).c_str(), Anatomy, pattern)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string("AnatomyItems/") + pattern.name).c_str(), AnatomyItems, pattern)
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::RegisterBenchmark("AnatomyItems/f64/random", AnatomyRandom)->Unit(benchmark::kNanosecond);
    for (const bool evaluate : {false, true}) {
        const std::string prefix = evaluate ? "FlipAndEvaluate/" : "Flip/";
        benchmark::RegisterBenchmark((prefix + "f64/0.1+0.2").c_str(), Flip, PrimitiveType::Float64, "0.1+0.2", 0u,
            evaluate)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((prefix + "f32/0.1").c_str(), Flip, PrimitiveType::Float32, "0.1", 3u, evaluate)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((prefix + "i64/(x)^0x8").c_str(), Flip, PrimitiveType::Int64,
            "(0x7fffffffffffffff*3+(1<<40))^0x8", 63u, evaluate)->Unit(benchmark::kNanosecond);
    }
}

// Registered before benchmark_main's main runs.
const bool registered = (RegisterAll(), true);

} // namespace

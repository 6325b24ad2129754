// Cost of one keystroke's work: Solve plus the five result texts, for every
// primitive type and for lines of the shapes that cost most.
#include "Lines.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using tallyvox::PrimitiveType;

void Evaluate(benchmark::State& state, PrimitiveType type, std::string (*makeLine)(PrimitiveType))
{
    tallyvox::EquationSolver solver;
    const std::string line = makeLine(type);
    for (auto _ : state) {
        auto evaluation = tallyvox::EvaluateEquation(solver, type, line);
        benchmark::DoNotOptimize(evaluation);
    }
    state.counters["chars"] = static_cast<double>(line.size());
    // Seconds per character, shown with an SI prefix (n = nanoseconds).
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(line.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RegisterAll()
{
    for (const auto& shape : tallyvox::bench::shapes)
        for (PrimitiveType type : tallyvox::bench::types) {
            const std::string name = std::string(shape.name) + "/" + std::string(tallyvox::PrimitiveTypeName(type));
            benchmark::RegisterBenchmark(name.c_str(), Evaluate, type, shape.make)->Unit(benchmark::kNanosecond);
        }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

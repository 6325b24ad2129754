// Cost of one keystroke's work: Solve plus the five result texts, for every
// primitive type and for lines of the shapes that cost most.
#include "Evaluation.h"

#include <benchmark/benchmark.h>

#include <string>

using tallyvox::EquationSolver;
using tallyvox::PrimitiveType;

namespace {

std::string Repeat(const std::string& unit, const std::string& separator, std::size_t length)
{
    std::string line = unit;
    while (line.size() + separator.size() + unit.size() <= length)
        line += separator + unit;
    return line;
}

std::string ShortLine(PrimitiveType type)
{
    return type == PrimitiveType::Float32 ? "(((3*2)*63+5)/5)<2" : "(((3<<2)*0x3F+0b101)%5)<2";
}

// Every operator level of the type's grammar, chained to 500 characters.
std::string FlatLine(PrimitiveType type)
{
    const std::string unit = type == PrimitiveType::Float32 ? "1+2*3-4/5<2<=3>4>=5==1!=0&&1||0"
                                                            : "1+2*3-4/5%6<<1>>1&7|8^9==1!=0<2<=3>4>=5&&1||0";
    return Repeat(unit, "+", tallyvox::maxEquationLength);
}

std::string NestedLine(PrimitiveType)
{
    const std::size_t depth = (tallyvox::maxEquationLength - 1) / 2;
    return std::string(depth, '(') + "1" + std::string(depth, ')');
}

std::string FailAtStartLine(PrimitiveType)
{
    return ")" + Repeat("1", "+", tallyvox::maxEquationLength - 1);
}

std::string FailAtEndLine(PrimitiveType)
{
    return Repeat("1", "+", tallyvox::maxEquationLength - 1) + "+";
}

void Evaluate(benchmark::State& state, PrimitiveType type, std::string (*makeLine)(PrimitiveType))
{
    EquationSolver solver;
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
    const struct {
        const char* name;
        std::string (*make)(PrimitiveType);
    } shapes[] = {{"Short", ShortLine}, {"Flat500", FlatLine}, {"Nested500", NestedLine},
        {"FailAtStart500", FailAtStartLine}, {"FailAtEnd500", FailAtEndLine}};
    const PrimitiveType types[] = {PrimitiveType::Int32, PrimitiveType::Int16, PrimitiveType::Int8,
        PrimitiveType::UInt32, PrimitiveType::UInt16, PrimitiveType::UInt8, PrimitiveType::Float32};
    for (const auto& shape : shapes)
        for (PrimitiveType type : types) {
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

// Reading the history at start: a full file of ordinary entries, one of the
// longest entries there can be, 100 MB of garbage (which must not stall the
// start) and entries behind such garbage, all read backward from the end to
// the newest 1,000 valid entries. The empty file is the baseline of the same
// run.
#include "History.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using tallyvox::history::HistoryFile;

std::string Folder()
{
    static const std::string folder = [] {
        char path[] = "/tmp/tallyvox-history-bench-XXXXXX";
        return std::string(mkdtemp(path) ? path : "/tmp");
    }();
    return folder;
}

// A file of `entries` entries of 64-bit lines, as users keep them.
std::string FullFile(std::size_t entries)
{
    const std::string path = Folder() + "/full-" + std::to_string(entries) + ".jsonl";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    tallyvox::EquationSolver solver;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string line = "(0x" + std::to_string(1000 + i) + "<<3)*" + std::to_string(i) + "+~0x7f";
        const tallyvox::Evaluation result = tallyvox::EvaluateEquation(solver, tallyvox::PrimitiveType::Int64, line);
        const tallyvox::history::Entry entry{line, tallyvox::PrimitiveType::Int64, result.texts, 1797368154};
        std::fputs(tallyvox::history::EncodeEntry(entry).c_str(), file);
    }
    std::fclose(file);
    return path;
}

// A file of `entries` f64 entries of long results, -1e300/N (300-digit
// Float texts, about 560 bytes a line).
std::string LongFloatFile(std::size_t entries)
{
    const std::string path = Folder() + "/float-" + std::to_string(entries) + ".jsonl";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    tallyvox::EquationSolver solver;
    for (std::size_t i = 1; i <= entries; ++i) {
        const std::string line = "-1e300/" + std::to_string(i);
        const tallyvox::Evaluation result = tallyvox::EvaluateEquation(solver, tallyvox::PrimitiveType::Float64, line);
        const tallyvox::history::Entry entry{line, tallyvox::PrimitiveType::Float64, result.texts, 1797368154};
        std::fputs(tallyvox::history::EncodeEntry(entry).c_str(), file);
    }
    std::fclose(file);
    return path;
}

// A file of `entries` of the longest records there are: 500-character f64
// equations whose every other character is a vertical tab (six bytes in
// JSON, "\u000b"), with the longest texts (the Float text of -DBL_MAX has
// 309 digits). About 3.4 KB a line.
std::string MaximalFile(std::size_t entries)
{
    const std::string path = Folder() + "/maximal-" + std::to_string(entries) + ".jsonl";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    tallyvox::EquationSolver solver;
    const std::string value = "-1.7976931348623157e308";
    const std::string line = std::string(tallyvox::maxEquationLength - value.size(), '\v') + value;
    const tallyvox::Evaluation result = tallyvox::EvaluateEquation(solver, tallyvox::PrimitiveType::Float64, line);
    if (result.status != tallyvox::SolveStatus::Success)
        std::abort();
    for (std::size_t i = 0; i < entries; ++i) {
        const tallyvox::history::Entry entry{
            line, tallyvox::PrimitiveType::Float64, result.texts, 1797368154 + std::int64_t(i)};
        std::fputs(tallyvox::history::EncodeEntry(entry).c_str(), file);
    }
    std::fclose(file);
    return path;
}

// 100 MB of bytes of every value, newlines among them; after `entries`
// ordinary entries when given.
std::string GarbageFile(std::size_t entries = 0)
{
    const std::string path = entries ? FullFile(entries) : Folder() + "/garbage.jsonl";
    std::FILE* file = std::fopen(path.c_str(), entries ? "ab" : "wb");
    std::string block(1 << 20, '\0');
    unsigned state = 12345;
    for (int megabyte = 0; megabyte < 100; ++megabyte) {
        for (char& byte : block) {
            state = state * 1103515245u + 12345u;
            byte = char(state >> 16);
        }
        std::fwrite(block.data(), 1, block.size(), file);
    }
    std::fclose(file);
    return path;
}

void Load(benchmark::State& state, const std::string& path)
{
    std::size_t entries = 0;
    for (auto _ : state) {
        HistoryFile file(path);
        entries = file.Load().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}

void EmptyFile(benchmark::State& state)
{
    static const std::string path = [] {
        const std::string p = Folder() + "/empty.jsonl";
        std::fclose(std::fopen(p.c_str(), "wb"));
        return p;
    }();
    Load(state, path);
}

void ThousandEntries(benchmark::State& state)
{
    static const std::string path = FullFile(tallyvox::history::maxEntries);
    Load(state, path);
}

void TwelveHundredLongFloatEntries(benchmark::State& state)
{
    static const std::string path = LongFloatFile(1200);
    Load(state, path);
}

void ThousandMaximalEntries(benchmark::State& state)
{
    static const std::string path = MaximalFile(tallyvox::history::maxEntries);
    Load(state, path);
}

// The file at its largest, just before a compaction: the reading stops at
// the thousandth valid entry.
void FifteenHundredMaximalEntries(benchmark::State& state)
{
    static const std::string path = MaximalFile(tallyvox::history::compactAfterLines);
    Load(state, path);
}

void HundredMegabytesOfGarbage(benchmark::State& state)
{
    static const std::string path = GarbageFile();
    Load(state, path);
}

void FiveHundredEntriesBehindGarbage(benchmark::State& state)
{
    static const std::string path = GarbageFile(500);
    Load(state, path);
}

BENCHMARK(EmptyFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThousandEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwelveHundredLongFloatEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThousandMaximalEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(FifteenHundredMaximalEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(HundredMegabytesOfGarbage)->Unit(benchmark::kMicrosecond);
BENCHMARK(FiveHundredEntriesBehindGarbage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (std::system(("rm -rf '" + Folder() + "'").c_str()) != 0)
        return 1;
    return 0;
}

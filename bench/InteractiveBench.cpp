// The work of tallyvox-cli's interactive session for one keystroke: the line
// evaluated, its five results wrapped to the terminal, and the frame that
// redraws them built (bench/interactive_keystroke.py measures the whole
// program at a pseudo-terminal).
#include "Interactive.h"

#include <benchmark/benchmark.h>

namespace {

void Keystroke(benchmark::State& state, tallyvox::PrimitiveType type, const std::string& line)
{
    tallyvox::cli::LiveView view;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto rows = view.Rows(line, type, 80);
        const std::string frame = tallyvox::cli::LiveView::Frame(rows, 0, 0, 24);
        bytes = frame.size();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["frame_bytes"] = double(bytes);
}

BENCHMARK_CAPTURE(Keystroke, short_i32, tallyvox::PrimitiveType::Int32, std::string("0x7f+1"));
BENCHMARK_CAPTURE(Keystroke, short_f64, tallyvox::PrimitiveType::Float64, std::string("1/3+127"));
BENCHMARK_CAPTURE(Keystroke, error_u64, tallyvox::PrimitiveType::UInt64, std::string("(1<<63)+"));

} // namespace

BENCHMARK_MAIN();

// The work of tallyvox-cli's interactive session for one keystroke: the line
// told to the calculator, which evaluates it, its five results and its notes
// wrapped to the terminal (the session shows the notes), and the frame that
// redraws them built; then the line is cleared again, as Ctrl+U does, so
// that the next keystroke changes it once more (bench/interactive_keystroke.py
// measures the whole program at a pseudo-terminal).
#include "Calculator.h"
#include "Interactive.h"

#include <benchmark/benchmark.h>

namespace {

void Keystroke(benchmark::State& state, tallyvox::PrimitiveType type, const std::string& line)
{
    tallyvox::Calculator calculator(tallyvox::history::HistoryFile(""));
    calculator.SetType(type);
    std::size_t bytes = 0;
    for (auto _ : state) {
        calculator.SetLine(line, line.size(), tallyvox::Calculator::Edit::Typed);
        const auto rows = tallyvox::cli::LiveView::Rows(calculator.Result(), 80, false, {}, true);
        const std::string frame = tallyvox::cli::LiveView::Frame(rows, 0, 0, 24);
        bytes = frame.size();
        benchmark::DoNotOptimize(frame.data());
        calculator.Clear();
    }
    state.counters["frame_bytes"] = double(bytes);
}

BENCHMARK_CAPTURE(Keystroke, short_i32, tallyvox::PrimitiveType::Int32, std::string("0x7f+1"));
BENCHMARK_CAPTURE(Keystroke, short_f64, tallyvox::PrimitiveType::Float64, std::string("1/3+127"));
BENCHMARK_CAPTURE(Keystroke, notes_i32, tallyvox::PrimitiveType::Int32, std::string("2147483647+1<<32"));
BENCHMARK_CAPTURE(Keystroke, error_u64, tallyvox::PrimitiveType::UInt64, std::string("(1<<63)+"));

} // namespace

BENCHMARK_MAIN();

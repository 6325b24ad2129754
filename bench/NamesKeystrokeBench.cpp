// The keystrokes of a line of ten function calls through the calculator's
// model, as the window and the terminal session make them: each keystroke
// tells the model the new line, which evaluates it. Two kinds of keystroke:
// a line typed character by character at its end, and edits inside a whole
// line, each of which gives one of its calls new arguments. Every round
// draws new arguments, so that no keystroke finds its new call computed by an
// earlier round; the calls a keystroke leaves as they were are the same as
// at the keystroke before, as when a person types. Reports per type, line
// and kind the median, the 99th percentile and the largest time of a
// keystroke. Budget: the 99th percentile under 1 ms.
//
//   names_keystroke_bench [--rounds N] [--type NAME]...
// N rounds per line, default 200; --type chooses the types (default f64,
// f32, i64, i32).
#include "Calculator.h"
#include "PrimitiveTypes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using tallyvox::PrimitiveType;

constexpr double budgetMicroseconds = 1000.0;

// A number drawn from [low, low + span), in six significant digits.
std::string Number(std::mt19937& random, double low, double span)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", low + span * std::uniform_real_distribution<double>(0, 1)(random));
    return text;
}

// The ten calls of a line: call(random, k) is the k-th, its arguments drawn from `random`.
struct Shape {
    const char* name;
    bool isFloat;
    std::string (*call)(std::mt19937& random, int k);
};

// The float functions a line uses most, at ordinary arguments.
std::string TypicalFloat(std::mt19937& r, int k)
{
    switch (k) {
    case 0: return "sqrt(" + Number(r, 1, 100) + ")";
    case 1: return "exp(" + Number(r, -5, 10) + ")";
    case 2: return "sin(" + Number(r, -3, 6) + ")";
    case 3: return "log(" + Number(r, 0.5, 50) + ")";
    case 4: return "pow(" + Number(r, 1, 2) + ", " + Number(r, 0, 4) + ")";
    case 5: return "atan2(" + Number(r, -1, 2) + ", " + Number(r, 0.5, 2) + ")";
    case 6: return "erf(" + Number(r, -2, 4) + ")";
    case 7: return "cbrt(" + Number(r, 1, 99) + ")";
    case 8: return "tanh(" + Number(r, -2, 4) + ")";
    default: return "hypot(" + Number(r, 1, 9) + ", " + Number(r, 1, 9) + ")";
    }
}

// Arguments where exact rounding is known to be slow: erfc far in its tail,
// huge arguments of sin and tan, pow near 1 to a large power, the edges of
// exp's and cosh's range.
std::string SlowFloat(std::mt19937& r, int k)
{
    switch (k) {
    case 0: return "erfc(" + Number(r, 9, 8) + ")";
    case 1: return "erfc(" + Number(r, 5, 4) + ")";
    case 2: return "sin(" + Number(r, 1e200, 1e299) + ")";
    case 3: return "tan(" + Number(r, 1e15, 1e22) + ")";
    case 4: return "pow(1.0000001, " + Number(r, 1e5, 1e6) + ")";
    case 5: return "exp(" + Number(r, -745, 30) + ")";
    case 6: return "cosh(" + Number(r, 700, 10) + ")";
    case 7: return "log1p(" + Number(r, 1e-300, 1e-290) + ")";
    case 8: return "atanh(" + Number(r, 0.9999, 0.0000999) + ")";
    default: return "erfc(" + Number(r, 20, 6) + ")";
    }
}

std::string IntegerCalls(std::mt19937& r, int k)
{
    auto n = [&] { return std::to_string(std::uniform_int_distribution<int>(1, 99999)(r)); };
    switch (k) {
    case 0: return "popcount(" + n() + ")";
    case 1: return "clz(" + n() + ")";
    case 2: return "ctz(" + n() + ")";
    case 3: return "rotl(" + n() + ", " + n() + ")";
    case 4: return "bswap(" + n() + ")";
    case 5: return "abs(-" + n() + ")";
    case 6: return "min(" + n() + ", " + n() + ")";
    case 7: return "max(" + n() + ", " + n() + ")";
    case 8: return "parity(" + n() + ")";
    default: return "__builtin_clzll(" + n() + ")";
    }
}

const Shape shapes[] = {
    {"typical", true, TypicalFloat},
    {"slow", true, SlowFloat},
    {"bits", false, IntegerCalls},
};

constexpr int callsPerLine = 10;

std::string Join(const std::vector<std::string>& calls)
{
    std::string line;
    for (const std::string& call : calls)
        line += (line.empty() ? "" : "+") + call;
    return line;
}

double Percentile(std::vector<double> times, double fraction)
{
    std::sort(times.begin(), times.end());
    const std::size_t index = std::min(times.size() - 1, static_cast<std::size_t>(fraction * times.size()));
    return times[index];
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 200;
    std::vector<PrimitiveType> types;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc) {
            const auto type = tallyvox::PrimitiveTypeFromName(argv[++i]);
            if (!type) {
                std::fprintf(stderr, "unknown type %s\n", argv[i]);
                return 2;
            }
            types.push_back(*type);
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--type NAME]...\n", argv[0]);
            return 2;
        }
    }
    if (types.empty())
        types = {PrimitiveType::Float64, PrimitiveType::Float32, PrimitiveType::Int64, PrimitiveType::Int32};

    std::printf("%-5s %-8s %-7s %6s %10s %10s %10s  %s\n", "type", "line", "kind", "keys", "median_us", "p99_us",
        "max_us", "p99 under 1 ms");
    for (const PrimitiveType type : types) {
        const bool isFloat = tallyvox::InfoOf(type).isFloat;
        for (const Shape& shape : shapes) {
            if (shape.isFloat != isFloat)
                continue;
            // "typed": each round types a new line at its end, character by
            // character; a call is computed once its ")" is typed, the calls
            // before it are the same as at the keystroke before. "edited":
            // each keystroke changes one call of a whole line (the next one
            // in turn) to new arguments, as an edit inside the line does.
            for (const bool typed : {true, false}) {
                tallyvox::Calculator calculator(tallyvox::history::HistoryFile(""));
                calculator.SetType(type);
                std::mt19937 random(20270103);
                std::vector<double> times;
                std::vector<std::string> calls(callsPerLine);
                for (int k = 0; k < callsPerLine; ++k)
                    calls[k] = shape.call(random, k);
                for (int round = 0; round < rounds; ++round) {
                    std::vector<std::string> lines;
                    if (typed) {
                        for (int k = 0; k < callsPerLine; ++k)
                            calls[k] = shape.call(random, k);
                        const std::string line = Join(calls);
                        calculator.Clear();
                        for (std::size_t length = 1; length <= line.size(); ++length)
                            lines.push_back(line.substr(0, length));
                    } else {
                        for (int k = 0; k < callsPerLine; ++k) {
                            calls[k] = shape.call(random, k);
                            lines.push_back(Join(calls));
                        }
                    }
                    for (const std::string& line : lines) {
                        const auto start = Clock::now();
                        calculator.SetLine(line, line.size(), tallyvox::Calculator::Edit::Typed);
                        const auto end = Clock::now();
                        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
                    }
                    // The whole line must evaluate: a typo in a shape would time refusals.
                    if (calculator.Result().status != tallyvox::SolveStatus::Success) {
                        std::fprintf(stderr, "%s does not evaluate in %s\n", lines.back().c_str(),
                            std::string(tallyvox::PrimitiveTypeName(type)).c_str());
                        return 1;
                    }
                }
                const double p99 = Percentile(times, 0.99);
                std::printf("%-5s %-8s %-7s %6zu %10.1f %10.1f %10.1f  %s\n",
                    std::string(tallyvox::PrimitiveTypeName(type)).c_str(), shape.name, typed ? "typed" : "edited",
                    times.size(), Percentile(times, 0.5), p99, *std::max_element(times.begin(), times.end()),
                    p99 < budgetMicroseconds ? "yes" : "NO");
            }
        }
    }
    // The figures are for reading; the smoke run only checks that the lines evaluate.
    return 0;
}

// The keystrokes of a line of ten function calls, typed character by
// character through the calculator's model as the window and the terminal
// session do: each keystroke tells the model the longer line, which
// evaluates it. Each round types the line anew with arguments of its own
// (drawn from the round's number), so that no keystroke finds its calls
// already computed by an earlier round; within a round, the calls already
// typed are the same from keystroke to keystroke, as when a person types.
// Reports per type and line the median, the 99th percentile and the largest
// time of a keystroke. Budget: the 99th percentile under 1 ms.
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

struct Shape {
    const char* name;
    bool isFloat;
    // The line of a round, its arguments drawn from `random`.
    std::string (*line)(std::mt19937& random);
};

// The float functions a line uses most, at ordinary arguments.
std::string TypicalFloat(std::mt19937& r)
{
    return "sqrt(" + Number(r, 1, 100) + ")+exp(" + Number(r, -5, 10) + ")*sin(" + Number(r, -3, 6) + ")-log("
        + Number(r, 0.5, 50) + ")+pow(" + Number(r, 1, 2) + ", " + Number(r, 0, 4) + ")+atan2(" + Number(r, -1, 2)
        + ", " + Number(r, 0.5, 2) + ")+erf(" + Number(r, -2, 4) + ")+cbrt(" + Number(r, 1, 99) + ")+tanh("
        + Number(r, -2, 4) + ")+hypot(" + Number(r, 1, 9) + ", " + Number(r, 1, 9) + ")";
}

// Arguments where exact rounding is known to be slow: erfc far in its tail,
// huge arguments of sin and tan, pow near 1 to a large power, the edges of
// exp's and cosh's range.
std::string SlowFloat(std::mt19937& r)
{
    return "erfc(" + Number(r, 9, 8) + ")+erfc(" + Number(r, 5, 4) + ")+sin(" + Number(r, 1e200, 1e299) + ")+tan("
        + Number(r, 1e15, 1e22) + ")+pow(1.0000001, " + Number(r, 1e5, 1e6) + ")+exp(" + Number(r, -745, 30)
        + ")+cosh(" + Number(r, 700, 10) + ")+log1p(" + Number(r, 1e-300, 1e-290) + ")+atanh("
        + Number(r, 0.9999, 0.0000999) + ")+erfc(" + Number(r, 20, 6) + ")";
}

std::string IntegerCalls(std::mt19937& r)
{
    auto n = [&] { return std::to_string(std::uniform_int_distribution<int>(1, 99999)(r)); };
    return "popcount(" + n() + ")+clz(" + n() + ")*ctz(" + n() + ")-rotl(" + n() + ", " + n() + ")^bswap(" + n()
        + ")+abs(-" + n() + ")+min(" + n() + ", " + n() + ")+max(" + n() + ", " + n() + ")+parity(" + n()
        + ")+__builtin_clzll(" + n() + ")";
}

const Shape shapes[] = {
    {"typical", true, TypicalFloat},
    {"slow", true, SlowFloat},
    {"bits", false, IntegerCalls},
};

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

    std::printf("%-5s %-8s %6s %10s %10s %10s  %s\n", "type", "line", "keys", "median_us", "p99_us", "max_us",
        "p99 under 1 ms");
    for (const PrimitiveType type : types) {
        const bool isFloat = tallyvox::InfoOf(type).isFloat;
        for (const Shape& shape : shapes) {
            if (shape.isFloat != isFloat)
                continue;
            tallyvox::Calculator calculator(tallyvox::history::HistoryFile(""));
            calculator.SetType(type);
            std::mt19937 random(20270103);
            std::vector<double> times;
            for (int round = 0; round < rounds; ++round) {
                const std::string line = shape.line(random);
                calculator.Clear();
                for (std::size_t length = 1; length <= line.size(); ++length) {
                    const auto start = Clock::now();
                    calculator.SetLine(line.substr(0, length), length, tallyvox::Calculator::Edit::Typed);
                    const auto end = Clock::now();
                    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
                }
                // The whole line must evaluate: a typo in a shape would time refusals.
                if (calculator.Result().status != tallyvox::SolveStatus::Success) {
                    std::fprintf(stderr, "%s does not evaluate in %s\n", line.c_str(),
                        std::string(tallyvox::PrimitiveTypeName(type)).c_str());
                    return 1;
                }
            }
            const double p99 = Percentile(times, 0.99);
            std::printf("%-5s %-8s %6zu %10.1f %10.1f %10.1f  %s\n",
                std::string(tallyvox::PrimitiveTypeName(type)).c_str(), shape.name, times.size(),
                Percentile(times, 0.5), p99, *std::max_element(times.begin(), times.end()),
                p99 < budgetMicroseconds ? "yes" : "NO");
        }
    }
    // The figures are for reading; the smoke run only checks that the lines evaluate.
    return 0;
}

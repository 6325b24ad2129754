// The engine alone on the lines of a file: every line is read into memory
// first, then evaluated (Solve plus the five texts) and timed, with no
// input or output in the timed part.
//
//   line_throughput FILE [TYPE]
//
// Prints one line: lines=N cpu_s=S wall_s=S (CPU and real time of the loop).
#include "Evaluation.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: line_throughput FILE [TYPE]\n";
        return 2;
    }
    const auto type = tallyvox::PrimitiveTypeFromName(argc > 2 ? argv[2] : "i32");
    if (!type) {
        std::cerr << "line_throughput: unknown type " << argv[2] << '\n';
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    if (lines.empty()) {
        std::cerr << "line_throughput: no lines in " << argv[1] << '\n';
        return 2;
    }

    tallyvox::EquationSolver solver;
    std::size_t textBytes = 0; // keeps the results in use
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (const std::string& line : lines) {
        const tallyvox::Evaluation result = tallyvox::EvaluateEquation(solver, *type, line);
        textBytes += result.texts[tallyvox::binaryView].size() + result.remainder.size();
    }
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("lines=%zu cpu_s=%.6f wall_s=%.6f text_bytes=%zu\n", lines.size(), cpu, wall, textBytes);
    return 0;
}

// Evaluates one line shape in one type a given number of times, for counting
// instructions under callgrind:
//   evaluation_count SHAPE TYPE [COUNT]     e.g. evaluation_count Nested500 i32 100
// The first evaluation builds the grammar's rule set; callgrind_counts.sh
// subtracts a one-evaluation run to get the cost of each further evaluation.
#include "Lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    using namespace tallyvox;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s SHAPE TYPE [COUNT]\n", argv[0]);
        return 2;
    }
    const bench::Shape* shape = nullptr;
    for (const auto& candidate : bench::shapes)
        if (std::strcmp(candidate.name, argv[1]) == 0)
            shape = &candidate;
    const auto type = PrimitiveTypeFromName(argv[2]);
    const long count = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    if (shape == nullptr || !type || count < 1) {
        std::fprintf(stderr, "unknown shape or type, or a count below 1\n");
        return 2;
    }
    const std::string line = shape->make(*type);
    EquationSolver solver;
    std::size_t total = 0;
    for (long i = 0; i < count; ++i)
        total += EvaluateEquation(solver, *type, line).texts[tallyvox::binaryView].size();
    // Printing the total keeps the evaluations from being optimised away.
    std::printf("%s/%s: %zu characters, %ld evaluations, %zu binary characters\n", shape->name,
        std::string(PrimitiveTypeName(*type)).c_str(), line.size(), count, total);
    return 0;
}

// Small helpers shared by the engine tests.
#ifndef TALLYVOX_TESTS_SOLVEHELPERS_H
#define TALLYVOX_TESTS_SOLVEHELPERS_H

#include "EquationSolver.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace tallyvox::test {

// What one Solve call produced: the value when it succeeded, the remainder and status always.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::string remainder;
    SolveStatus status;
    bool resultWritten;
};

// Solves `line` in T with a result variable preset to `sentinel`, so that a
// write on failure would be seen.
template <typename T>
Outcome<T> SolveIn(EquationSolver& solver, const std::string& line, T sentinel = T(99))
{
    T result = sentinel;
    Outcome<T> outcome;
    outcome.remainder = solver.Solve(line, result);
    outcome.status = solver.LastStatus();
    outcome.resultWritten = !(result == sentinel) || outcome.status == SolveStatus::Success;
    if (outcome.status == SolveStatus::Success)
        outcome.value = result;
    return outcome;
}

// The IEEE 754 bit pattern of a float or a double.
inline std::uint32_t BitPattern(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::uint64_t BitPattern(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace tallyvox::test

#endif

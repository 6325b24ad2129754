// The Solve overloads of the 16- and 8-bit integer grammars.
#include "SolveWith.h"

namespace tallyvox {

// SolveWith assigns `result` only on success; after any failure the caller's old value stays.
std::string EquationSolver::Solve(std::string equation, short& result)
{
    return SolveWith(m_shortCalculator, equation, result);
}

// Plain char is the evaluation type of Int8, so "7" stores the number 7, not the character '7'.
std::string EquationSolver::Solve(std::string equation, char& result)
{
    return SolveWith(m_charCalculator, equation, result);
}

std::string EquationSolver::Solve(std::string equation, unsigned short& result)
{
    return SolveWith(m_uShortCalculator, equation, result);
}

std::string EquationSolver::Solve(std::string equation, unsigned char& result)
{
    return SolveWith(m_uCharCalculator, equation, result);
}

} // namespace tallyvox

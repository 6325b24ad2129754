// The Solve overloads of the 64-bit integer grammars.
#include "SolveWith.h"

namespace tallyvox {

std::string EquationSolver::Solve(std::string equation, long long& result)
{
    return SolveWith(m_longLongCalculator, equation, result);
}

std::string EquationSolver::Solve(std::string equation, unsigned long long& result)
{
    return SolveWith(m_uLongLongCalculator, equation, result);
}

} // namespace tallyvox

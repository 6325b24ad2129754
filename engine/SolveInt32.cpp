// The Solve overloads of the 32-bit integer grammars.
#include "SolveWith.h"

namespace tallyvox {

std::string EquationSolver::Solve(std::string equation, int& result)
{
    return SolveWith(m_intCalculator, equation, result);
}

std::string EquationSolver::Solve(std::string equation, unsigned int& result)
{
    return SolveWith(m_uIntCalculator, equation, result);
}

} // namespace tallyvox

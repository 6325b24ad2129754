// The Solve overloads of the two floating-point grammars.
#include "SolveWith.h"

namespace tallyvox {

std::string EquationSolver::Solve(std::string equation, float& result)
{
    return SolveWith(m_floatCalculator, equation, result);
}

std::string EquationSolver::Solve(std::string equation, double& result)
{
    return SolveWith(m_doubleCalculator, equation, result);
}

} // namespace tallyvox

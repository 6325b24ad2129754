#include "EquationSolver.h"

namespace tallyvox {

EquationSolver::EquationSolver() : m_parseInfo() {}

EquationSolver::~EquationSolver() = default;

} // namespace tallyvox

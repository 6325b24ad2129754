/*
 * Points the ten calculators at one shared name scope and keeps the earlier answers in it.
 */
#include "EquationSolver.h"

#include "Names.h"

namespace tallyvox {

EquationSolver::EquationSolver() : m_parseInfo()
{
    // These addresses lie inside this solver, so a memberwise copy would keep using the source's
    // names.
    m_floatCalculator.m_names = &m_names;
    m_doubleCalculator.m_names = &m_names;
    m_intCalculator.m_names = &m_names;
    m_shortCalculator.m_names = &m_names;
    m_charCalculator.m_names = &m_names;
    m_uIntCalculator.m_names = &m_names;
    m_uShortCalculator.m_names = &m_names;
    m_uCharCalculator.m_names = &m_names;
    m_longLongCalculator.m_names = &m_names;
    m_uLongLongCalculator.m_names = &m_names;
}

EquationSolver::~EquationSolver() = default;

void EquationSolver::KeepAnswer(Answer answer)
{
    std::vector<Answer>& answers = m_names.answers;
    // The newest goes first, so the resize drops the oldest.
    answers.insert(answers.begin(), answer);
    if (answers.size() > maxNamedAnswers)
        answers.resize(maxNamedAnswers);
}

} // namespace tallyvox

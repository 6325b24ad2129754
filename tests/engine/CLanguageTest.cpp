// C's order of evaluation across lines: an operand that is parsed but not
// evaluated leaves the solver as it was. The values of C's forms are cases in
// tests/cases/c-forms.cases.
#include "SolveHelpers.h"

#include <gtest/gtest.h>

namespace tallyvox::test {
namespace {

// An operand parsed without being evaluated is counted while it is parsed;
// one that fails to parse must be counted off again, or a later division by
// zero would go unnoticed.
TEST(UnevaluatedOperands, ThatFailToParseLeaveLaterDivisionsEvaluated)
{
    EquationSolver solver;
    for (const char* failing : {"0&&(1", "0 && x", "1||(", "1 || ", "0 ? (1/0 : 2", "0 ? 1/0", "1 ? 2 : (1/0",
             "1 ? 2 :", "0 && 0 ? 1 : (", "1 || (0 && (1 ? (", "0?0?0:(:"}) {
        SCOPED_TRACE(failing);
        EXPECT_EQ(SolveIn<int>(solver, failing).status, SolveStatus::SyntaxError);
        EXPECT_EQ(SolveIn<int>(solver, "1/0").status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<int>(solver, "0 && 1 || 2/0").status, SolveStatus::DivisionByZero);
        EXPECT_EQ(SolveIn<unsigned long long>(solver, failing).status, SolveStatus::SyntaxError);
        EXPECT_EQ(SolveIn<unsigned long long>(solver, "5%0").status, SolveStatus::DivisionByZero);
    }
}

} // namespace
} // namespace tallyvox::test

// The notes of an evaluation as the engine gives them to every front end:
// positions in characters, in the order of the line, kept only for a line
// that evaluated, and the floating-point exceptions of the math functions.
#include "Evaluation.h"
#include "Notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyvox::test {
namespace {

// "kind@at+length" of each note, in order.
std::vector<std::string> Summary(const Evaluation& evaluation)
{
    std::vector<std::string> summary;
    for (const Note& note : evaluation.notes)
        summary.push_back(std::string(JsonCodeOf(note.kind)) + "@" + std::to_string(note.at) + "+"
            + std::to_string(note.length));
    return summary;
}

TEST(Notes, PositionsCountCharactersAndFollowTheLine)
{
    EquationSolver solver;
    // The comment's "é" is two bytes and one character; the notes are
    // recorded in the order of evaluation (the "+" first, then the octal
    // literal, then the "*") and given in the order of the line.
    const Evaluation evaluation = EvaluateEquation(solver, PrimitiveType::Int32, "/* é */ (2147483647+1)*0755 << 40");
    ASSERT_EQ(evaluation.status, SolveStatus::Success);
    EXPECT_EQ(Summary(evaluation),
        (std::vector<std::string>{"undefined@19+1", "undefined@22+1", "octal@23+4", "undefined@28+2"}));
    EXPECT_EQ(evaluation.texts[intView], "0");
}

TEST(Notes, AreKeptOnlyForALineThatEvaluated)
{
    EquationSolver solver;
    const PrimitiveType i32 = PrimitiveType::Int32;
    EXPECT_EQ(EvaluateEquation(solver, i32, "2147483647+1").notes.size(), 1u);
    // A note recorded before the parse failed, or before a division by zero, is dropped.
    EXPECT_TRUE(EvaluateEquation(solver, i32, "2147483647+1+").notes.empty());
    EXPECT_TRUE(EvaluateEquation(solver, i32, "(2147483647+1)/0").notes.empty());
    EXPECT_EQ(EvaluateEquation(solver, i32, "2147483647+1").notes.size(), 1u);
    EXPECT_TRUE(EvaluateEquation(solver, i32, std::string(maxEquationLength + 1, '1')).notes.empty());
    EXPECT_EQ(EvaluateEquation(solver, i32, "2147483647+1").notes.size(), 1u);
    EXPECT_TRUE(EvaluateEquation(solver, i32, "1+1").notes.empty());
    EXPECT_TRUE(solver.LastNotes().empty());
}

// The math functions' exceptions, as glibc raises them (fetestexcept around
// each call in gcc-compiled C) where it follows IEEE 754: underflow only for
// a tiny result that is inexact. glibc's pow and exp2 also raise underflow
// for an exact subnormal result (pow(2, -1074)), which IEEE 754 does not.
struct FunctionCase {
    PrimitiveType type;
    const char* line;
    const char* kinds; // the notes' kinds, space-separated
};

class FunctionExceptions : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(FunctionExceptions, AreThoseOfTheCLibrary)
{
    const FunctionCase& c = GetParam();
    EquationSolver solver;
    const Evaluation evaluation = EvaluateEquation(solver, c.type, c.line);
    ASSERT_EQ(evaluation.status, SolveStatus::Success) << c.line;
    std::string kinds;
    for (const Note& note : evaluation.notes)
        kinds += (kinds.empty() ? "" : " ") + std::string(JsonCodeOf(note.kind));
    EXPECT_EQ(kinds, c.kinds) << c.line;
}

constexpr PrimitiveType f64 = PrimitiveType::Float64;
constexpr PrimitiveType f32 = PrimitiveType::Float32;

INSTANTIATE_TEST_SUITE_P(Engine, FunctionExceptions,
    ::testing::Values(FunctionCase{f64, "ldexp(1, -1074)", ""}, FunctionCase{f64, "ldexp(3, -1075)", "underflow"},
        FunctionCase{f64, "nextafter(0, 1)", "underflow"}, FunctionCase{f64, "nextafter(0x1p-1074, 0)", "underflow"},
        FunctionCase{f64, "fma(0x1p-1074, 0.5, 0)", "underflow"}, FunctionCase{f64, "pow(2, -1074)", ""},
        FunctionCase{f64, "exp(-1000)", "underflow"}, FunctionCase{f64, "sin(0)", ""},
        FunctionCase{f64, "sin(0x1p-1074)", "underflow"}, FunctionCase{f64, "hypot(0x1p-1074, 0x1p-1074)", "underflow"},
        FunctionCase{f64, "cbrt(0x1p-1074)", ""}, FunctionCase{f64, "erfc(30)", "underflow"},
        FunctionCase{f64, "log(0)", "divide-by-zero"}, FunctionCase{f64, "pow(0, -1)", "divide-by-zero"},
        FunctionCase{f64, "log1p(-1)", "divide-by-zero"}, FunctionCase{f64, "atanh(1)", "divide-by-zero"},
        FunctionCase{f64, "logb(0)", "divide-by-zero"}, FunctionCase{f64, "exp(1000)", "overflow"},
        FunctionCase{f64, "scalbn(1, 2000)", "overflow"}, FunctionCase{f64, "sqrt(-1)", "invalid"},
        FunctionCase{f64, "fmod(1, 0)", "invalid"}, FunctionCase{f64, "fmin(0, 1)", ""},
        // The f spellings convert their arguments to float first.
        FunctionCase{f64, "sqrtf(1e300)", "overflow"}, FunctionCase{f32, "expf(100)", "overflow"},
        FunctionCase{f32, "sinf(0x1p-149)", "underflow"},
        // A NaN argument passes through quietly; an infinity is no overflow.
        FunctionCase{f64, "sqrt(0.0/0.0)", "invalid"}, FunctionCase{f64, "exp(1e308*10)", "overflow"}));

} // namespace
} // namespace tallyvox::test

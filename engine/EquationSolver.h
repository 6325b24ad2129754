// Parses and evaluates one line in one of the ten primitive types.
#ifndef TALLYVOX_ENGINE_EQUATIONSOLVER_H
#define TALLYVOX_ENGINE_EQUATIONSOLVER_H

#include "CharacterCount.h"
#include "Closures.h"
#include "FloatCalculator.h"
#include "IntCalculator.h"
#include "NameScope.h"

#include <boost/spirit/include/classic_core.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvox {

// The longest line the calculator accepts, in characters as
// CountCharacters counts them (UTF-8; a byte outside a well-formed sequence is
// one character). Each nesting level of a line takes stack space in the parse,
// so Solve refuses longer lines instead of parsing them. The grammars read
// only ASCII bytes, each of which is one character, so a line within the limit
// has at most this many bytes that can be parsed, and no deeper nesting.
constexpr std::size_t maxEquationLength = 500;

// Whether a line of `characters` characters is refused: the one test of the
// limit, for every front end that refuses a line before it is evaluated.
constexpr bool TooLongToEvaluate(std::size_t characters)
{
    return characters > maxEquationLength;
}

// How the last call of Solve ended.
enum class SolveStatus {
    Success,        // the whole line parsed; the result was written
    SyntaxError,    // the line did not parse; the remainder says where it stopped (it may be empty)
    DivisionByZero, // the line parsed, but an integer division or remainder by zero was computed
    TooLong,        // the line has more than maxEquationLength characters and was not parsed
};

// How the programs name a failure: the text the window and the command-line
// tool show (of TooLong the start of the refusal, texts::EquationTooLong) and
// the "error" code of the tool's JSON output.
struct FailureTexts {
    SolveStatus status;
    std::string_view text;
    std::string_view jsonCode;
};
inline constexpr FailureTexts failureTexts[] = {
    {SolveStatus::SyntaxError, "Equation Error at:", "syntax"},
    {SolveStatus::DivisionByZero, "Division by zero", "division by zero"},
    {SolveStatus::TooLong, "Equation too long", "too long"},
};

// The texts of a failure; of Success, empty texts.
constexpr FailureTexts TextsOf(SolveStatus status)
{
    for (const FailureTexts& texts : failureTexts)
        if (texts.status == status)
            return texts;
    return {status, {}, {}};
}

class EquationSolver {
public:
    EquationSolver();
    ~EquationSolver();
    EquationSolver(const EquationSolver&) = delete;
    EquationSolver& operator=(const EquationSolver&) = delete;

    // Each overload parses `equation` up to its first NUL character with the
    // grammar of its type. On success it writes `result` and returns the empty
    // string. Otherwise `result` is left untouched and the return value is the
    // rest of the line from where parsing stopped, which is empty when parsing
    // stopped at the very end of the line; LastStatus() tells the cases apart.
    // A line of more than maxEquationLength characters is not parsed at all: the return
    // value is the whole line and LastStatus() is TooLong.
    std::string Solve(std::string equation, float& result);
    std::string Solve(std::string equation, int& result);
    std::string Solve(std::string equation, short& result);
    std::string Solve(std::string equation, char& result);
    std::string Solve(std::string equation, unsigned int& result);
    std::string Solve(std::string equation, unsigned short& result);
    std::string Solve(std::string equation, unsigned char& result);
    std::string Solve(std::string equation, long long& result);
    std::string Solve(std::string equation, unsigned long long& result);
    std::string Solve(std::string equation, double& result);

    SolveStatus LastStatus() const { return m_lastStatus; }
    // Why the last call refused its line, where a reason is known (a name or
    // a literal that has no value in the type); after Success nothing.
    const Diagnosis& LastDiagnosis() const { return m_lastDiagnosis; }
    // The notes of the last call that succeeded (Notes.h), in the order of
    // the line; after any other outcome none.
    const Notes& LastNotes() const { return m_names.notes; }

    // The answers that ans, ans2 ... name in the lines to come, newest first.
    const std::vector<Answer>& Answers() const { return m_names.answers; }
    // Makes `answer` the newest (ans); the others move one down (ans2 ...),
    // the oldest beyond ans9 is dropped.
    void KeepAnswer(Answer answer);

private:
    template <typename GrammarT, typename T>
    std::string SolveWith(GrammarT const& grammar, std::string const& equation, T& result);

    FloatCalculator<boost::spirit::classic::closure_context<FloatCalcClosure>> m_floatCalculator;
    FloatCalculator<boost::spirit::classic::closure_context<DoubleCalcClosure>> m_doubleCalculator;
    IntCalculator<boost::spirit::classic::closure_context<IntCalcClosure>> m_intCalculator;
    IntCalculator<boost::spirit::classic::closure_context<ShortCalcClosure>> m_shortCalculator;
    IntCalculator<boost::spirit::classic::closure_context<CharCalcClosure>> m_charCalculator;
    IntCalculator<boost::spirit::classic::closure_context<uIntCalcClosure>> m_uIntCalculator;
    IntCalculator<boost::spirit::classic::closure_context<uShortCalcClosure>> m_uShortCalculator;
    IntCalculator<boost::spirit::classic::closure_context<uCharCalcClosure>> m_uCharCalculator;
    IntCalculator<boost::spirit::classic::closure_context<LongLongCalcClosure>> m_longLongCalculator;
    IntCalculator<boost::spirit::classic::closure_context<uLongLongCalcClosure>> m_uLongLongCalculator;
    boost::spirit::classic::parse_info<char const*> m_parseInfo;
    SolveStatus m_lastStatus = SolveStatus::SyntaxError;
    NameScope m_names;
    Diagnosis m_lastDiagnosis;
};

} // namespace tallyvox

#endif

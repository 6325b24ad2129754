// Evaluates a line in a primitive type and builds the five result
// texts, exactly as both the window and the command-line tool show them.
#ifndef TALLYVOX_ENGINE_EVALUATION_H
#define TALLYVOX_ENGINE_EVALUATION_H

#include "EquationSolver.h"
#include "Notes.h"
#include "PrimitiveTypes.h"
#include "Views.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tallyvox {

// Texts that the window shows in the five result fields.
namespace texts {
inline constexpr const char* hexCaption = views[hexView].caption;
inline constexpr const char* intCaption = views[intView].caption;
inline constexpr const char* floatCaption = views[floatView].caption;
inline constexpr const char* uintCaption = views[uintView].caption;
inline constexpr const char* binaryCaption = views[binaryView].caption;
inline constexpr const char* equationError = TextsOf(SolveStatus::SyntaxError).text.data();
inline constexpr const char* divisionByZero = TextsOf(SolveStatus::DivisionByZero).text.data();
// What stands in front of a refusal's reason (ReasonText) where it is shown as a line of its own.
inline constexpr const char* reasonLabel = "Reason: ";
// The refusal of a line of `length` characters, longer than maxEquationLength.
std::string EquationTooLong(std::size_t length);
} // namespace texts

struct Evaluation {
    SolveStatus status = SolveStatus::SyntaxError;
    std::string remainder; // where parsing stopped, for a syntax error
    // Why a syntax error's line was refused, where a reason is known
    // (ReasonText gives its text); otherwise Reason::None.
    Diagnosis diagnosis;
    // On success, where C would not give this value or would say a word
    // (Notes.h), in the order of the line; otherwise empty.
    Notes notes;
    // On success the five views of the value. On a syntax error the Int text
    // is "Equation Error at:" and the Binary text the remainder; on division
    // by zero the Int text is "Division by zero", and for a line that is too
    // long the refusal texts::EquationTooLong. The other texts are empty.
    ResultTexts texts;
    // The type evaluated in.
    PrimitiveType type = defaultPrimitiveType;
    // On success the value's bit pattern at the type's width (for a float its
    // IEEE 754 pattern), in the low bits; otherwise 0.
    std::uint64_t bits = 0;
    // On success the value the Float text shows, and whether it stands for
    // a double (a 64-bit type) or a float.
    double floatValue = 0;
    bool floatValueIsDouble = false;
    // On success the bit pattern of the Hex, Int and uInt views' integer
    // (see ViewValue); otherwise 0.
    std::uint64_t integerBits = 0;

    // The value as the views' formatters read it.
    ViewValue Value() const { return ViewValue{type, bits, integerBits, floatValue, floatValueIsDouble}; }
};

// The value whose texts of the views kept in history are `kept` in `type`
// (a history entry's): its bit pattern read from the Binary text, and every
// kept text that value's. The views not kept are derived from it. Nothing
// for texts that are not one value's.
std::optional<ViewValue> ValueOfKeptTexts(PrimitiveType type, const ResultTexts& kept);

// On success the value of the Float text in exponent form, with the fewest
// digits that read back as the same value ("-3.3333333333333335e+299"): what
// a display too narrow for the whole Float text shows instead. Computed on
// request, as only such a display needs it.
std::string FloatExponentText(const Evaluation& evaluation);

// Evaluates in the primitive type whose C types are `Types` (a
// PrimitiveCTypes of the type table).
template <typename Types>
Evaluation EvaluateEquation(EquationSolver& solver, const std::string& equation);

Evaluation EvaluateEquation(EquationSolver& solver, PrimitiveType type, const std::string& equation);

} // namespace tallyvox

#endif

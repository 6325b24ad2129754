// Why a line was refused: the reasons given beside the failure texts
// ("Equation Error at:"), in the window and in both forms of the
// command-line tool's output. One row per reason; the texts are built here
// and nowhere else.
#ifndef TALLYVOX_ENGINE_REASONS_H
#define TALLYVOX_ENGINE_REASONS_H

#include "PrimitiveTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvox {

enum class Reason : unsigned char {
    None,
    UnknownName,      // a name the table does not know
    WrongArity,       // a function called with another number of arguments
    NotCalled,        // a function's name without its arguments
    FloatName,        // a float function, a float macro or a float answer in an integer type
    IntegerFunction,  // an integer function in a float type
    FloatLiteral,     // a float literal in an integer type
    LiteralTooLarge,  // an integer literal beyond the type's literal width
    NoAnswer,         // ans before any answer, or ansN beyond the answers there are
    NotATypeName,     // sizeof of something that names no C type
};

struct ReasonInfo {
    Reason reason;
    std::string_view jsonCode; // the "reason" code of the tool's JSON output
};
inline constexpr ReasonInfo reasons[] = {
    {Reason::None, ""},
    {Reason::UnknownName, "unknown name"},
    {Reason::WrongArity, "wrong number of arguments"},
    {Reason::NotCalled, "not called"},
    {Reason::FloatName, "float name in integer type"},
    {Reason::IntegerFunction, "integer function in float type"},
    {Reason::FloatLiteral, "float literal in integer type"},
    {Reason::LiteralTooLarge, "literal too large"},
    {Reason::NoAnswer, "no answer"},
    {Reason::NotATypeName, "not a type name"},
};

constexpr std::string_view JsonCodeOf(Reason reason)
{
    for (const ReasonInfo& info : reasons)
        if (info.reason == reason)
            return info.jsonCode;
    return {};
}

// Why one line was refused, with what the text needs: the name or literal
// concerned and its position in the line (in bytes), the arity of a call.
struct Diagnosis {
    Reason reason = Reason::None;
    std::size_t position = 0;
    std::string name;     // the name or the literal's text
    unsigned expected = 0; // WrongArity: the function's arity; NoAnswer: the answers there are
    unsigned given = 0;    // WrongArity: the arguments written; NoAnswer: the answer named (1 for ans)
    PrimitiveType type = defaultPrimitiveType; // the type the line was evaluated in
    std::optional<PrimitiveType> answerType;    // FloatName of an answer: the answer's type

    Diagnosis() = default;
    explicit Diagnosis(Reason why) : reason(why) {}
    explicit operator bool() const { return reason != Reason::None; }
};

// The reason's one-line text: "unknown name 'sqr'; did you mean sqrt?".
std::string ReasonText(const Diagnosis& diagnosis);

// Why a literal that starts at `at` is refused in `type`: a float literal
// in an integer type, or an integer literal beyond the type's literal width
// (32 bits, 64 in the 64-bit and float types). None for any other text.
Diagnosis DiagnoseLiteral(char const* line, char const* at, char const* last, PrimitiveType type);

// The reason of a syntax error that stopped at `stop`, when it stopped
// inside such a literal ("1.5" in an integer type stops at ".5").
Diagnosis DiagnoseStop(char const* line, char const* stop, char const* last, PrimitiveType type);

} // namespace tallyvox

#endif

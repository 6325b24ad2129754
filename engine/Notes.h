// Notes on a line that evaluated: where C itself would not give the answer
// shown, or would give it only with a word said. The value is never changed
// by a note; a note tells what happened, at which operator, literal or name,
// and why it matters in C.
#ifndef TALLYVOX_ENGINE_NOTES_H
#define TALLYVOX_ENGINE_NOTES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvox {

enum class NoteKind : unsigned char {
    Undefined,             // undefined behaviour in C (signed overflow, a shift count out of range, ...)
    Wrapped,               // defined in C: an unsigned result, or a value converted to an unsigned type, wrapped
    ImplementationDefined, // a value converted to a signed type it does not fit (gcc keeps the low bits)
    Overflow,              // the floating-point exceptions the line raises in the chosen float type
    Underflow,
    DivideByZero,
    Invalid,
    Octal,                 // a literal with a leading zero, which C reads as octal (or refuses)
};

struct NoteKindInfo {
    NoteKind kind;
    std::string_view jsonCode; // the "kind" of the tool's JSON output
};
inline constexpr NoteKindInfo noteKinds[] = {
    {NoteKind::Undefined, "undefined"},
    {NoteKind::Wrapped, "wrapped"},
    {NoteKind::ImplementationDefined, "implementation-defined"},
    {NoteKind::Overflow, "overflow"},
    {NoteKind::Underflow, "underflow"},
    {NoteKind::DivideByZero, "divide-by-zero"},
    {NoteKind::Invalid, "invalid"},
    {NoteKind::Octal, "octal"},
};

constexpr std::string_view JsonCodeOf(NoteKind kind)
{
    for (const NoteKindInfo& info : noteKinds)
        if (info.kind == kind)
            return info.jsonCode;
    return {};
}

struct Note {
    NoteKind kind = NoteKind::Undefined;
    // Where the operator, literal or name the note is about starts, in
    // characters from the line's start (as CountCharacters counts them), and
    // how many characters it has.
    std::size_t at = 0;
    std::size_t length = 0;
    // One line: "undefined in C: signed overflow at `+`; shown wrapped".
    std::string text;
    bool operator==(const Note& other) const
    {
        return kind == other.kind && at == other.at && length == other.length && text == other.text;
    }
};

using Notes = std::vector<Note>;

namespace texts {
// What stands in front of a note where it is shown as a line of its own.
inline constexpr const char* noteLabel = "Note: ";
} // namespace texts

} // namespace tallyvox

#endif

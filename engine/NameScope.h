// What the grammars read names in during one parse: the answers a line may
// name, and the first reason a name or literal was refused.
#ifndef TALLYVOX_ENGINE_NAMESCOPE_H
#define TALLYVOX_ENGINE_NAMESCOPE_H

#include "Notes.h"
#include "PrimitiveTypes.h"
#include "Reasons.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tallyvox {

// An answer: a value that evaluated, in the type it evaluated in (its bit
// pattern at the type's width, a float's IEEE 754 pattern).
struct Answer {
    PrimitiveType type = defaultPrimitiveType;
    std::uint64_t bits = 0;
    bool operator==(const Answer& other) const { return type == other.type && bits == other.bits; }
};

struct NameScope {
    // Newest first: ans, ans2, ...
    std::vector<Answer> answers;
    // The start of the line being parsed, for the positions of diagnoses.
    char const* line = nullptr;
    // The first refusal of the parse; None before it.
    Diagnosis diagnosis;
    // The notes of the parse, as the operators, literals and names that C
    // evaluates record them; during the parse their positions and lengths
    // are in bytes (the solver counts them in characters at the end).
    Notes notes;
    // The number of operands that C would not evaluate around the current
    // position (see Actions.h): nothing there is computed or noted. Every rule
    // that counts one in counts it out again, so it is 0 between parses.
    unsigned unevaluated = 0;
    // The byte positions of the operators whose right operand is being
    // parsed, innermost last (see OperatorAt in NoteRecording.h).
    std::vector<std::size_t> operators;

    bool Evaluated() const { return unevaluated == 0; }
    // Keeps a note about the `length` bytes at `position`, once.
    void Note(NoteKind kind, std::size_t position, std::size_t length, std::string text)
    {
        for (const tallyvox::Note& kept : notes)
            if (kept.kind == kind && kept.at == position && kept.text == text)
                return;
        notes.push_back(tallyvox::Note{kind, position, length, std::move(text)});
    }

    void Refuse(Diagnosis refusal)
    {
        if (!diagnosis)
            diagnosis = std::move(refusal);
    }
};

} // namespace tallyvox

#endif

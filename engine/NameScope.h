// What the grammars read names in during one parse: the answers a line may
// name, and the first reason a name or literal was refused.
#ifndef TALLYVOX_ENGINE_NAMESCOPE_H
#define TALLYVOX_ENGINE_NAMESCOPE_H

#include "Notes.h"
#include "PrimitiveTypes.h"
#include "Reasons.h"

#include <cstdint>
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
    // evaluates record them.
    Notes notes;

    void Refuse(Diagnosis refusal)
    {
        if (!diagnosis)
            diagnosis = std::move(refusal);
    }
};

} // namespace tallyvox

#endif

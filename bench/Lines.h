// The equation lines that the performance measurements evaluate: a short
// typical line and the 500-character shapes that cost most.
#ifndef TALLYVOX_BENCH_LINES_H
#define TALLYVOX_BENCH_LINES_H

#include "Evaluation.h"

#include <array>
#include <string>

namespace tallyvox::bench {

inline std::string Repeat(const std::string& unit, const std::string& separator, std::size_t length)
{
    std::string line = unit;
    while (line.size() + separator.size() + unit.size() <= length)
        line += separator + unit;
    return line;
}

inline bool IsFloat(PrimitiveType type)
{
    return InfoOf(type).kind == "Float";
}

inline std::string ShortLine(PrimitiveType type)
{
    return IsFloat(type) ? "(((3*2)*63+5)/5)<2" : "(((3<<2)*0x3F+0b101)%5)<2";
}

// Every operator level of the type's grammar, chained to 500 characters.
inline std::string FlatLine(PrimitiveType type)
{
    const std::string unit = IsFloat(type) ? "1+2*3-4/5<2<=3>4>=5==1!=0&&1||0"
                                                            : "1+2*3-4/5%6<<1>>1&7|8^9==1!=0<2<=3>4>=5&&1||0";
    return Repeat(unit, "+", maxEquationLength);
}

// The deepest nesting that 500 characters allow.
inline std::string NestedLine(PrimitiveType)
{
    const std::size_t depth = (maxEquationLength - 1) / 2;
    return std::string(depth, '(') + "1" + std::string(depth, ')');
}

inline std::string FailAtStartLine(PrimitiveType)
{
    return ")" + Repeat("1", "+", maxEquationLength - 1);
}

inline std::string FailAtEndLine(PrimitiveType)
{
    return Repeat("1", "+", maxEquationLength - 1) + "+";
}

struct Shape {
    const char* name;
    std::string (*make)(PrimitiveType);
};

inline constexpr Shape shapes[] = {{"Short", ShortLine}, {"Flat500", FlatLine}, {"Nested500", NestedLine},
    {"FailAtStart500", FailAtStartLine}, {"FailAtEnd500", FailAtEndLine}};

// Every type of the engine's table.
inline constexpr auto types = [] {
    std::array<PrimitiveType, primitiveTypes.size()> all{};
    for (std::size_t n = 0; n < all.size(); ++n)
        all[n] = primitiveTypes[n].type;
    return all;
}();

} // namespace tallyvox::bench

#endif

// The primitive types the calculator computes in: one row each.
//
// Every list of types in the programs comes from this table: the enumeration,
// the names on the command line and in JSON, the window's kind and width
// lists, the evaluation of each type, the fuzzer and the benchmarks.
//
// A row alone builds only for the C types that already have a grammar. A new
// evaluation type takes, besides its row:
// - an EquationSolver::Solve overload for it (EquationSolver.h, one of the
//   Solve*.cpp files), which needs a closure of that type (Closures.h) and a
//   grammar instance for it: IntCalculator for an integer, FloatCalculator
//   for a float; without it EvaluateEquation does not compile;
// - for a float type that is neither IEEE single nor double precision: its bit
//   pattern (BitPattern in Evaluation.cpp) and Binary text
//   (Conversion::PrimitiveToBinaryString), which know those two only;
// - for any type wider than 64 bits, more again: integer arithmetic
//   (IntTraits, Arithmetic.h) and every bit pattern (Evaluation::bits, the
//   anatomy, the bit flip, the bit panel) are at most 64 bits wide;
// - the fuzzer's solve of each row (fuzz/tallyvox_fuzzer.cpp) and the C
//   declarations of the differential test (tests/differential/differential.py),
//   which are written per type; and the texts that name all types, which
//   tests/packaging/check_type_texts.sh lists on purpose.
// A new kind also needs its grammar and arithmetic.
#ifndef TALLYVOX_ENGINE_PRIMITIVETYPES_H
#define TALLYVOX_ENGINE_PRIMITIVETYPES_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tallyvox {

// Columns: enumerator, short name (command line, JSON), kind and width (the
// window's two lists), then three C types:
//   the evaluation type, whose grammar and arithmetic compute the value;
//   the integer view, the bit pattern the Hex and uInt texts show (a float's
//     value truncated to a signed integer of the float's width);
//   the signed view, the same bits read as a signed number (the Int text).
// Rows are in the order of the lists: by kind, and within a kind widest first.
#define TALLYVOX_PRIMITIVE_TYPES(X)                                                                   \
    X(Int64, "i64", "Int", "64-bit", long long, long long, long long)                                \
    X(Int32, "i32", "Int", "32-bit", int, int, int)                                                  \
    X(Int16, "i16", "Int", "16-bit", short, short, short)                                            \
    X(Int8, "i8", "Int", "8-bit", char, char, char)                                                  \
    X(UInt64, "u64", "uInt", "64-bit", unsigned long long, unsigned long long, long long)            \
    X(UInt32, "u32", "uInt", "32-bit", unsigned int, unsigned int, int)                              \
    X(UInt16, "u16", "uInt", "16-bit", unsigned short, unsigned short, short)                        \
    X(UInt8, "u8", "uInt", "8-bit", unsigned char, unsigned char, char)                              \
    X(Float64, "f64", "Float", "64-bit", double, long long, long long)                               \
    X(Float32, "f32", "Float", "32-bit", float, int, int)

enum class PrimitiveType {
#define TALLYVOX_ENUMERATOR(id, name, kind, width, E, I, S) id,
    TALLYVOX_PRIMITIVE_TYPES(TALLYVOX_ENUMERATOR)
#undef TALLYVOX_ENUMERATOR
};

// The C types of one primitive type, for code that is written once for all.
template <typename E, typename I, typename S>
struct PrimitiveCTypes {
    using Value = E;       // the evaluation type
    using IntegerView = I; // the Hex and uInt view
    using SignedView = S;  // the Int view
    static constexpr unsigned bits = sizeof(E) * 8;
    static constexpr bool isFloat = std::is_floating_point<E>::value;
};

// A primitive type with its names and its width.
struct PrimitiveTypeInfo {
    PrimitiveType type;
    std::string_view name;  // "i64", "i32", ..., "f32"
    std::string_view kind;  // "Int", "uInt" or "Float"
    std::string_view width; // "64-bit", "32-bit", "16-bit", "8-bit"
    unsigned bits;
    bool isFloat;
    bool isSigned; // of the evaluation type; floats are signed
};

inline constexpr std::array primitiveTypes = {
#define TALLYVOX_INFO(id, name, kind, width, E, I, S)                                                   \
    PrimitiveTypeInfo{PrimitiveType::id, name, kind, width, unsigned(sizeof(E) * 8),                     \
        std::is_floating_point<E>::value, std::is_same<E, char>::value || std::is_signed<E>::value},
    TALLYVOX_PRIMITIVE_TYPES(TALLYVOX_INFO)
#undef TALLYVOX_INFO
};

// Calls `f(PrimitiveCTypes<E, I, S>{})` with the C types of `type` and
// returns what it returns: the one switch over the types.
template <typename F>
decltype(auto) WithPrimitiveType(PrimitiveType type, F&& f)
{
    switch (type) {
#define TALLYVOX_CASE(id, name, kind, width, E, I, S)                                                   \
    case PrimitiveType::id:                                                                             \
        return f(PrimitiveCTypes<E, I, S>{});
        TALLYVOX_PRIMITIVE_TYPES(TALLYVOX_CASE)
#undef TALLYVOX_CASE
    }
    return f(PrimitiveCTypes<int, int, int>{});
}

// The type both programs evaluate in unless told otherwise.
constexpr PrimitiveType defaultPrimitiveType = PrimitiveType::Int32;

// The primitive type whose C types are `Types` (a PrimitiveCTypes of the table).
template <typename Types>
constexpr PrimitiveType PrimitiveTypeOf()
{
#define TALLYVOX_MATCH(id, name, kind, width, E, I, S)                                                  \
    if constexpr (std::is_same<Types, PrimitiveCTypes<E, I, S>>::value)                                 \
        return PrimitiveType::id;
    TALLYVOX_PRIMITIVE_TYPES(TALLYVOX_MATCH)
#undef TALLYVOX_MATCH
    return defaultPrimitiveType;
}

// The primitive type whose evaluation type is E (every row has its own).
template <typename E>
constexpr PrimitiveType PrimitiveTypeOfValue()
{
#define TALLYVOX_MATCH_VALUE(id, name, kind, width, E_, I, S)                                           \
    if constexpr (std::is_same<E, E_>::value)                                                            \
        return PrimitiveType::id;
    TALLYVOX_PRIMITIVE_TYPES(TALLYVOX_MATCH_VALUE)
#undef TALLYVOX_MATCH_VALUE
    return defaultPrimitiveType;
}

// Every primitive type, once, in the order of the table.
constexpr const std::array<PrimitiveTypeInfo, primitiveTypes.size()>& PrimitiveTypes()
{
    return primitiveTypes;
}

constexpr const PrimitiveTypeInfo& InfoOf(PrimitiveType type)
{
    for (const PrimitiveTypeInfo& info : primitiveTypes)
        if (info.type == type)
            return info;
    return primitiveTypes.front();
}

// Short names used on the command line and in JSON: "i32", ..., "f64".
std::string_view PrimitiveTypeName(PrimitiveType type);
// The type of a short name, in any case ("F64" is f64).
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name);
// All short names in the order of the table, separated by ", ".
std::string PrimitiveTypeNames();

} // namespace tallyvox

#endif

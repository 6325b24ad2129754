// Evaluates an equation line in a primitive type and builds the five result
// texts, exactly as both the window and the command-line tool show them.
#ifndef TALLYVOX_ENGINE_EVALUATION_H
#define TALLYVOX_ENGINE_EVALUATION_H

#include "EquationSolver.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvox {

// The ten primitive types.
enum class PrimitiveType { Int32, Int16, Int8, UInt32, UInt16, UInt8, Float32, Int64, UInt64, Float64 };

// A primitive type with its names: the short name of the command line and
// JSON, and the kind and width that the window's two lists show.
struct PrimitiveTypeInfo {
    PrimitiveType type;
    std::string_view name;  // "i64", "i32", ..., "f32"
    std::string_view kind;  // "Int", "uInt" or "Float"
    std::string_view width; // "64-bit", "32-bit", "16-bit", "8-bit"
    unsigned bits;
};

// Every primitive type, once: by kind ("Int", "uInt", "Float"), and within a
// kind widest first.
const std::vector<PrimitiveTypeInfo>& PrimitiveTypes();
const PrimitiveTypeInfo& InfoOf(PrimitiveType type);

// The type both programs evaluate in unless told otherwise.
constexpr PrimitiveType defaultPrimitiveType = PrimitiveType::Int32;

// Short names used on the command line and in JSON: "i32", ..., "f64".
std::string_view PrimitiveTypeName(PrimitiveType type);
std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name);
// All short names in the order of the table, separated by ", ".
std::string PrimitiveTypeNames();

// Texts that the window shows in the five result fields.
namespace texts {
inline constexpr const char* hexCaption = "Hex";
inline constexpr const char* intCaption = "Int";
inline constexpr const char* floatCaption = "Float";
inline constexpr const char* uintCaption = "(positive) uInt";
inline constexpr const char* binaryCaption = "Binary";
inline constexpr const char* equationError = "Equation Error at:";
inline constexpr const char* divisionByZero = "Division by zero";
// The refusal of a line of `length` characters, longer than maxEquationLength.
std::string EquationTooLong(std::size_t length);
} // namespace texts

struct ResultTexts {
    std::string hex;
    std::string intText;
    std::string floatText;
    std::string uintText;
    std::string binary;
};

struct Evaluation {
    SolveStatus status = SolveStatus::SyntaxError;
    std::string remainder; // where parsing stopped, for a syntax error
    // On success the five views of the value. On a syntax error the Int text
    // is "Equation Error at:" and the Binary text the remainder; on division
    // by zero the Int text is "Division by zero", and for a line that is too
    // long the refusal texts::EquationTooLong. The other texts are empty.
    ResultTexts texts;
};

// E is the evaluation type, I the integer view (Hex and uInt texts), S the
// signed view (Int text): <int,int,int>, <short,short,short>, <char,char,char>,
// <unsigned int,unsigned int,int>, <unsigned short,unsigned short,short>,
// <unsigned char,unsigned char,char>, <float,int,int>,
// <long long,long long,long long>,
// <unsigned long long,unsigned long long,long long> and
// <double,long long,long long>.
template <typename E, typename I, typename S>
Evaluation EvaluateEquation(EquationSolver& solver, const std::string& equation);

Evaluation EvaluateEquation(EquationSolver& solver, PrimitiveType type, const std::string& equation);

} // namespace tallyvox

#endif

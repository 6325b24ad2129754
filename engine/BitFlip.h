// Flipping one bit of a result by rewriting its line, and reading a
// range of bits. Pure functions of the line, the type and the evaluation the
// line gave: a front end evaluates the line it gets back as it evaluates any
// other line.
//
//   const FlipResult flip = FlipBit(line, type, evaluation, bit);
//   if (flip.status == FlipStatus::Flipped)
//       setLine(flip.line);          // and evaluate it
//   else
//       bell(), show(flip.message);  // the line stays as it is
#ifndef TALLYVOX_ENGINE_BITFLIP_H
#define TALLYVOX_ENGINE_BITFLIP_H

#include "Evaluation.h"
#include "PrimitiveTypes.h"

#include <cstdint>
#include <string>

namespace tallyvox {

enum class FlipStatus {
    Flipped,    // `line` is the new line
    NoLiteral,  // the new pattern is a NaN, which no float literal gives
    NotFlipped, // the evaluation failed, the bit is beyond the type's width, or the new line would be too long
};

struct FlipResult {
    FlipStatus status = FlipStatus::NotFlipped;
    // Flipped: the new line. Otherwise the line passed in, unchanged.
    std::string line;
    // The pattern with the bit flipped, whatever the status (0 when the
    // evaluation failed).
    std::uint64_t bits = 0;
    // A short text for the panel when nothing was flipped ("NaN has no
    // literal; the line is kept"); empty when Flipped.
    std::string message;
};

// Flips bit `bit` (0 = least significant) of the value that `line` gave in
// `type`; `evaluation` is EvaluateEquation's result for exactly this line and
// type. Evaluating the new line in `type` gives exactly the old pattern with
// that bit flipped, and so the five texts of that pattern.
//
// Integer types: the line becomes "(LINE)^0xMASK", the mask in lower-case hex
// without leading zeros. A line that already has exactly that form, "(" X
// ")^0x" M with the "(" closing just before ")^0x", M lower-case hex with no
// leading zero, not 0 and within the type's width, is taken as such a
// wrapper: the flip changes M, and when M becomes 0 the line becomes X again,
// character for character. Every other line, including near forms such as
// "(X) ^ 0x4", "(X)^0X4" or "(X)^0x04", is wrapped whole. A line the user
// typed in the exact form is therefore read as a wrapper too; its value is the
// same either way.
//
// Float types: the line becomes the shortest decimal literal that the
// engine reads back as the new pattern: std::to_chars' shortest round-trip
// text ("0.30000000000000004", "1e-45", "-0", "3.4028235e+38"), a leading
// "-" being the negation operator. Should the engine's reading of an f32
// literal (to double, then to float) not give the pattern back, more digits
// are used, up to the exact value. An infinity becomes "1e999" or "-1e999".
// A NaN pattern has no literal: NoLiteral, and the line is kept.
//
// A new line of more than maxEquationLength characters is not made:
// NotFlipped with a message, and the line is kept.
FlipResult FlipBit(const std::string& line, PrimitiveType type, const Evaluation& evaluation, unsigned bit);

// A range of bits, high:low inclusive, 0 = least significant.
struct BitRangeText {
    std::uint64_t value = 0; // the bits high..low of the pattern, shifted down to bit 0
    // "bits 7:4 = 0xa = 10", or for one bit "bit 5 = 0x1 = 1".
    std::string text;
    // A C expression of the range, in the calculator's own syntax.
    // Integer types: "((LINE)>>4)&0xf" ("(LINE)&0xf" when low is 0), to be
    // evaluated in the same type: its bit pattern is `value` (for a signed
    // type and a range that takes the top bit, the Int view reads it as
    // negative; the uInt and Hex views show `value`).
    // Float types, which have no bitwise operators: the same expression on
    // the pattern as a hex literal, "(0x3dcccccd>>23)&0xff", to be evaluated
    // in `expressionType`, the unsigned integer type of the float's width.
    std::string expression;
    PrimitiveType expressionType = defaultPrimitiveType;
};

// The range high:low of the pattern of `evaluation` (a success for `line`
// in `type`). `high` and `low` may come in either order and are clamped to
// the type's width.
BitRangeText DescribeBitRange(
    const std::string& line, PrimitiveType type, const Evaluation& evaluation, unsigned high, unsigned low);

} // namespace tallyvox

#endif

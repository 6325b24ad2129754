// What the bits of a value mean: the anatomy of an integer or IEEE 754
// pattern, the fields a bit panel colours and labels, and the exact texts of a
// float's value. Everything is computed from the primitive type and the bit
// pattern alone (Evaluation::bits), so a front end needs nothing else.
//
//   const Evaluation result = EvaluateEquation(solver, type, line);
//   if (result.status == SolveStatus::Success) {
//       const BitAnatomy anatomy = AnatomyOf(type, result.bits);
//       for (const AnatomyItem& item : AnatomyItems(anatomy))
//           show(item.label, item.text);
//   }
#ifndef TALLYVOX_ENGINE_BITANATOMY_H
#define TALLYVOX_ENGINE_BITANATOMY_H

#include "PrimitiveTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvox {

// ---------------------------------------------------------------------------
// Fields of the bits

// The field a bit belongs to. Integer types have one field, Integer; the
// float types have a sign bit, exponent bits and mantissa bits.
enum class BitField { Integer, Sign, Exponent, Mantissa };

// A field's name as a panel labels it and a screen reader reads it:
// "bit", "sign bit", "exponent bit", "mantissa bit".
std::string_view BitFieldName(BitField field);

// The layout of a type's bits, bit 0 the least significant. For a float type
// the fields are derived from its C type (std::numeric_limits): the mantissa
// is the low `digits - 1` bits, the sign the top bit, the exponent the bits
// between (f32: sign 31, exponent 30:23, mantissa 22:0; f64: sign 63,
// exponent 62:52, mantissa 51:0). For an integer type only `bits` is set and
// the other members are 0.
struct BitLayout {
    unsigned bits = 0;          // the width: 8, 16, 32 or 64
    bool isFloat = false;
    unsigned mantissaBits = 0;  // mantissa bits [0, mantissaBits)
    unsigned exponentBits = 0;  // exponent bits [mantissaBits, mantissaBits + exponentBits)
    unsigned signBit = 0;       // the sign bit, bits - 1
    int bias = 0;               // the exponent bias: 127 or 1023
};

BitLayout LayoutOf(PrimitiveType type);

// The field of bit `bit` (0 = least significant) of `type`; Integer for
// every bit of an integer type. `bit` must be below the type's width.
BitField FieldOfBit(PrimitiveType type, unsigned bit);

// Index of bit `bit` within its field, as "exponent bit 3" counts it: the
// bit itself for an integer type, 0 for the sign bit, the bit minus the
// mantissa width for an exponent bit, the bit for a mantissa bit.
unsigned IndexInField(PrimitiveType type, unsigned bit);

// How a panel names bit `bit` of `pattern` for a screen reader: the field,
// the index in the field and the bit's value, "bit 5, 1", "exponent bit 3, 0",
// "mantissa bit 22, 1", "sign bit, 0" (the sign field has one bit, so no index).
std::string BitDescription(PrimitiveType type, unsigned bit, std::uint64_t pattern);

// ---------------------------------------------------------------------------
// Anatomy

// The class of an IEEE 754 value.
enum class FloatClass { Zero, Subnormal, Normal, Infinity, QuietNaN, SignallingNaN };

// "zero", "subnormal", "normal", "infinity", "quiet NaN", "signalling NaN".
std::string_view FloatClassName(FloatClass floatClass);

// The counts of an integer pattern.
struct IntegerAnatomy {
    unsigned setBits = 0;                // number of 1 bits
    std::optional<unsigned> highestSetBit; // index of the most significant 1 bit; none when the value is 0
    std::optional<unsigned> lowestSetBit;  // index of the least significant 1 bit; none when the value is 0
};

// The meaning of an IEEE 754 pattern (f32 or f64).
//
// Texts:
// - significand: the exact decimal value of the binary fraction 1.mmm (normal)
//   or 0.mmm (zero and subnormal), every digit, with at least one digit after
//   the point: "1.0", "1.60000002384185791015625", "0.5", "0.0". The binary
//   form of the same fraction is significandBinary: "1.10011001100110011001101",
//   "1.0", "0.0000000000000000000001" (trailing zero bits dropped, at least
//   one digit after the point). Both are empty for infinities and NaNs.
// - exact: the exact decimal value of the stored number, every digit, no
//   exponent: an optional "-", the integer digits, and when the value has a
//   fraction "." and its digits, the last of which is not 0 ("0.1" as f32 is
//   "0.100000001490116119384765625", 2^70 is "1180591620717411303424", -0.0
//   is "-0"). Up to 112 significant digits for f32 and 767 for f64; a
//   subnormal also has the zeros after the point, so the longest text (the
//   smallest f64 subnormals) has about 1100 characters. Infinities are "inf"
//   and "-inf", NaNs "nan" and "-nan" (as C's printf writes them).
// - hexFloat: exactly what glibc's printf("%a") prints for the value (an f32
//   value is promoted to double, as C passes it): "0x1.99999ap-4" for f32
//   0.1, "0x1.999999999999ap-4" for f64 0.1, "0x0p+0", "-0x0p+0",
//   "0x0.0000000000001p-1022" for the smallest f64 subnormal, "0x1p-149" for
//   the smallest f32 subnormal, "inf", "-inf", "nan", "-nan".
// - ulp, ulpHexFloat: one ulp, the distance from |x| to the next representable
//   value of larger magnitude, i.e. the value of the lowest mantissa bit at
//   x's exponent: 2^(exponent - mantissaBits). For the largest finite value
//   this is the spacing of its binade (as if the exponent range went on; the
//   next value toward +inf is infinity), for zero the smallest subnormal. It is
//   given as an exact decimal (the form of `exact`) and in the form of
//   `hexFloat`. Both are empty for infinities and NaNs, which have no next
//   value.
struct FloatAnatomy {
    bool negative = false;           // the sign bit is set
    FloatClass floatClass = FloatClass::Zero;
    unsigned storedExponent = 0;     // the exponent field as stored (0 .. 2^exponentBits - 1)
    // The exponent the stored field stands for: stored - bias for normal
    // values, 1 - bias (the smallest normal exponent, -126 or -1022) for zero
    // and subnormals; none for infinities and NaNs.
    std::optional<int> exponent;
    std::uint64_t mantissa = 0;      // the mantissa field as stored
    // For a NaN: the mantissa field without its top bit (the quiet bit);
    // none for every other class.
    std::optional<std::uint64_t> payload;
    std::string significand;
    std::string significandBinary;
    std::string exact;
    std::string hexFloat;
    std::string ulp;
    std::string ulpHexFloat;
};

struct BitAnatomy {
    PrimitiveType type = defaultPrimitiveType;
    std::uint64_t pattern = 0; // the bit pattern, in the low `layout.bits` bits
    BitLayout layout;
    IntegerAnatomy integer;    // for integer types
    FloatAnatomy floating;     // for float types
};

// The anatomy of the bit pattern `pattern` of `type` (Evaluation::bits).
// Bits above the type's width are ignored. About 1-5 microseconds for most
// f64 patterns, about 20 for the subnormals with the longest exact texts
// (see docs/performance.md); well within a keystroke.
BitAnatomy AnatomyOf(PrimitiveType type, std::uint64_t pattern);

// ---------------------------------------------------------------------------
// Exact texts of binary values, for any front end

// The exact decimal text of (-1)^negative * significand * 2^exponent, in the
// form of FloatAnatomy::exact ("-0" for a negative zero).
std::string ExactDecimal(bool negative, std::uint64_t significand, int exponent);

// ---------------------------------------------------------------------------
// The anatomy as named lines, in the order front ends show them

// How an item is written in JSON: as a string, as a number (the text is its
// decimal digits), or as null (the item does not apply; its text is "none").
enum class AnatomyJson { String, Number, Null };

// The names of one item, the one place each is written.
struct AnatomyName {
    std::string_view label;   // "Stored exponent": the plain-text label and the accessible name
    std::string_view jsonKey; // "stored_exponent"
    // What it means, for a help text; a line break where a narrow column
    // goes on in the next line.
    std::string_view meaning;
};

// The items of the integer types and of the float types, in the order front
// ends show them.
inline constexpr AnatomyName integerAnatomyNames[] = {
    {"Set bits", "set_bits", "number of 1 bits"},
    {"Highest set bit", "highest_set_bit", "index of the highest 1 bit (bit 0 lowest)"},
    {"Lowest set bit", "lowest_set_bit", "index of the lowest 1 bit"},
};
inline constexpr AnatomyName floatAnatomyNames[] = {
    {"Sign", "sign", "\"+\" or \"-\""},
    {"Exponent", "exponent", "unbiased; -126 or -1022 for 0 and subnormals"},
    {"Stored exponent", "stored_exponent", "the exponent field as stored"},
    {"Significand", "significand", "exact decimal value of 1.mmm (0.mmm)"},
    {"Class", "class", "zero, subnormal, normal, infinity,\nquiet NaN or signalling NaN"},
    {"Payload", "payload", "of a NaN: the mantissa less its top bit"},
    {"Exact value", "exact", "the exact decimal value, every digit"},
    {"Hex float", "hex_float", "as C's printf(\"%a\") prints it"},
    {"Ulp", "ulp", "exact distance from |x| to the next value\nup (for the largest value: its spacing)"},
    {"Ulp hex float", "ulp_hex_float", "the same ulp as printf(\"%a\") prints it"},
};

struct AnatomyItem {
    std::string_view label;   // of AnatomyName
    std::string_view jsonKey; // of AnatomyName
    std::string text;         // "127"; "none" when the item does not apply
    AnatomyJson json;
};

// Float types: Sign ("+" or "-"), Exponent, Stored exponent, Significand,
// Class, Payload (NaN only, "0x..." hex), Exact value, Hex float, Ulp, Ulp hex
// float. Integer types: Set bits, Highest set bit, Lowest set bit. The items
// of integerAnatomyNames or floatAnatomyNames, in their order.
std::vector<AnatomyItem> AnatomyItems(const BitAnatomy& anatomy);

} // namespace tallyvox

#endif

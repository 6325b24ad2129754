/*
 * Takes the bit pattern of a number apart into fields and describes them as text. AnatomyOf masks
 * the pattern to the type's width, gets the field positions from LayoutOf and has FloatAnatomyOf
 * or IntegerAnatomyOf fill the matching half of the result, which AnatomyItems then turns into
 * labelled items. The decimal texts are exact because DecimalInteger works them out in whole
 * numbers, with no rounding. FieldOfBit, IndexInField and BitDescription answer for a single bit
 * from the same layout.
 */
#include "BitAnatomy.h"

#include "BitPattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace tallyvox {

namespace {

// A non-negative integer in base 10^9, least significant limb first: the
// decimal digits of m * 2^e and m * 5^k come out without any division of a
// long number.
class DecimalInteger {
public:
    // Zero still gets one limb, so `m_limbs` is never empty and Digits can read its last element.
    // 4294967296 becomes the limbs 294967296 and 4.
    explicit DecimalInteger(std::uint64_t value)
    {
        do {
            m_limbs.push_back(static_cast<std::uint32_t>(value % base));
            value /= base;
        } while (value != 0);
    }

    // Multiplies by `factor`, at most 5^13 (both 2^30 and 5^13 keep every
    // limb product and carry within 64 bits).
    void Multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : m_limbs) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product % base);
            carry = product / base;
        }
        // The carry left over is below `factor`, but 5^13 is more than 10^9, so it may need two
        // new limbs.
        while (carry != 0) {
            m_limbs.push_back(static_cast<std::uint32_t>(carry % base));
            carry /= base;
        }
    }

    // Multiplies by base^count for base 2 (step 2^30) or base 5 (step 5^13).
    void MultiplyByPower(unsigned powerBase, unsigned count)
    {
        // 5^13 is the largest power of 5 that fits in 32 bits. For 5^149 the loop multiplies
        // eleven times by 5^13, which leaves 5^6 = 15625 for `rest`. Any `powerBase` other than 2
        // gets the steps of 5.
        const unsigned step = powerBase == 2 ? 30 : 13;
        const std::uint32_t stepFactor = powerBase == 2 ? (std::uint32_t(1) << 30) : 1220703125u;
        for (; count >= step; count -= step)
            Multiply(stepFactor);
        std::uint32_t rest = 1;
        while (count-- > 0)
            rest *= powerBase;
        if (rest != 1)
            Multiply(rest);
    }

    std::string Digits() const
    {
        // The top limb is printed as it is and each lower one is padded to nine digits: the limbs
        // 5 and 1, lowest first, give "1000000005".
        std::string digits = std::to_string(m_limbs.back());
        char limb[10];
        for (std::size_t i = m_limbs.size() - 1; i-- > 0;) {
            std::uint32_t value = m_limbs[i];
            for (int d = 8; d >= 0; --d) {
                limb[d] = char('0' + value % 10);
                value /= 10;
            }
            digits.append(limb, 9);
        }
        return digits;
    }

private:
    static constexpr std::uint64_t base = 1000000000;
    std::vector<std::uint32_t> m_limbs;
};

// `value`'s hexadecimal digits, `count` of them with leading zeros, then the
// trailing zeros dropped.
std::string HexDigitsTrimmed(std::uint64_t value, unsigned count)
{
    std::string digits(count, '0');
    for (unsigned i = count; i-- > 0; value >>= 4)
        digits[i] = hexDigits[value & 0xf];
    // When all digits are 0, find_last_not_of returns npos, and npos + 1 is 0, so everything is
    // erased. The caller takes the empty result as a sign to leave out the point.
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

std::string Hex(std::uint64_t value)
{
    std::string digits;
    // The body runs at least once, so 0 gives "0x0".
    do {
        digits.insert(digits.begin(), hexDigits[value & 0xf]);
        value >>= 4;
    } while (value != 0);
    return "0x" + digits;
}

// glibc's "%a" of a finite double, from its pattern.
std::string HexFloatOfDouble(std::uint64_t pattern)
{
    // Expects a finite value: an all-ones exponent would be printed as an ordinary power of two.
    // For 1.5 the stored exponent is 1023 and the mantissa's first hexadecimal digit is 8, which
    // gives "0x1.8p+0".
    const bool negative = (pattern >> 63) != 0;
    const unsigned stored = unsigned(pattern >> 52) & 0x7ff;
    const std::uint64_t mantissa = pattern & WidthMask(52);
    std::string text = negative ? "-0x" : "0x";
    int exponent = 0;
    if (stored == 0 && mantissa == 0) {
        text += '0';
    } else {
        text += stored == 0 ? '0' : '1';
        // A double subnormal has no implicit leading 1 and uses the fixed exponent -1022.
        exponent = stored == 0 ? -1022 : int(stored) - 1023;
        const std::string fraction = HexDigitsTrimmed(mantissa, 13);
        if (!fraction.empty())
            text += '.' + fraction;
    }
    text += 'p';
    text += exponent < 0 ? '-' : '+';
    text += std::to_string(exponent < 0 ? -exponent : exponent);
    return text;
}

template <typename F>
std::uint64_t DoublePattern(F value)
{
    const double widened = value;
    std::uint64_t pattern;
    std::memcpy(&pattern, &widened, sizeof pattern);
    return pattern;
}

// The finite value of pattern `pattern` of the float type F, widened to a
// double's pattern (exact: every float is a double).
template <typename F>
std::uint64_t WidenedPattern(std::uint64_t pattern)
{
    using Pattern = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    // Narrowed first so that the copy below takes the low bits on any byte order. The smallest
    // float subnormal, pattern 1, is a normal double once widened and so prints as "0x1p-149".
    const Pattern narrow = static_cast<Pattern>(pattern);
    F value;
    std::memcpy(&value, &narrow, sizeof value);
    return DoublePattern(value);
}

template <typename F>
FloatAnatomy FloatAnatomyOf(std::uint64_t pattern, const BitLayout& layout)
{
    FloatAnatomy a;
    const unsigned m = layout.mantissaBits;
    a.negative = ((pattern >> layout.signBit) & 1) != 0;
    a.storedExponent = unsigned((pattern >> m) & WidthMask(layout.exponentBits));
    a.mantissa = pattern & WidthMask(m);
    const unsigned allOnes = unsigned(WidthMask(layout.exponentBits));
    // The top mantissa bit tells a quiet NaN from a signalling one.
    const std::uint64_t quietBit = std::uint64_t(1) << (m - 1);
    const char* sign = a.negative ? "-" : "";

    // Infinities and NaNs return early, with exponent, significand and ulp not filled in. In
    // binary32, 0x7fc00001 has mantissa 0x400001: the quiet bit 0x400000 is set and the payload is
    // 1.
    if (a.storedExponent == allOnes) {
        if (a.mantissa == 0) {
            a.floatClass = FloatClass::Infinity;
            a.exact = a.hexFloat = std::string(sign) + "inf";
        } else {
            a.floatClass = (a.mantissa & quietBit) ? FloatClass::QuietNaN : FloatClass::SignallingNaN;
            a.payload = a.mantissa & ~quietBit;
            a.exact = a.hexFloat = std::string(sign) + "nan";
        }
        return a;
    }

    const bool normal = a.storedExponent != 0;
    a.floatClass = normal ? FloatClass::Normal : a.mantissa == 0 ? FloatClass::Zero : FloatClass::Subnormal;
    // Zero and subnormals take the exponent of the smallest normal numbers, 1 - bias, so that
    // values go on evenly below them. In binary32 that is -126.
    const int exponent = normal ? int(a.storedExponent) - layout.bias : 1 - layout.bias;
    a.exponent = exponent;
    // Adds the implicit leading 1 of a normal number. For 1.5 in binary32 this gives 0xc00000 =
    // 12582912, and 12582912 * 2^-23 is 1.5.
    const std::uint64_t significand = (normal ? std::uint64_t(1) << m : 0) | a.mantissa;

    a.significand = ExactDecimal(false, significand, -int(m));
    // ExactDecimal writes a whole number without a point, so a significand of 1 would otherwise
    // read "1".
    if (a.significand.find('.') == std::string::npos)
        a.significand += ".0";
    a.significandBinary = normal ? "1." : "0.";
    for (unsigned bit = m; bit-- > 0;)
        a.significandBinary += ((a.mantissa >> bit) & 1) ? '1' : '0';
    // Drops trailing zeros but keeps at least three characters, so that "1.000" becomes "1.0" and
    // not "1.".
    a.significandBinary.erase(std::max(a.significandBinary.find_last_not_of('0') + 1, std::size_t(3)));

    a.exact = ExactDecimal(a.negative, significand, exponent - int(m));
    a.hexFloat = HexFloatOfDouble(WidenedPattern<F>(pattern));
    // One step of the last mantissa bit: 2^-23 for 1.0 in binary32. The smallest exponent reached
    // is that of the smallest subnormal, so the ldexp below is exact and never gives 0.
    a.ulp = ExactDecimal(false, 1, exponent - int(m));
    a.ulpHexFloat = HexFloatOfDouble(DoublePattern(std::ldexp(F(1), exponent - int(m))));
    return a;
}

IntegerAnatomy IntegerAnatomyOf(std::uint64_t pattern)
{
    IntegerAnatomy a;
    a.setBits = unsigned(__builtin_popcountll(pattern));
    // The two builtins are undefined for 0, so a zero pattern leaves both positions unset. For 10,
    // binary 1010, the positions are 3 and 1.
    if (pattern != 0) {
        a.highestSetBit = 63u - unsigned(__builtin_clzll(pattern));
        a.lowestSetBit = unsigned(__builtin_ctzll(pattern));
    }
    return a;
}

AnatomyItem Number(const AnatomyName& name, std::optional<long long> value)
{
    // A missing value is shown as "none" and goes into JSON as null; Text does the same for an
    // empty string.
    if (!value)
        return {name.label, name.jsonKey, "none", AnatomyJson::Null};
    return {name.label, name.jsonKey, std::to_string(*value), AnatomyJson::Number};
}

AnatomyItem Text(const AnatomyName& name, std::string text)
{
    if (text.empty())
        return {name.label, name.jsonKey, "none", AnatomyJson::Null};
    return {name.label, name.jsonKey, std::move(text), AnatomyJson::String};
}

std::optional<long long> Widened(std::optional<unsigned> value)
{
    if (!value)
        return std::nullopt;
    return *value;
}

} // namespace

std::string_view BitFieldName(BitField field)
{
    switch (field) {
    case BitField::Integer:
        return "bit";
    case BitField::Sign:
        return "sign bit";
    case BitField::Exponent:
        return "exponent bit";
    case BitField::Mantissa:
        return "mantissa bit";
    }
    return "bit";
}

BitLayout LayoutOf(PrimitiveType type)
{
    return WithPrimitiveType(type, [](auto types) {
        using T = decltype(types);
        using E = typename T::Value;
        // `digits` counts the implicit leading bit, hence the minus one. Binary32 has digits 24
        // and max_exponent 128, which gives 23 mantissa bits, 8 exponent bits, sign bit 31 and
        // bias 127. Integer types keep the defaults of the float fields.
        BitLayout layout;
        layout.bits = T::bits;
        layout.isFloat = T::isFloat;
        if constexpr (T::isFloat) {
            static_assert(std::numeric_limits<E>::is_iec559, "IEEE 754 binary32 and binary64");
            layout.mantissaBits = unsigned(std::numeric_limits<E>::digits - 1);
            layout.exponentBits = T::bits - 1 - layout.mantissaBits;
            layout.signBit = T::bits - 1;
            layout.bias = std::numeric_limits<E>::max_exponent - 1;
        }
        return layout;
    });
}

BitField FieldOfBit(PrimitiveType type, unsigned bit)
{
    const BitLayout layout = LayoutOf(type);
    if (!layout.isFloat)
        return BitField::Integer;
    // In binary32, bit 31 is the sign, 30 to 23 the exponent and 22 to 0 the mantissa.
    if (bit == layout.signBit)
        return BitField::Sign;
    return bit >= layout.mantissaBits ? BitField::Exponent : BitField::Mantissa;
}

unsigned IndexInField(PrimitiveType type, unsigned bit)
{
    switch (FieldOfBit(type, bit)) {
    case BitField::Sign:
        return 0;
    case BitField::Exponent:
        // Counted from the exponent's lowest bit, so bit 23 of a binary32 is exponent bit 0.
        return bit - LayoutOf(type).mantissaBits;
    case BitField::Integer:
    case BitField::Mantissa:
        break;
    }
    return bit;
}

std::string BitDescription(PrimitiveType type, unsigned bit, std::uint64_t pattern)
{
    const BitField field = FieldOfBit(type, bit);
    std::string text(BitFieldName(field));
    if (field != BitField::Sign)
        text += ' ' + std::to_string(IndexInField(type, bit));
    // Shifting by 64 or more is undefined, so such a bit reads as 0. Bit 23 of 1.0 in binary32
    // gives "exponent bit 0, 1".
    text += bit < 64 && ((pattern >> bit) & 1) ? ", 1" : ", 0";
    return text;
}

std::string_view FloatClassName(FloatClass floatClass)
{
    switch (floatClass) {
    case FloatClass::Zero:
        return "zero";
    case FloatClass::Subnormal:
        return "subnormal";
    case FloatClass::Normal:
        return "normal";
    case FloatClass::Infinity:
        return "infinity";
    case FloatClass::QuietNaN:
        return "quiet NaN";
    case FloatClass::SignallingNaN:
        return "signalling NaN";
    }
    return "normal";
}

std::string ExactDecimal(bool negative, std::uint64_t significand, int exponent)
{
    std::string text = negative ? "-" : "";
    // Zero keeps its sign, as "-0". It has to return here because the loop below would never find
    // an odd significand.
    if (significand == 0)
        return text + "0";
    // An odd significand: m * 5^k then ends in a digit other than 0.
    for (; (significand & 1) == 0; significand >>= 1)
        ++exponent;
    // For 12582912 * 2^-23 the loop has left 3 * 2^-1; 3 * 5 is 15, and one digit after the point
    // gives "1.5".
    DecimalInteger number(significand);
    if (exponent >= 0) {
        number.MultiplyByPower(2, unsigned(exponent));
        return text + number.Digits();
    }
    // m * 2^-k = m * 5^k / 10^k: the digits of m * 5^k with k of them after the point.
    const std::size_t fractionDigits = std::size_t(-exponent);
    number.MultiplyByPower(5, unsigned(fractionDigits));
    const std::string digits = number.Digits();
    // Too few digits to reach the point are padded with zeros: 2^-4 gives 625 with four places, so
    // "0.0625".
    if (digits.size() <= fractionDigits)
        return text + "0." + std::string(fractionDigits - digits.size(), '0') + digits;
    return text + digits.substr(0, digits.size() - fractionDigits) + '.' + digits.substr(digits.size() - fractionDigits);
}

BitAnatomy AnatomyOf(PrimitiveType type, std::uint64_t pattern)
{
    BitAnatomy anatomy;
    anatomy.type = type;
    anatomy.layout = LayoutOf(type);
    // Bits above the type's width are dropped, so the extended sign of a narrow negative value is
    // not counted.
    anatomy.pattern = pattern & WidthMask(anatomy.layout.bits);
    WithPrimitiveType(type, [&](auto types) {
        using T = decltype(types);
        // Only the half that matches layout.isFloat is filled; readers have to test that flag
        // first, as AnatomyItems does.
        if constexpr (T::isFloat)
            anatomy.floating = FloatAnatomyOf<typename T::Value>(anatomy.pattern, anatomy.layout);
        else
            anatomy.integer = IntegerAnatomyOf(anatomy.pattern);
    });
    return anatomy;
}

std::vector<AnatomyItem> AnatomyItems(const BitAnatomy& anatomy)
{
    if (!anatomy.layout.isFloat) {
        const IntegerAnatomy& a = anatomy.integer;
        const auto& names = integerAnatomyNames;
        // Checks only the number of names. The items below must also stand in the table's order,
        // since they pick their names by index; the same holds for the float items.
        static_assert(std::size(integerAnatomyNames) == 3, "one item of each name");
        return {
            Number(names[0], a.setBits),
            Number(names[1], Widened(a.highestSetBit)),
            Number(names[2], Widened(a.lowestSetBit)),
        };
    }
    const FloatAnatomy& a = anatomy.floating;
    std::optional<long long> exponent;
    if (a.exponent)
        exponent = *a.exponent;
    const auto& names = floatAnatomyNames;
    static_assert(std::size(floatAnatomyNames) == 10, "one item of each name");
    // A payload of 0 is shown as "0x0", while a value that is not a NaN passes an empty text and
    // gets "none".
    return {
        Text(names[0], a.negative ? "-" : "+"),
        Number(names[1], exponent),
        Number(names[2], a.storedExponent),
        Text(names[3], a.significand),
        Text(names[4], std::string(FloatClassName(a.floatClass))),
        Text(names[5], a.payload ? Hex(*a.payload) : std::string()),
        Text(names[6], a.exact),
        Text(names[7], a.hexFloat),
        Text(names[8], a.ulp),
        Text(names[9], a.ulpHexFloat),
    };
}

} // namespace tallyvox

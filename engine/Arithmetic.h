// Integer arithmetic used by the integer grammar's semantic actions (the
// float grammar's is FloatArithmetic.h).
//
// Every integer operation promotes its operands as C does: the 8- and 16-bit
// types to a signed 32-bit value (sign extension for the signed types, zero
// extension for the unsigned ones), the 32- and 64-bit types stay as they are.
// Where a result may overflow it is computed on the unsigned bit pattern of
// the promoted width (32 or 64 bits), and its low bits are stored back into
// the slot type. Nothing here relies on signed overflow, oversized shifts or
// trapping divisions.
#ifndef TALLYVOX_ENGINE_ARITHMETIC_H
#define TALLYVOX_ENGINE_ARITHMETIC_H

#include <cstdint>
#include <type_traits>

namespace tallyvox {

template <typename T>
struct IntTraits {
    static_assert(std::is_integral<T>::value && sizeof(T) <= 8, "integer slot type of at most 64 bits");
    // `char` is the signed 8-bit type of the calculator on every platform.
    static constexpr bool isSigned = std::is_same<T, char>::value || std::is_signed<T>::value;
    static constexpr unsigned width = sizeof(T) * 8;
    using Signed = std::conditional_t<sizeof(T) == 1, signed char, std::make_signed_t<T>>;
    using Unsigned = std::make_unsigned_t<T>;
    // Arithmetic on `unsigned int` is unsigned 32-bit, on the 64-bit types
    // 64-bit of their own signedness; on every other type signed 32-bit.
    using Promoted = std::conditional_t<sizeof(T) == 8 || std::is_same<T, unsigned int>::value, T, int>;
    // The bit pattern of a promoted value: 32 or 64 bits.
    using Word = std::make_unsigned_t<Promoted>;
    static constexpr unsigned wordWidth = sizeof(Word) * 8;
    // What the literal parsers deliver: decimal literals signed, "0x" and
    // "0b" literals unsigned, of 64 bits for the 64-bit types, else 32.
    using DecimalLiteral = std::conditional_t<sizeof(T) == 8, long long, int>;
    using PrefixedLiteral = std::make_unsigned_t<DecimalLiteral>;
};

// The value of `v` as its promoted type, by the type's signedness.
template <typename T>
constexpr typename IntTraits<T>::Promoted Promote(T v)
{
    using Promoted = typename IntTraits<T>::Promoted;
    if constexpr (IntTraits<T>::isSigned)
        return static_cast<Promoted>(static_cast<typename IntTraits<T>::Signed>(v));
    else
        return static_cast<Promoted>(v);
}

// The two's-complement pattern of the promoted value.
template <typename T>
constexpr typename IntTraits<T>::Word Bits(T v)
{
    return static_cast<typename IntTraits<T>::Word>(Promote(v));
}

// Keeps the low bits of an unsigned pattern at the width of T, read as T.
template <typename T, typename W>
constexpr T Store(W bits)
{
    static_assert(std::is_unsigned<W>::value, "a bit pattern");
    if constexpr (IntTraits<T>::isSigned)
        return static_cast<T>(static_cast<typename IntTraits<T>::Signed>(
            static_cast<typename IntTraits<T>::Unsigned>(bits)));
    else
        return static_cast<T>(bits);
}

template <typename T>
struct IntArithmetic {
    using DecimalLiteral = typename IntTraits<T>::DecimalLiteral;
    using PrefixedLiteral = typename IntTraits<T>::PrefixedLiteral;
    static constexpr unsigned countMask = IntTraits<T>::wordWidth - 1;

    static constexpr T FromSigned(DecimalLiteral literal) { return Store<T>(static_cast<PrefixedLiteral>(literal)); }
    static constexpr T FromUnsigned(PrefixedLiteral literal) { return Store<T>(literal); }

    static constexpr T Add(T a, T b) { return Store<T>(Bits(a) + Bits(b)); }
    static constexpr T Subtract(T a, T b) { return Store<T>(Bits(a) - Bits(b)); }
    static constexpr T Multiply(T a, T b) { return Store<T>(Bits(a) * Bits(b)); }

    // Quotient truncated toward zero. A zero divisor yields 0 and raises
    // `divisionByZero`; the most negative value divided by -1 wraps to itself.
    static constexpr T Divide(T a, T b, bool& divisionByZero)
    {
        const auto pa = Promote(a);
        const auto pb = Promote(b);
        if (pb == 0) {
            divisionByZero = true;
            return T(0);
        }
        if constexpr (std::is_signed<decltype(pb)>::value) {
            if (pb == -1)
                return Store<T>(0u - Bits(a));
        }
        return Store<T>(static_cast<typename IntTraits<T>::Word>(pa / pb));
    }

    static constexpr T Remainder(T a, T b, bool& divisionByZero)
    {
        const auto pa = Promote(a);
        const auto pb = Promote(b);
        if (pb == 0) {
            divisionByZero = true;
            return T(0);
        }
        if constexpr (std::is_signed<decltype(pb)>::value) {
            if (pb == -1)
                return T(0);
        }
        return Store<T>(static_cast<typename IntTraits<T>::Word>(pa % pb));
    }

    // Shift counts are the promoted right operand modulo the promoted width (32 or 64).
    static constexpr T ShiftLeft(T a, T b) { return Store<T>(Bits(a) << (Bits(b) & countMask)); }
    static constexpr T ShiftRight(T a, T b)
    {
        const unsigned count = static_cast<unsigned>(Bits(b) & countMask);
        if constexpr (IntTraits<T>::isSigned) {
            const auto pa = Promote(a);
            // Sign-filling without shifting a negative value: ~x is non-negative.
            const auto shifted = pa < 0 ? ~(~pa >> count) : pa >> count;
            return Store<T>(static_cast<typename IntTraits<T>::Word>(shifted));
        } else {
            return Store<T>(Bits(a) >> count);
        }
    }

    static constexpr T Less(T a, T b) { return T(Promote(a) < Promote(b)); }
    static constexpr T LessEqual(T a, T b) { return T(Promote(a) <= Promote(b)); }
    static constexpr T Greater(T a, T b) { return T(Promote(a) > Promote(b)); }
    static constexpr T GreaterEqual(T a, T b) { return T(Promote(a) >= Promote(b)); }
    static constexpr T Equal(T a, T b) { return T(Promote(a) == Promote(b)); }
    static constexpr T NotEqual(T a, T b) { return T(Promote(a) != Promote(b)); }
    static constexpr T BitAnd(T a, T b) { return Store<T>(Bits(a) & Bits(b)); }
    static constexpr T BitXor(T a, T b) { return Store<T>(Bits(a) ^ Bits(b)); }
    static constexpr T BitOr(T a, T b) { return Store<T>(Bits(a) | Bits(b)); }
    static constexpr T LogicalAnd(T a, T b) { return T(a != T(0) && b != T(0)); }
    static constexpr T LogicalOr(T a, T b) { return T(a != T(0) || b != T(0)); }

    static constexpr T Negate(T b) { return Store<T>(0u - Bits(b)); }
    static constexpr T LogicalNot(T b) { return T(b == T(0)); }
    static constexpr T Complement(T b) { return Store<T>(~Bits(b)); }
    static constexpr T Increment(T b) { return Store<T>(Bits(b) + 1u); }
    static constexpr T Decrement(T b) { return Store<T>(Bits(b) - 1u); }
};

} // namespace tallyvox

#endif

// The integer functions of the name table (Names.h), computed on the
// values of an integer grammar's slot type T as C computes them: each
// argument is converted to the function's C parameter type (or stays of the
// chosen type), and the result, of the function's C return type, is taken in
// T as every value is: its low bits.
#ifndef TALLYVOX_ENGINE_INTEGERFUNCTIONS_H
#define TALLYVOX_ENGINE_INTEGERFUNCTIONS_H

#include "Arithmetic.h"
#include "Names.h"

#include <array>
#include <cstdint>

namespace tallyvox {

namespace integer_functions {

constexpr std::uint64_t Mask(unsigned width)
{
    return width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
}

// The pattern of `bits` (of which the low `width` count) as a value of a
// signed or unsigned C type of that width, extended to 64 bits.
constexpr std::uint64_t Extend(std::uint64_t bits, unsigned width, bool isSigned)
{
    bits &= Mask(width);
    if (isSigned && width < 64 && (bits >> (width - 1)) != 0)
        bits |= ~Mask(width);
    return bits;
}

// C's value of a T, extended to 64 bits by T's signedness.
template <typename T>
constexpr std::uint64_t Value64(T value)
{
    return Extend(static_cast<typename IntTraits<T>::Unsigned>(value), IntTraits<T>::width, IntTraits<T>::isSigned);
}

// One argument converted to the parameter type: its pattern at `width`.
struct Argument {
    std::uint64_t bits; // the low `width` bits
    unsigned width;
    bool isSigned;
};

template <typename T>
constexpr Argument Convert(T value, CIntegerType parameter)
{
    if (parameter.width == 0)
        return {Value64(value) & Mask(IntTraits<T>::width), IntTraits<T>::width, IntTraits<T>::isSigned};
    return {Value64(value) & Mask(parameter.width), parameter.width, parameter.isSigned};
}

constexpr unsigned CountOnes(std::uint64_t bits)
{
    return static_cast<unsigned>(__builtin_popcountll(bits));
}

// The leading zeros of a 64-bit pattern (64 for 0).
constexpr unsigned LeadingZeros64(std::uint64_t bits)
{
    return bits == 0 ? 64 : static_cast<unsigned>(__builtin_clzll(bits));
}

constexpr std::uint64_t ByteSwap(std::uint64_t bits, unsigned width)
{
    std::uint64_t swapped = 0;
    for (unsigned byte = 0; byte < width / 8; ++byte)
        swapped = (swapped << 8) | ((bits >> (8 * byte)) & 0xFF);
    return swapped;
}

// A rotation count taken modulo the width, from C's value of the count.
template <typename T>
constexpr unsigned RotationCount(T count, unsigned width)
{
    if constexpr (IntTraits<T>::isSigned) {
        const long long value = static_cast<long long>(Value64(count));
        const long long modulo = value % static_cast<long long>(width);
        return static_cast<unsigned>(modulo < 0 ? modulo + width : modulo);
    } else {
        return static_cast<unsigned>(Value64(count) % width);
    }
}

constexpr std::uint64_t Rotate(std::uint64_t bits, unsigned width, unsigned count, bool left)
{
    if (count == 0)
        return bits;
    const unsigned other = width - count;
    return left ? ((bits << count) | (bits >> other)) & Mask(width) : ((bits >> count) | (bits << other)) & Mask(width);
}

} // namespace integer_functions

// The value of a call in C, before it is taken in T: its pattern extended
// to 64 bits by the signedness of the function's return type.
struct CallResult {
    std::uint64_t bits = 0;
    bool isSigned = false;
};

// `function` of the arguments, in T; `cResult`, where asked, is given the
// value C's function returns.
template <typename T>
constexpr T CallIntegerFunction(IntegerFunction function, CIntegerType parameter, const std::array<T, 3>& arguments,
    CallResult* cResult = nullptr)
{
    using namespace integer_functions;
    const Argument x = Convert(arguments[0], parameter);
    const unsigned setBits = CountOnes(x.bits);
    const unsigned leadingZeros = LeadingZeros64(x.bits) - (64 - x.width);
    std::uint64_t result = 0; // the result's C value, extended to 64 bits
    switch (function) {
    case IntegerFunction::PopCount:
        result = setBits;
        break;
    case IntegerFunction::LeadingZeros:
        result = leadingZeros;
        break;
    case IntegerFunction::TrailingZeros:
        result = x.bits == 0 ? x.width : static_cast<unsigned>(__builtin_ctzll(x.bits));
        break;
    case IntegerFunction::Parity:
        result = setBits & 1u;
        break;
    case IntegerFunction::BitWidth:
        result = x.width - leadingZeros;
        break;
    case IntegerFunction::ByteSwap:
        result = Extend(ByteSwap(x.bits, x.width), x.width, x.isSigned);
        break;
    case IntegerFunction::RotateLeft:
    case IntegerFunction::RotateRight:
        result = Extend(Rotate(x.bits, x.width, RotationCount(arguments[1], x.width),
                            function == IntegerFunction::RotateLeft),
            x.width, x.isSigned);
        break;
    case IntegerFunction::Abs: {
        // In the parameter's width; the most negative value is its own
        // absolute value, as x86-64 computes it.
        const std::uint64_t value = Extend(x.bits, x.width, true);
        const bool negative = (value >> 63) != 0;
        result = Extend(negative ? 0 - value : value, x.width, true);
        break;
    }
    case IntegerFunction::Min:
    case IntegerFunction::Max: {
        const auto a = Promote(arguments[0]);
        const auto b = Promote(arguments[1]);
        const bool first = function == IntegerFunction::Min ? !(b < a) : !(a < b);
        const T chosen = first ? arguments[0] : arguments[1];
        if (cResult)
            *cResult = CallResult{Value64(chosen), IntTraits<T>::isSigned};
        return chosen;
    }
    }
    if (cResult)
        *cResult = CallResult{result, function == IntegerFunction::Abs || x.isSigned};
    return Store<T>(result);
}

} // namespace tallyvox

#endif

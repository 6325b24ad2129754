// IEEE 754 arithmetic for the float grammar's semantic actions, and the
// one conversion of a double to a float.
#ifndef TALLYVOX_ENGINE_FLOATARITHMETIC_H
#define TALLYVOX_ENGINE_FLOATARITHMETIC_H

#include <cstdint>

namespace tallyvox {

// The floating-point exceptions as x86-64's MXCSR register flags them
// (inexact, 0x20, is never told).
enum FloatException : unsigned {
    invalidException = 0x01,
    divideByZeroException = 0x04,
    overflowException = 0x08,
    underflowException = 0x10,
};

// IEEE 754 arithmetic in F, every result rounded to F.
template <typename F>
struct FloatArithmetic {
    static F Equal(F a, F b) { return a == b ? F(1) : F(0); }
    static F NotEqual(F a, F b) { return a != b ? F(1) : F(0); }
    static F Less(F a, F b) { return a < b ? F(1) : F(0); }
    static F LessEqual(F a, F b) { return a <= b ? F(1) : F(0); }
    static F Greater(F a, F b) { return a > b ? F(1) : F(0); }
    static F GreaterEqual(F a, F b) { return a >= b ? F(1) : F(0); }
    static F Add(F a, F b) { return a + b; }
    static F Subtract(F a, F b) { return a - b; }
    static F Multiply(F a, F b) { return a * b; }
    // IEEE division: x/0 is an infinity, 0/0 the default NaN.
    static F Divide(F a, F b) { return a / b; }
    static F Negate(F b) { return -b; }
    static F Increment(F b) { return b + F(1); }
    static F Decrement(F b) { return b - F(1); }
    static F LogicalNot(F b) { return b == F(0) ? F(1) : F(0); }

    // An integer literal's value: its digits as an unsigned 64-bit number,
    // rounded once to F as C converts an integer (never out of F's range).
    static F FromInteger(std::uint64_t digits) { return static_cast<F>(digits); }
    // A character constant's: C's int, exact in F.
    static F FromCharacter(int value) { return static_cast<F>(value); }
};

// Rounds a double to the nearest float (ties to even) without the undefined
// conversion of values beyond the float range.
float DoubleToFloat(double value);

} // namespace tallyvox

#endif

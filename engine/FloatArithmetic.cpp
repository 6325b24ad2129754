#include "FloatArithmetic.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tallyvox {

float DoubleToFloat(double value)
{
    // Doubles from the midpoint between the largest float and 2^128 upwards
    // round to infinity; converting them directly would be undefined.
    constexpr double infinityThreshold = 0x1.ffffffp127;
    // A NaN keeps its sign and the top of its payload, quieted, as x86-64's
    // conversion keeps them (the default NaN stays the default NaN).
    if (std::isnan(value)) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const std::uint32_t pattern = static_cast<std::uint32_t>(bits >> 63 << 31) | 0x7fc00000u
            | static_cast<std::uint32_t>((bits >> 29) & 0x3fffffu);
        float narrowed;
        std::memcpy(&narrowed, &pattern, sizeof narrowed);
        return narrowed;
    }
    if (std::fabs(value) >= infinityThreshold)
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(std::signbit(value) ? -1 : 1));
    return static_cast<float>(value);
}

} // namespace tallyvox

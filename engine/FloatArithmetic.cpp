#include "FloatArithmetic.h"

#include <cmath>
#include <limits>

namespace tallyvox {

float DoubleToFloat(double value)
{
    // Doubles from the midpoint between the largest float and 2^128 upwards
    // round to infinity; converting them directly would be undefined.
    constexpr double infinityThreshold = 0x1.ffffffp127;
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(value) >= infinityThreshold)
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(std::signbit(value) ? -1 : 1));
    return static_cast<float>(value);
}

} // namespace tallyvox

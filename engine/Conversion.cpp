/*
 * Appends the bits of a float or double by copying them into an unsigned integer of equal width
 * for the header's template.
 */
#include "Conversion.h"

#include <cstring>

namespace tallyvox {

void Conversion::PrimitiveToBinaryString(float value, std::string& out) const
{
    static_assert(sizeof(float) == sizeof(std::uint32_t), "32-bit IEEE floats");
    std::uint32_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    out += "*Bitwise* binary: ";
    // The explicit template argument leaves the float and double overloads out of this call.
    PrimitiveToBinaryString<unsigned int>(pattern, out);
}

void Conversion::PrimitiveToBinaryString(double value, std::string& out) const
{
    static_assert(sizeof(double) == sizeof(std::uint64_t), "64-bit IEEE doubles");
    std::uint64_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    out += "*Bitwise* binary: ";
    PrimitiveToBinaryString<unsigned long long>(pattern, out);
}

} // namespace tallyvox

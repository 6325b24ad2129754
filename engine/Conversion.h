// Builds the Hex and Binary result texts of a value.
#ifndef TALLYVOX_ENGINE_CONVERSION_H
#define TALLYVOX_ENGINE_CONVERSION_H

#include "Arithmetic.h"
#include "BitPattern.h"

#include <boost/format.hpp>

#include <cstdint>
#include <locale>
#include <string>

namespace tallyvox {

class Conversion {
public:
    // Appends "0x" and the lower-case hexadecimal digits of the value's bit
    // pattern at its own width: 8-bit values always get two digits, wider
    // values no leading zeros.
    template <typename T>
    void PrimitiveToHexString(T value, std::string& out) const
    {
        static_assert(sizeof(T) <= 8, "integer types of at most 64 bits");
        if constexpr (sizeof(T) == 1) {
            const auto byte = static_cast<unsigned char>(value);
            out += "0x";
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 0x0f];
        } else {
            // Boost.Format parses its format string when the object is built:
            // one object per thread and type is built once, then cleared and
            // fed each value.
            thread_local boost::format format("0x%x", std::locale::classic());
            out += (format.clear() % value).str();
        }
    }

    // Appends "0b" and one digit per bit of the type's width, most significant first.
    template <typename T>
    void PrimitiveToBinaryString(T value, std::string& out) const
    {
        const auto bits = Bits(value);
        out += "0b";
        for (unsigned bit = IntTraits<T>::width; bit-- > 0;)
            out += ((bits >> bit) & 1u) ? '1' : '0';
    }

    // Appends "*Bitwise* binary: " and the 32 bits of the IEEE 754 pattern.
    void PrimitiveToBinaryString(float value, std::string& out) const;
    // Appends "*Bitwise* binary: " and the 64 bits of the IEEE 754 pattern.
    void PrimitiveToBinaryString(double value, std::string& out) const;
};

} // namespace tallyvox

#endif

// Two small facts about bit patterns that every part of the programs uses:
// the mask of a width and the digits a pattern is written in.
#ifndef TALLYVOX_ENGINE_BITPATTERN_H
#define TALLYVOX_ENGINE_BITPATTERN_H

#include <cstdint>
#include <string_view>

namespace tallyvox {

// The low `bits` bits set (all 64 for 64 or more).
constexpr std::uint64_t WidthMask(unsigned bits)
{
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

// The hexadecimal digits by value: lower case as the Hex view, the bit
// panel and "\xNN" write them, upper case as "<U+009B>" does.
inline constexpr std::string_view hexDigits = "0123456789abcdef";
inline constexpr std::string_view upperHexDigits = "0123456789ABCDEF";

} // namespace tallyvox

#endif

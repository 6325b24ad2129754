#include "Views.h"

#include "Conversion.h"
#include "IntegerLiteral.h"

#include <boost/format.hpp>

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <type_traits>

namespace tallyvox {

namespace {

// Calls `f(types, value, integerView)` with the C types of the value's type,
// the value in its evaluation type and the integer view in its own type.
template <typename F>
void WithTypedValue(const ViewValue& value, F&& f)
{
    WithPrimitiveType(value.type, [&](auto types) {
        using Types = decltype(types);
        using E = typename Types::Value;
        using I = typename Types::IntegerView;
        E typed;
        if constexpr (std::is_floating_point<E>::value) {
            using Pattern = std::conditional_t<sizeof(E) == 8, std::uint64_t, std::uint32_t>;
            static_assert(sizeof(Pattern) == sizeof(E), "IEEE 754 single and double precision");
            const Pattern pattern = static_cast<Pattern>(value.bits);
            std::memcpy(&typed, &pattern, sizeof typed);
        } else {
            typed = Store<E>(value.bits);
        }
        f(types, typed, Store<I>(value.integerBits));
    });
}

// Boost.Format parses its format string when the object is built; each
// thread keeps one object per text, built once, and hands it out cleared of
// any earlier argument.
boost::format& UnsignedFormat()
{
    thread_local boost::format format("+%u", std::locale::classic());
    return format.clear();
}

boost::format& FloatFormat()
{
    thread_local boost::format format("%f", std::locale::classic());
    return format.clear();
}

// Appends the two lower-case hexadecimal digits of `byte`.
void AppendByte(unsigned byte, std::string& out)
{
    out += hexDigits[(byte >> 4) & 0x0f];
    out += hexDigits[byte & 0x0f];
}

// Appends the C character constant of a value from 0 to 127: the escapes C
// has a letter for, '\0', the quote and the backslash escaped, another
// control character as '\xNN', a printable character as itself.
void AppendAsciiConstant(unsigned code, std::string& out)
{
    out += '\'';
    switch (code) {
    case 0: out += "\\0"; break;
    case '\a': out += "\\a"; break;
    case '\b': out += "\\b"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\v': out += "\\v"; break;
    case '\f': out += "\\f"; break;
    case '\r': out += "\\r"; break;
    case '\'': out += "\\'"; break;
    case '\\': out += "\\\\"; break;
    default:
        if (code < 0x20 || code == 0x7f) {
            out += "\\x";
            AppendByte(code, out);
        } else {
            out += char(code);
        }
    }
    out += '\'';
}

// Whether a character's glyph may be written as it is: not a control or
// format character (which holds the bidirectional controls), no line or
// paragraph separator, no surrogate, private-use or unassigned code point.
// The general category is ICU's.
bool ShowsGlyph(char32_t code)
{
    switch (u_charType(UChar32(code))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return false;
    default:
        return true;
    }
}

// The UTF-8 bytes of a Unicode scalar value.
std::string Utf8(char32_t code)
{
    std::string bytes;
    if (code < 0x80) {
        bytes += char(code);
    } else if (code < 0x800) {
        bytes += char(0xC0 | (code >> 6));
        bytes += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += char(0xE0 | (code >> 12));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    } else {
        bytes += char(0xF0 | (code >> 18));
        bytes += char(0x80 | ((code >> 12) & 0x3F));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    }
    return bytes;
}

// Appends "U+1F600 😀 f0 9f 98 80": the code point, its glyph where it may be
// shown, and its UTF-8 bytes.
void AppendUnicode(char32_t code, std::string& out)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", unsigned(code));
    out += number;
    const std::string bytes = Utf8(code);
    if (ShowsGlyph(code)) {
        out += ' ';
        out += bytes;
    }
    for (const char byte : bytes) {
        out += ' ';
        AppendByte(static_cast<unsigned char>(byte), out);
    }
}

// The bytes of a bit pattern of `bits` bits, least significant first.
template <typename F>
void ForEachByte(std::uint64_t pattern, unsigned bits, F&& f)
{
    for (unsigned byte = 0; byte < bits / 8; ++byte)
        f(unsigned(pattern >> (8 * byte)) & 0xffu);
}

// The shortest text of `value` that C's "%.Ng" writes and that reads back as
// the same F: "%g" of the fewest digits N that do. NaN and the infinities
// read back as nothing: they are written as "%g" writes them ("-nan", "inf").
template <typename F>
void AppendShortest(F value, std::string& out)
{
    char buffer[64];
    if (!std::isfinite(value)) {
        std::snprintf(buffer, sizeof buffer, "%g", double(value));
        out += buffer;
        return;
    }
    // The shortest digits that read back (to_chars) are a lower bound: a
    // text of fewer digits that reads back would be shorter still. "%.Ng"
    // rounds to nearest, which near a power of two may lie outside the
    // narrower half of the interval that reads back: then N goes up.
    const std::to_chars_result shortest = std::to_chars(buffer, buffer + sizeof buffer, value,
        std::chars_format::scientific);
    int digits = 0;
    for (const char* p = buffer; p != shortest.ptr && *p != 'e'; ++p)
        digits += *p >= '0' && *p <= '9' ? 1 : 0;
    constexpr int most = std::numeric_limits<F>::max_digits10;
    for (int n = std::max(digits, 1);; ++n) {
        const int length = std::snprintf(buffer, sizeof buffer, "%.*g", n, double(value));
        F back = F(0);
        std::from_chars(buffer, buffer + length, back);
        if (back == value || n >= most) {
            out.append(buffer, std::size_t(length));
            return;
        }
    }
}

} // namespace

void formats::Hex(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto, auto, auto integerView) { Conversion().PrimitiveToHexString(integerView, out); });
}

void formats::Int(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto types, auto, auto integerView) {
        using S = typename decltype(types)::SignedView;
        const S signedView = Store<S>(Bits(integerView));
        char buffer[32];
        if constexpr (sizeof(S) == 8)
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(signedView));
        else
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(Promote(signedView)));
        out += buffer;
    });
}

void formats::Float(const ViewValue& value, std::string& out)
{
    out += (FloatFormat() % value.floatValue).str();
}

void formats::UInt(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto, auto, auto integerView) {
        using I = decltype(integerView);
        // Zero-extend first: "%u" prints a signed argument with its sign, and
        // an 8-bit argument as a character.
        using UnsignedView = std::conditional_t<sizeof(I) == 8, unsigned long long, unsigned int>;
        const auto unsignedView = static_cast<UnsignedView>(static_cast<typename IntTraits<I>::Unsigned>(integerView));
        out += (UnsignedFormat() % unsignedView).str();
    });
}

void formats::Binary(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto, auto typed, auto) { Conversion().PrimitiveToBinaryString(typed, out); });
}

void formats::Oct(const ViewValue& value, std::string& out)
{
    // Of the integer view's bit pattern, as "%#o" writes it: a leading 0, or "0" alone.
    WithTypedValue(value, [&](auto, auto, auto integerView) {
        using I = decltype(integerView);
        const auto pattern = static_cast<unsigned long long>(static_cast<typename IntTraits<I>::Unsigned>(integerView));
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%#llo", pattern);
        out += buffer;
    });
}

void formats::Char(const ViewValue& value, std::string& out)
{
    const PrimitiveTypeInfo& info = InfoOf(value.type);
    if (info.isFloat) {
        out += noCharacterText;
        return;
    }
    const std::uint64_t pattern = value.bits & WidthMask(info.bits);
    const bool negative = info.isSigned && ((pattern >> (info.bits - 1)) & 1u) != 0;
    if (negative && info.bits == 8) {
        // C's char constant of the byte: char is signed on x86-64.
        out += "'\\x";
        AppendByte(unsigned(pattern), out);
        out += '\'';
    } else if (negative || pattern > 0x10FFFF || (pattern >= 0xD800 && pattern <= 0xDFFF)) {
        out += noCharacterText;
    } else if (pattern < 0x80) {
        AppendAsciiConstant(unsigned(pattern), out);
    } else {
        AppendUnicode(char32_t(pattern), out);
    }
}

void formats::Bytes(const ViewValue& value, std::string& out)
{
    // x86-64 keeps the least significant byte first.
    bool first = true;
    ForEachByte(value.bits, InfoOf(value.type).bits, [&](unsigned byte) {
        if (!first)
            out += ' ';
        first = false;
        AppendByte(byte, out);
    });
}

void formats::Swapped(const ViewValue& value, std::string& out)
{
    // The bytes in memory order, read as the most significant first: every
    // digit of the width, leading zeros too.
    out += "0x";
    ForEachByte(value.bits, InfoOf(value.type).bits, [&](unsigned byte) { AppendByte(byte, out); });
}

void formats::Shortest(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto, auto typed, auto) {
        if constexpr (std::is_floating_point<decltype(typed)>::value)
            AppendShortest(typed, out);
    });
}

ResultTexts FormatViews(const ViewValue& value)
{
    ResultTexts texts;
    FormatViews(value, texts);
    return texts;
}

void FormatViews(const ViewValue& value, ResultTexts& texts)
{
    for (const ViewInfo& view : views)
        if (view.group == ViewGroup::Main && view.AppliesTo(value.type))
            view.format(value, texts[view.index]);
}

bool FormatView(const ViewValue& value, ViewIndex view, std::string& out)
{
    const ViewInfo& info = views[view];
    if (!info.AppliesTo(value.type))
        return false;
    info.format(value, out);
    return true;
}

std::optional<ViewIndex> ViewOfJsonKey(std::string_view key)
{
    for (const ViewInfo& view : views)
        if (key == view.jsonKey)
            return view.index;
    return std::nullopt;
}

std::string GroupDigits(ViewIndex view, std::string_view text, std::string_view separator)
{
    const DigitGrouping grouping = views[view].grouping;
    std::size_t first = std::string_view::npos;
    std::size_t size = 3;
    unsigned radix = 10;
    switch (grouping) {
    case DigitGrouping::None:
        return std::string(text);
    case DigitGrouping::Fours: {
        // The digits after the first "0x" or "0b".
        for (std::size_t at = 0; at + 2 <= text.size() && first == std::string_view::npos; ++at)
            if (text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'b')) {
                first = at + 2;
                radix = text[at + 1] == 'x' ? 16 : 2;
            }
        size = 4;
        break;
    }
    case DigitGrouping::Threes:
    case DigitGrouping::OctalThrees:
        first = text.find_first_of("0123456789");
        // C's leading 0 of an octal text stays in front of the groups.
        if (grouping == DigitGrouping::OctalThrees && first != std::string_view::npos && text[first] == '0')
            ++first;
        break;
    }
    if (first == std::string_view::npos)
        return std::string(text);
    std::size_t end = first;
    while (end < text.size() && literal::DigitValue(text[end], radix) >= 0)
        ++end;
    std::string grouped(text.substr(0, first));
    for (std::size_t at = first; at < end; ++at) {
        if (at > first && (end - at) % size == 0)
            grouped += separator;
        grouped += text[at];
    }
    grouped += text.substr(end);
    return grouped;
}

} // namespace tallyvox

// The views of a value: every front end shows, names, prints and keeps them
// from this one table. A new view is one row here and its formatter.
#ifndef TALLYVOX_ENGINE_VIEWS_H
#define TALLYVOX_ENGINE_VIEWS_H

#include "PrimitiveTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvox {

// The views, in the order of the table below.
enum ViewIndex : std::size_t {
    hexView,
    intView,
    floatView,
    uintView,
    binaryView,
    octView,
    charView,
    bytesView,
    swappedView,
    shortestView,
    viewCount
};

// A value as the formatters read it.
struct ViewValue {
    PrimitiveType type = defaultPrimitiveType;
    // The value's bit pattern at the type's width (a float's IEEE 754
    // pattern), in the low bits.
    std::uint64_t bits = 0;
    // The Hex, Int and uInt views' integer: the value itself for an integer
    // type, a float's value truncated toward zero to a signed integer of the
    // float's width (the most negative one for NaN, the infinities and values
    // out of range); its bit pattern at the type's width, in the low bits.
    std::uint64_t integerBits = 0;
    // The value the Float text shows, and whether it stands for a double (a
    // 64-bit type) or a float.
    double floatValue = 0;
    bool floatValueIsDouble = false;
};

// The texts of one value, one per view. An evaluation fills those of the
// Main group; the others are formatted on request (FormatView).
struct ResultTexts {
    std::array<std::string, viewCount> text;
    std::string& operator[](ViewIndex view) { return text[view]; }
    const std::string& operator[](ViewIndex view) const { return text[view]; }
    bool operator==(const ResultTexts& other) const { return text == other.text; }
    bool operator!=(const ResultTexts& other) const { return text != other.text; }
};

// Which kinds of type a view applies to.
enum ViewKinds : unsigned { integerKinds = 1, floatKinds = 2, allKinds = integerKinds | floatKinds };

// Where the window shows a view: among the fields of its first start, or in
// a group of more views that starts hidden. The views of the More group are
// derived from the value and formatted only where they are asked for.
enum class ViewGroup { Main, More };

// How a view's digits are grouped for reading (GroupDigits): the digits
// after "0x" or "0b" in fours, the digits before the point in threes
// (after C's leading "0" of an octal text), or not at all.
enum class DigitGrouping { None, Fours, Threes, OctalThrees };

struct ViewInfo {
    ViewIndex index;
    const char* caption;        // what the window's field shows when it holds no result
    const char* accessibleName; // what a screen reader calls the field
    const char* label;          // the label of the command-line tool's plain output
    const char* jsonKey;        // the key in the command-line tool's JSON output and in history entries
    const char* toolTip;        // the field's tool tip
    ViewGroup group;
    unsigned kinds;             // ViewKinds it applies to; elsewhere it has no text
    unsigned minimumBits;       // the narrowest type it applies to (0: any)
    bool keptInHistory;         // whether history entries keep its text (derived views need not)
    DigitGrouping grouping;     // how GroupDigits groups its text
    // Appends the view's text of `value` to `out`.
    void (*format)(const ViewValue& value, std::string& out);

    bool AppliesTo(PrimitiveType type) const
    {
        const PrimitiveTypeInfo& info = InfoOf(type);
        return (kinds & (info.isFloat ? floatKinds : integerKinds)) != 0 && info.bits >= minimumBits;
    }
};

// The formatters of the views, one per row.
namespace formats {
void Hex(const ViewValue& value, std::string& out);
void Int(const ViewValue& value, std::string& out);
void Float(const ViewValue& value, std::string& out);
void UInt(const ViewValue& value, std::string& out);
void Binary(const ViewValue& value, std::string& out);
void Oct(const ViewValue& value, std::string& out);
void Char(const ViewValue& value, std::string& out);
void Bytes(const ViewValue& value, std::string& out);
void Swapped(const ViewValue& value, std::string& out);
void Shortest(const ViewValue& value, std::string& out);
} // namespace formats

// The Char text of a value that is no character.
inline constexpr const char* noCharacterText = "no character";

// The views in the order the command-line tool prints them and the Edit
// menu lists them (Ctrl+1 to Ctrl+5 for the Main group).
inline constexpr std::array<ViewInfo, viewCount> views = {{
    {hexView, "Hex", "Hex", "Hex", "hex", "Hexidecimal Integer result (base 16, 0-F)", ViewGroup::Main, allKinds, 0,
     true, DigitGrouping::Fours, formats::Hex},
    {intView, "Int", "Int", "Int", "int", "Normal Integer result (base 10, digits 0-9)", ViewGroup::Main, allKinds,
     0, true, DigitGrouping::Threes, formats::Int},
    {floatView, "Float", "Float", "Float", "float", "Floating point (decimal) numerical result", ViewGroup::Main,
     allKinds, 0, true, DigitGrouping::Threes, formats::Float},
    {uintView, "(positive) uInt", "Unsigned int", "uInt", "uint",
     "(Positive) unsigned Integer Result (base 10, digits 0-9)", ViewGroup::Main, allKinds, 0, true,
     DigitGrouping::Threes, formats::UInt},
    {binaryView, "Binary", "Binary", "Binary", "binary", "Binary numerical result (base 2, digits 0 and 1)",
     ViewGroup::Main, allKinds, 0, true, DigitGrouping::Fours, formats::Binary},
    // Derived views: never kept in history entries, formatted on request.
    {octView, "Oct", "Octal", "Oct", "oct", "Octal integer result (base 8, digits 0-7, after C's leading 0)",
     ViewGroup::More, allKinds, 0, false, DigitGrouping::OctalThrees, formats::Oct},
    {charView, "Char", "Character", "Char", "char",
     "The value as a C character constant, or as a Unicode character with its UTF-8 bytes", ViewGroup::More,
     allKinds, 0, false, DigitGrouping::None, formats::Char},
    {bytesView, "Bytes", "Bytes in memory", "Bytes", "bytes",
     "The bytes of the bit pattern in memory order (x86-64: little-endian)", ViewGroup::More, allKinds, 0, false,
     DigitGrouping::None, formats::Bytes},
    {swappedView, "Swapped", "Byte-swapped", "Swapped", "swapped", "The bit pattern with its bytes reversed",
     ViewGroup::More, allKinds, 16, false, DigitGrouping::Fours, formats::Swapped},
    {shortestView, "Shortest", "Shortest float", "Shortest", "shortest",
     "The fewest significant digits that read back as the same float", ViewGroup::More, floatKinds, 0, false,
     DigitGrouping::Threes, formats::Shortest},
}};

// What the plain output shows for a view that does not apply to the value's
// type (JSON has null): Shortest of an integer, Swapped of an 8-bit value.
inline constexpr const char* notApplicableText = "\xe2\x80\x94"; // U+2014 EM DASH

// The views of a group, in the table's order.
constexpr std::size_t ViewsInGroup(ViewGroup group)
{
    std::size_t count = 0;
    for (const ViewInfo& view : views)
        count += view.group == group ? 1 : 0;
    return count;
}

namespace detail {
constexpr bool ViewsInOrder()
{
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i].index != i)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::ViewsInOrder(), "each row of the view table at its own index");

// The texts of the Main group's views of `value`; a view that does not apply
// to the value's type gets none. The More group's texts stay empty: they
// cost time that a keystroke does not spend unless they are shown.
ResultTexts FormatViews(const ViewValue& value);
// The same into `texts`, whose texts are empty: without a ResultTexts to
// build and move, as an evaluation does on every keystroke.
void FormatViews(const ViewValue& value, ResultTexts& texts);

// Appends the text of one view of `value` to `out`; false, and nothing
// appended, when the view does not apply to the value's type.
bool FormatView(const ViewValue& value, ViewIndex view, std::string& out);

// `text`, a text of `view`, with its digits grouped for reading as the view's
// grouping says, `separator` between two groups: "0xdead beef",
// "-1 234 567", "1 234.500000", "0b0000 0001". The separator is a plain
// space in the command-line tool and a thin space in the window; copying
// always gives the text without it, which reads back as input.
std::string GroupDigits(ViewIndex view, std::string_view text, std::string_view separator = " ");

// The view whose JSON key is `key` ("oct"), if any.
std::optional<ViewIndex> ViewOfJsonKey(std::string_view key);

} // namespace tallyvox

#endif

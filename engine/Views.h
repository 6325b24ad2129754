// The views of a value: every front end shows, names, prints and keeps them
// from this one table. A new view is one row here and its formatter.
#ifndef TALLYVOX_ENGINE_VIEWS_H
#define TALLYVOX_ENGINE_VIEWS_H

#include "PrimitiveTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace tallyvox {

// The views, in the order of the table below.
enum ViewIndex : std::size_t { hexView, intView, floatView, uintView, binaryView, viewCount };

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

// The texts of one value, one per view.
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
// a group of more views that starts hidden.
enum class ViewGroup { Main, More };

struct ViewInfo {
    ViewIndex index;
    const char* caption;        // what the window's field shows when it holds no result
    const char* accessibleName; // what a screen reader calls the field
    const char* label;          // the label of the command-line tool's plain output
    const char* jsonKey;        // the key in the command-line tool's JSON output and in history entries
    const char* toolTip;        // the field's tool tip
    ViewGroup group;
    unsigned kinds;             // ViewKinds it applies to; elsewhere it has no text
    bool keptInHistory;         // whether history entries keep its text (derived views need not)
    // Appends the view's text of `value` to `out`.
    void (*format)(const ViewValue& value, std::string& out);

    bool AppliesTo(PrimitiveType type) const { return kinds & (InfoOf(type).isFloat ? floatKinds : integerKinds); }
};

// The formatters of the views, one per row.
namespace formats {
void Hex(const ViewValue& value, std::string& out);
void Int(const ViewValue& value, std::string& out);
void Float(const ViewValue& value, std::string& out);
void UInt(const ViewValue& value, std::string& out);
void Binary(const ViewValue& value, std::string& out);
} // namespace formats

// The views in the order the command-line tool prints them and the Edit
// menu lists them (Ctrl+1 to Ctrl+5).
inline constexpr std::array<ViewInfo, viewCount> views = {{
    {hexView, "Hex", "Hex", "Hex", "hex", "Hexidecimal Integer result (base 16, 0-F)", ViewGroup::Main, allKinds,
     true, formats::Hex},
    {intView, "Int", "Int", "Int", "int", "Normal Integer result (base 10, digits 0-9)", ViewGroup::Main, allKinds,
     true, formats::Int},
    {floatView, "Float", "Float", "Float", "float", "Floating point (decimal) numerical result", ViewGroup::Main,
     allKinds, true, formats::Float},
    {uintView, "(positive) uInt", "Unsigned int", "uInt", "uint",
     "(Positive) unsigned Integer Result (base 10, digits 0-9)", ViewGroup::Main, allKinds, true, formats::UInt},
    {binaryView, "Binary", "Binary", "Binary", "binary", "Binary numerical result (base 2, digits 0 and 1)",
     ViewGroup::Main, allKinds, true, formats::Binary},
}};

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

// The texts of every view of `value`; a view that does not apply to the
// value's type gets none.
ResultTexts FormatViews(const ViewValue& value);

} // namespace tallyvox

#endif

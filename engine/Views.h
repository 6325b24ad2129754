// The five views of a value: every front end shows, names and prints them
// from this one table.
#ifndef TALLYVOX_ENGINE_VIEWS_H
#define TALLYVOX_ENGINE_VIEWS_H

#include <array>
#include <string>

namespace tallyvox {

// The five result texts of one value.
struct ResultTexts {
    std::string hex;
    std::string intText;
    std::string floatText;
    std::string uintText;
    std::string binary;
};

struct ViewInfo {
    std::string ResultTexts::*text; // where the view's text is kept
    const char* caption;            // what the window's field shows when it holds no result
    const char* accessibleName;     // what a screen reader calls the field
    const char* label;              // the label of the command-line tool's plain output
    const char* jsonKey;            // the key of the command-line tool's JSON output
    const char* toolTip;            // the field's tool tip
};

// The views in the order the command-line tool prints them and the Edit
// menu lists them (Ctrl+1 to Ctrl+5).
inline constexpr std::array<ViewInfo, 5> views = {{
    {&ResultTexts::hex, "Hex", "Hex", "Hex", "hex", "Hexidecimal Integer result (base 16, 0-F)"},
    {&ResultTexts::intText, "Int", "Int", "Int", "int", "Normal Integer result (base 10, digits 0-9)"},
    {&ResultTexts::floatText, "Float", "Float", "Float", "float", "Floating point (decimal) numerical result"},
    {&ResultTexts::uintText, "(positive) uInt", "Unsigned int", "uInt", "uint",
     "(Positive) unsigned Integer Result (base 10, digits 0-9)"},
    {&ResultTexts::binary, "Binary", "Binary", "Binary", "binary", "Binary numerical result (base 2, digits 0 and 1)"},
}};

enum ViewIndex : std::size_t { hexView, intView, floatView, uintView, binaryView };

} // namespace tallyvox

#endif

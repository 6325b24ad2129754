// The contents of the kind and width lists, taken from the engine's table
// of primitive types: adding a type to the table adds it to the lists.
#ifndef TALLYVOX_WINDOW_TYPELISTS_H
#define TALLYVOX_WINDOW_TYPELISTS_H

#include "Evaluation.h"

#include <wx/string.h>

#include <optional>
#include <string_view>
#include <vector>

namespace typelists {

// The kinds, in the order of the engine's table: "Int", "uInt", "Float".
std::vector<std::string_view> Kinds();
// The widths of the types of one kind, widest first.
std::vector<std::string_view> WidthsOf(std::string_view kind);
// The widths of all types, widest first.
std::vector<std::string_view> AllWidths();
// The type of a kind and width; none when the kind has no such width.
std::optional<tallyvox::PrimitiveType> TypeOf(std::string_view kind, std::string_view width);

// The type chosen when the kind list changes to `kind` while `widthBefore`
// was chosen: a width the kind also has stays; otherwise the narrowest wider
// one (a float is never narrower than 32 bits), or else the kind's widest.
tallyvox::PrimitiveType TypeOfKindAfter(std::string_view kind, std::string_view widthBefore);

// A list item as shown: through the translation lookup.
wxString ItemText(std::string_view name);
// "a, b or c" of the translated names.
wxString Enumeration(const std::vector<std::string_view>& names);
// The widths of each kind, kinds with the same widths together:
// "Int and uInt: 32-bit, 16-bit or 8-bit; Float: 32-bit".
wxString WidthsByKind();

} // namespace typelists

#endif

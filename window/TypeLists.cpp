/*
 * Derives the choices of the two lists from the table of primitive types by scanning it anew on
 * each call, and maps a chosen pair of names back to a type. Names travel as views, not copies, so
 * they stay valid only while the text they point to does. They remain untranslated for comparing
 * and looking up; translation happens only when text for display is built.
 */
#include "TypeLists.h"

#include <wx/intl.h>

#include <algorithm>
#include <utility>

namespace typelists {

namespace {

void AddOnce(std::vector<std::string_view>& names, std::string_view name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The sort is stable, so types of equal size keep their table order. Pointers to the entries
// outlive the loops that collect them, which relies on the table staying in place.
std::vector<std::string_view> WidthsWidestFirst(std::vector<const tallyvox::PrimitiveTypeInfo*> types)
{
    std::stable_sort(types.begin(), types.end(),
                     [](const auto* a, const auto* b) { return a->bits > b->bits; });
    std::vector<std::string_view> widths;
    for (const auto* info : types)
        AddOnce(widths, info->width);
    return widths;
}

} // namespace

std::vector<std::string_view> Kinds()
{
    std::vector<std::string_view> kinds;
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
        AddOnce(kinds, info.kind);
    return kinds;
}

std::vector<std::string_view> WidthsOf(std::string_view kind)
{
    std::vector<const tallyvox::PrimitiveTypeInfo*> types;
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
        if (info.kind == kind)
            types.push_back(&info);
    return WidthsWidestFirst(types);
}

std::vector<std::string_view> AllWidths()
{
    std::vector<const tallyvox::PrimitiveTypeInfo*> types;
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
        types.push_back(&info);
    return WidthsWidestFirst(types);
}

std::optional<tallyvox::PrimitiveType> TypeOf(std::string_view kind, std::string_view width)
{
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
        if (info.kind == kind && info.width == width)
            return info.type;
    return std::nullopt;
}

wxString ItemText(std::string_view name)
{
    // The length is passed because a view need not end in a null character. A name without a
    // translation comes back unchanged.
    return wxGetTranslation(wxString::FromUTF8(name.data(), name.size()));
}

// `kind` must occur in the table, since front() and the final dereference need at least one width.
tallyvox::PrimitiveType TypeOfKindAfter(std::string_view kind, std::string_view widthBefore)
{
    // An unknown width counts as 0 bits, so every width is wide enough and the narrowest one wins.
    const auto bitsOf = [](std::string_view width) {
        for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
            if (info.width == width)
                return info.bits;
        return 0u;
    };
    const std::vector<std::string_view> widths = WidthsOf(kind);
    std::string_view chosen = widths.front();
    // With widths of 64 and 32 bits, coming from 16 passes both and ends at 32; coming from 128
    // passes neither and keeps the first, 64.
    for (std::string_view width : widths) // widest first: the last one that is wide enough
        if (bitsOf(width) >= bitsOf(widthBefore))
            chosen = width;
    return *TypeOf(kind, chosen);
}

wxString Enumeration(const std::vector<std::string_view>& names)
{
    wxString text;
    for (size_t n = 0; n < names.size(); ++n) {
        // Two names get only " or "; a single name gets no separator.
        if (n > 0)
            text << (n + 1 == names.size() ? _(" or ") : wxString(", "));
        text << ItemText(names[n]);
    }
    return text;
}

wxString WidthsByKind()
{
    // Kinds in table order, grouped by their list of widths.
    std::vector<std::pair<std::vector<std::string_view>, std::vector<std::string_view>>> groups;
    for (std::string_view kind : Kinds()) {
        const std::vector<std::string_view> widths = WidthsOf(kind);
        // Lists match only with the same widths in the same order, which the shared sorting
        // provides.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == widths; });
        if (group == groups.end())
            groups.push_back({widths, {kind}});
        else
            group->second.push_back(kind);
    }
    wxString text;
    for (const auto& [widths, kinds] : groups) {
        if (!text.empty())
            text << "; ";
        for (size_t n = 0; n < kinds.size(); ++n)
            text << (n == 0 ? wxString() : n + 1 == kinds.size() ? _(" and ") : wxString(", "))
                 << ItemText(kinds[n]);
        text << ": " << Enumeration(widths);
    }
    return text;
}

} // namespace typelists

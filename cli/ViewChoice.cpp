/*
 * Turns a list of view names into flags by view index and such flags back into names, and makes
 * the plain text of a single view. ViewsFromList fills a fresh set and returns it only if every
 * name was accepted, so a bad list cannot leave a choice half changed. The views table is also
 * subscripted by view index, so its order must match the indices.
 */
#include "ViewChoice.h"

#include "Visible.h"

#include <algorithm>
#include <cctype>

namespace tallyvox::cli {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The character is taken as unsigned, since tolower is undefined for the negative values that
    // bytes above 0x7f can have as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

bool ViewChoice::AnyShown() const
{
    return std::find(shown.begin(), shown.end(), true) != shown.end();
}

std::optional<std::array<bool, viewCount>> ViewsFromList(std::string_view list, std::string& message)
{
    std::array<bool, viewCount> shown{};
    // The end itself is included so that the empty name after a last comma is looked at too:
    // "oct," has size 4 and gives a second round at 4, after which start is 5 and the loop ends.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        std::string_view name = list.substr(start, comma - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        const std::string lower = Lower(name);
        const std::optional<ViewIndex> view = ViewOfJsonKey(lower);
        if (lower == allViewsName) {
            for (const ViewInfo& info : views)
                shown[info.index] = shown[info.index] || info.group == ViewGroup::More;
        } else if (lower == noViewsName) {
            // Only the names before it are undone: "oct,none,char" leaves char.
            shown = {};
        } else if (view && views[*view].group == ViewGroup::More) {
            shown[*view] = true;
            // The bytes in memory come with the pattern they spell swapped.
            if (*view == bytesView)
                shown[swappedView] = true;
        } else {
            message = "unknown view '" + Visible(std::string(name)) + "'; the views are " + ViewListNames();
            return std::nullopt;
        }
        start = comma + 1;
    }
    return shown;
}

std::string ViewListNames()
{
    std::string names;
    for (const ViewInfo& view : views) {
        if (view.group != ViewGroup::More)
            continue;
        names += view.jsonKey;
        names += ", ";
    }
    // Each name above ended with a comma and a space, so "all" follows directly.
    names += std::string(allViewsName) + " or " + std::string(noViewsName);
    return names;
}

std::string ShownViewNames(const std::array<bool, viewCount>& shown)
{
    std::string names;
    for (const ViewInfo& view : views) {
        if (!shown[view.index])
            continue;
        if (!names.empty())
            names += ',';
        names += view.jsonKey;
    }
    return names.empty() ? std::string(noViewsName) : names;
}

std::string PlainViewText(const Evaluation& evaluation, ViewIndex view, bool grouped)
{
    std::string text;
    if (views[view].group == ViewGroup::Main)
        text = evaluation.texts[view];
    else if (!FormatView(evaluation.Value(), view, text))
        return notApplicableText;
    // The text for a view that does not apply has already been returned, so only a formatted value
    // is grouped.
    return grouped ? GroupDigits(view, text) : text;
}

} // namespace tallyvox::cli

// Which views the command-line tool shows beyond the five of the Main group
// (--views, :views), and whether it groups their digits (--group, :group).
#ifndef TALLYVOX_CLI_VIEWCHOICE_H
#define TALLYVOX_CLI_VIEWCHOICE_H

#include "Evaluation.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tallyvox::cli {

struct ViewChoice {
    // The views of the More group that are shown, by index.
    std::array<bool, viewCount> shown{};
    // Whether the plain texts have their digits grouped (GroupDigits, with
    // plain spaces). JSON values are never grouped.
    bool grouped = false;

    bool AnyShown() const;
};

// The names a list of views takes: the JSON keys of the More group's
// views, then "all" and "none".
inline constexpr std::string_view allViewsName = "all";
inline constexpr std::string_view noViewsName = "none";

// The More group's views of a comma-separated list of names, in any case
// ("oct,char", "all"): "bytes" is the Bytes and the Swapped view, "all" every
// view of the group, "none" none. A name that is no view gives the message
// of UnknownViewMessage.
std::optional<std::array<bool, viewCount>> ViewsFromList(std::string_view list, std::string& message);

// "oct, char, bytes, swapped, shortest, all or none": every name a list
// may hold.
std::string ViewListNames();

// The shown views' names, comma-separated ("oct,bytes,swapped"), or "none".
std::string ShownViewNames(const std::array<bool, viewCount>& shown);

// The text a plain line shows of view `view` of a successful evaluation,
// grouped if `grouped`: the Main group's from the evaluation's texts, the
// others formatted here; notApplicableText where the view does not apply.
std::string PlainViewText(const Evaluation& evaluation, ViewIndex view, bool grouped);

} // namespace tallyvox::cli

#endif

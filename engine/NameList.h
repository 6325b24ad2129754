// The names of the table (Names.h) as the help texts list them: by section,
// each entry a signature and its help line, in plain text for the window's
// help and the terminal's :help, and as the manual pages' and the README's
// list. Every list of names a user reads is made here from the one table.
#ifndef TALLYVOX_ENGINE_NAMELIST_H
#define TALLYVOX_ENGINE_NAMELIST_H

#include "Names.h"

#include <string>
#include <string_view>
#include <vector>

namespace tallyvox {

// One line of the list: the rows of a section that share a help line, as
// their signatures ("popcount(x), stdc_count_ones(x)"; a numbered run such
// as ans2 to ans9 as "ans2 ... ans9"), and that help line.
struct NameListEntry {
    std::string signatures;
    std::string_view help;
};
struct NameListSection {
    std::string_view title;
    std::vector<NameListEntry> entries;
};
// Every section of the table that has rows, in the table's order.
std::vector<NameListSection> NameList();

// What the list says before its sections.
inline constexpr std::string_view nameListIntroduction =
    "A line may call C's functions and use its macros, sizeof and the answers. Each name gives C's value on "
    "x86-64 Linux, taken in the chosen type as a literal is; a float name in an integer type, or an integer "
    "function in a float type, is refused with the reason. Float functions are correctly rounded: each gives "
    "the value nearest to the exact result (halves to even).";

// The list as plain text: the introduction, then each section's title and
// its entries ("  SIGNATURES: HELP"). With `width` > 0 every line is wrapped
// at a blank to at most `width` columns, continuation lines indented.
std::string NameListText(unsigned width = 0);
// The list for a manual page (groff man macros), as one subsection per
// section of the table.
std::string NameListManual();
// The list for the README (Markdown).
std::string NameListMarkdown();

} // namespace tallyvox

#endif

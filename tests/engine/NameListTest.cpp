// The list of names that the help texts, the manual pages and the README
// show: every row of the table is in it, grouped as the help groups them.
#include "NameList.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

using namespace tallyvox;

TEST(NameList, NamesEveryRowOfTheTableInEachFormSectionBySection)
{
    // Every row's signature stands whole in one entry of its section (a
    // numbered run shows its first and last: ans2 ... ans9).
    const std::vector<NameListSection> list = NameList();
    for (const Name& name : Names()) {
        const std::string signature = Signature(name);
        const bool inRun = name.role == NameRole::Answer && name.spelling != "ans";
        std::size_t found = 0;
        for (const NameListSection& section : list) {
            for (const NameListEntry& entry : section.entries) {
                const std::string listed = ", " + entry.signatures + ", ";
                if (listed.find(", " + signature + ", ") != std::string::npos
                    || (inRun && entry.signatures == "ans2 ... ans9")) {
                    ++found;
                    EXPECT_EQ(section.title, nameSections[std::size_t(name.section)].title) << signature;
                    EXPECT_EQ(entry.help, name.help) << signature;
                }
            }
        }
        EXPECT_EQ(found, 1u) << signature;
    }
    // Each form shows every entry.
    const auto escaped = [](std::string text, char c, const std::string& by) {
        for (std::size_t at = text.find(c); at != std::string::npos; at = text.find(c, at + by.size()))
            text.replace(at, 1, by);
        return text;
    };
    for (const NameListSection& section : list) {
        for (const NameListEntry& entry : section.entries) {
            EXPECT_NE(NameListText().find("  " + entry.signatures + ": "), std::string::npos) << entry.signatures;
            EXPECT_NE(NameListText(72).find("  " + entry.signatures.substr(0, 20)), std::string::npos)
                << entry.signatures;
            EXPECT_NE(NameListManual().find(".B " + escaped(entry.signatures, '-', "\\-") + "\n"), std::string::npos)
                << entry.signatures;
            EXPECT_NE(NameListMarkdown().find("- `" + entry.signatures + "`: "), std::string::npos)
                << entry.signatures;
        }
    }
    // The sections in the table's order, each under its own title, and a
    // row in its own section: sqrt under the float functions, INT_MAX under
    // <limits.h>.
    ASSERT_EQ(list.size(), std::size(nameSections));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].title, nameSections[i].title);
    const auto sectionOf = [&](std::string_view signature) {
        for (const NameListSection& section : list)
            for (const NameListEntry& entry : section.entries)
                if (entry.signatures.find(signature) != std::string::npos)
                    return std::string(section.title);
        return std::string("(none)");
    };
    EXPECT_EQ(sectionOf("sqrt(x), sqrtf(x)"), nameSections[2].title);
    EXPECT_EQ(sectionOf("INT_MAX"), "<limits.h>");
    EXPECT_EQ(sectionOf("fma(x, y, z), fmaf(x, y, z)"), nameSections[2].title);
    // Rows of a section with the same help line share an entry.
    EXPECT_EQ(sectionOf("popcount(x), stdc_count_ones(x)"), nameSections[0].title);
    EXPECT_NE(NameListText().find("Float functions are correctly rounded"), std::string::npos);
}

TEST(NameList, WrapsPlainTextAtBlanksAndEscapesForGroffAndMarkdown)
{
    for (const unsigned width : {40u, 79u}) {
        std::istringstream lines(NameListText(width));
        std::string line;
        while (std::getline(lines, line)) {
            // Only a single word longer than the width may stand past it.
            if (line.size() > width) {
                EXPECT_EQ(line.find(' ', line.find_first_not_of(' ')), std::string::npos) << line;
            }
        }
    }
    std::istringstream manual(NameListManual());
    std::string line;
    while (std::getline(manual, line)) {
        // A line of text never starts a request, and a hyphen is a minus.
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) {
            EXPECT_TRUE(line.rfind(".SS ", 0) == 0 || line == ".TP" || line.rfind(".B ", 0) == 0) << line;
        }
        for (std::size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1))
            EXPECT_EQ(line[at - 1], '\\') << line;
    }
    // "<limits.h>" would be an HTML tag in Markdown.
    EXPECT_NE(NameListMarkdown().find("\\<limits.h\\>"), std::string::npos);
    EXPECT_EQ(NameListMarkdown().find("\n<limits.h>"), std::string::npos);
}

} // namespace

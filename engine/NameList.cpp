#include "NameList.h"

#include "CharacterCount.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tallyvox {

namespace {

// "ans2" as the stem "ans" and the number 2; nothing for a spelling that
// does not end in digits after a stem that does not.
struct Numbered {
    std::string_view stem;
    unsigned number;
};
std::optional<Numbered> NumberedSpelling(std::string_view spelling)
{
    std::size_t digits = spelling.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(spelling[digits - 1])))
        --digits;
    if (digits == 0 || digits == spelling.size() || spelling.size() - digits > 3)
        return std::nullopt;
    unsigned number = 0;
    for (char c : spelling.substr(digits))
        number = number * 10 + unsigned(c - '0');
    return Numbered{spelling.substr(0, digits), number};
}

// The signatures of rows that share a help line: a run of three or more
// numbered spellings of one stem (ans2, ans3 ... ans9) as its first and last,
// anything else one by one.
std::string JoinSignatures(const std::vector<const Name*>& rows)
{
    bool run = rows.size() >= 3;
    for (std::size_t i = 0; run && i < rows.size(); ++i) {
        const auto numbered = NumberedSpelling(rows[i]->spelling);
        const auto first = NumberedSpelling(rows[0]->spelling);
        run = numbered && first && rows[i]->role == rows[0]->role && numbered->stem == first->stem
            && numbered->number == first->number + i && Signature(*rows[i]) == rows[i]->spelling;
    }
    if (run)
        return std::string(rows.front()->spelling) + " ... " + std::string(rows.back()->spelling);
    std::string joined;
    for (const Name* row : rows)
        joined += (joined.empty() ? "" : ", ") + Signature(*row);
    return joined;
}

// `text` cut at blanks into lines of at most `width` columns (0: one line),
// the first indented by `first` blanks and the others by `next`.
std::string Wrapped(std::string_view text, unsigned width, std::size_t first, std::size_t next)
{
    std::string out(first, ' ');
    std::size_t column = first;
    std::size_t at = 0;
    bool lineStart = true;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(at, end - at);
        const std::size_t length = CountCharacters(word);
        if (!lineStart && width > 0 && column + 1 + length > width) {
            out += '\n';
            out.append(next, ' ');
            column = next;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += length;
        lineStart = false;
        at = end + 1;
    }
    return out + '\n';
}

// `text` for groff: a backslash and a hyphen written as the man macros
// want them (a hyphen in a name or a formula is a minus sign).
std::string ForManual(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// `text` for Markdown outside code: the characters that would start markup.
std::string ForMarkdown(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '<' || c == '>' || c == '*' || c == '_' || c == '`' || c == '[' || c == ']' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

std::vector<NameListSection> NameList()
{
    std::vector<NameListSection> list;
    for (const NameSectionInfo& section : nameSections) {
        NameListSection listed{section.title, {}};
        // The rows of the section grouped by help line, in the order of each
        // group's first row.
        std::vector<std::pair<std::string_view, std::vector<const Name*>>> groups;
        for (const Name& name : Names()) {
            if (name.section != section.section)
                continue;
            const auto group = std::find_if(groups.begin(), groups.end(),
                [&](const auto& g) { return g.first == name.help; });
            if (group == groups.end())
                groups.push_back({name.help, {&name}});
            else
                group->second.push_back(&name);
        }
        for (const auto& [help, rows] : groups)
            listed.entries.push_back({JoinSignatures(rows), help});
        if (!listed.entries.empty())
            list.push_back(std::move(listed));
    }
    return list;
}

std::string NameListText(unsigned width)
{
    std::string text = Wrapped(nameListIntroduction, width, 0, 0);
    for (const NameListSection& section : NameList()) {
        text += Wrapped(std::string(section.title) + ":", width, 0, 2);
        for (const NameListEntry& entry : section.entries)
            text += Wrapped(entry.signatures + ": " + std::string(entry.help), width, 2, 6);
    }
    return text;
}

std::string NameListManual()
{
    std::string text = ForManual(nameListIntroduction) + "\n";
    for (const NameListSection& section : NameList()) {
        text += ".SS " + ForManual(section.title) + "\n";
        for (const NameListEntry& entry : section.entries)
            text += ".TP\n.B " + ForManual(entry.signatures) + "\n" + ForManual(entry.help) + "\n";
    }
    return text;
}

std::string NameListMarkdown()
{
    std::string text = ForMarkdown(nameListIntroduction) + "\n";
    for (const NameListSection& section : NameList()) {
        text += "\n" + ForMarkdown(section.title) + ":\n\n";
        for (const NameListEntry& entry : section.entries)
            text += "- `" + entry.signatures + "`: " + ForMarkdown(entry.help) + "\n";
    }
    return text;
}

} // namespace tallyvox

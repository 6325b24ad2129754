// The lists of names in the README and the manual pages are the table's:
// each file holds its list between two marker lines, and this program
// compares what is there with what NameList.h makes of the table now
// (exit status 1 and the first difference when they differ), or with
// --write puts the table's list there.
//
//   name_list_docs [--write] FILE...
//
// A file whose name ends in ".md" takes the Markdown list, one ending in a
// digit (a manual page, "tallyvox.1") the groff one.
#include "NameList.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view beginMarker = "names: begin";
constexpr std::string_view endMarker = "names: end";

bool Read(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return bool(in) || in.eof();
}

// The end of the line that holds `marker` from `from` on, past its newline;
// npos when no line holds it.
std::size_t PastMarkerLine(const std::string& text, std::string_view marker, std::size_t from)
{
    const std::size_t at = text.find(marker, from);
    if (at == std::string::npos)
        return std::string::npos;
    const std::size_t end = text.find('\n', at);
    return end == std::string::npos ? text.size() : end + 1;
}

std::size_t StartOfLine(const std::string& text, std::size_t at)
{
    const std::size_t newline = text.rfind('\n', at);
    return newline == std::string::npos ? 0 : newline + 1;
}

// Where the two texts first differ, as the line of each.
void ShowDifference(const std::string& path, const std::string& shown, const std::string& wanted)
{
    std::size_t at = 0;
    while (at < shown.size() && at < wanted.size() && shown[at] == wanted[at])
        ++at;
    const auto lineAt = [at](const std::string& text) {
        const std::size_t start = StartOfLine(text, at == 0 ? 0 : at - (at == text.size() ? 1 : 0));
        return text.substr(start, text.find('\n', start) - start);
    };
    std::cerr << path << ": the list of names differs from the table's:\n  file:  " << lineAt(shown)
              << "\n  table: " << lineAt(wanted) << "\nRefresh it with name_list_docs --write " << path << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    bool write = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--write")
            write = true;
        else
            paths.push_back(arg);
    }
    if (paths.empty()) {
        std::cerr << "usage: name_list_docs [--write] FILE...\n";
        return 2;
    }
    int status = 0;
    for (const std::string& path : paths) {
        std::string text;
        if (!Read(path, text)) {
            std::cerr << path << ": cannot read it\n";
            status = 1;
            continue;
        }
        const std::size_t from = PastMarkerLine(text, beginMarker, 0);
        const std::size_t endLine = from == std::string::npos ? from : text.find(endMarker, from);
        if (endLine == std::string::npos) {
            std::cerr << path << ": no lines marked '" << beginMarker << "' and '" << endMarker << "'\n";
            status = 1;
            continue;
        }
        const std::size_t to = StartOfLine(text, endLine);
        const bool manual = path.size() > 3 && path.compare(path.size() - 3, 3, ".md") != 0;
        const std::string wanted = manual ? tallyvox::NameListManual() : tallyvox::NameListMarkdown();
        const std::string shown = text.substr(from, to - from);
        if (shown == wanted)
            continue;
        if (!write) {
            ShowDifference(path, shown, wanted);
            status = 1;
            continue;
        }
        // Through a file beside it and a rename: the file is never half written.
        const std::string rewritten = text.substr(0, from) + wanted + text.substr(to);
        const std::string temporary = path + ".names-new";
        std::ofstream(temporary, std::ios::binary) << rewritten;
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::cerr << path << ": cannot rewrite it\n";
            status = 1;
        }
    }
    return status;
}

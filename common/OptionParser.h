// The command line of both programs, read by one parser: the same options
// are spelt the same way and a mistake gets the same message in each.
//
// Options are read as GNU programs read them: "-t u8", "-tu8", "--type u8",
// "--type=u8", and any unambiguous start of a long name ("--ty=u8"); a start
// that fits several long names is refused with their names. "--" ends the
// options. An argument that starts with "-" and then no letter ("-1+2",
// "--5") is a line to evaluate, not an option. A later value of an option
// replaces an earlier one.
#ifndef TALLYVOX_COMMON_OPTIONPARSER_H
#define TALLYVOX_COMMON_OPTIONPARSER_H

#include "PrimitiveTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvox::commandline {

// One option of a program.
struct Option {
    std::string_view name;      // the long name, "type"
    char shortName = 0;         // 't', or 0 for none
    std::string_view valueName; // what its value is, "a type"; empty for a switch
};

// -t, --type T: the primitive type, one of PrimitiveTypeNames() in any case;
// both programs have it.
inline constexpr Option typeOption{"type", 't', "a type"};
inline constexpr Option helpOption{"help", 'h', {}};
inline constexpr Option versionOption{"version", 'V', {}};

// What a command line gave.
struct Arguments {
    // The options given, by long name, with the value of each (empty for a
    // switch), in the order given.
    std::vector<std::pair<std::string, std::string>> options;
    // The value of --type, checked.
    std::optional<PrimitiveType> type;
    // The other arguments, in order: the lines.
    std::vector<std::string> words;

    bool Has(std::string_view name) const;
    // The last value given for the option `name`.
    std::optional<std::string> Value(std::string_view name) const;
};

// Whether `arg` is read as an option: "--", or "-" and a letter, or "--" and
// a letter. Everything else is a word, however it starts.
bool LooksLikeOption(std::string_view arg);

// Reads `argv` by `options`. On a usage error writes to standard error
//   PROGRAM: MESSAGE
//   USAGE
//   Try 'PROGRAM --help'.
// and returns nothing; the program then exits with usageErrorStatus.
std::optional<Arguments> Parse(std::string_view program, std::string_view usage, const std::vector<Option>& options,
    int argc, const char* const* argv);

// The message of Parse for a mistake in `argv`, or nothing when it reads;
// what Parse writes, without the program's name and usage.
std::optional<std::string> Mistake(const std::vector<Option>& options, int argc, const char* const* argv);

// The exit status of a usage error, in both programs.
constexpr int usageErrorStatus = 2;

} // namespace tallyvox::commandline

#endif

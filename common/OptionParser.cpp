/*
 * Turns argv into either an Arguments value or one line of error text. Parse and Mistake both run
 * ReadArguments, which has Boost.Program_options split the arguments and then copies the result,
 * in order, into options and words. WordStartingWithMinus sees the arguments still unread before
 * Boost's own styles do, so that a line starting with a minus is kept as a word. Boost's
 * exceptions are reworded here, using the option table and the text as typed.
 */
#include "OptionParser.h"

#include <boost/program_options.hpp>

#include <iostream>

namespace tallyvox::commandline {

namespace po = boost::program_options;

namespace {

// The key of the words among the options: no argument can name it, since
// "---words" is a word itself.
constexpr const char* wordsKey = "-words";

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Lets a line such as "-1+2" or "--5" stand among the options.
std::vector<po::option> WordStartingWithMinus(std::vector<std::string>& args)
{
    // An empty result leaves the argument to Boost's own styles. When it is taken as a word it has
    // to be erased from `args` as well, since what stays there is still to be read.
    const std::string& arg = args.front();
    if (arg.size() < 2 || arg[0] != '-' || LooksLikeOption(arg))
        return {};
    po::option word(wordsKey, {arg});
    word.original_tokens.push_back(arg);
    args.erase(args.begin());
    return {word};
}

po::options_description Description(const std::vector<Option>& options)
{
    po::options_description description;
    for (const Option& option : options) {
        std::string names(option.name);
        // Boost takes both names in one string, such as "type,t".
        if (option.shortName != 0)
            names += std::string(",") + option.shortName;
        // Without a value description Boost accepts no value, so "--help=x" is reported as an
        // extra parameter.
        if (option.valueName.empty())
            description.add_options()(names.c_str(), "");
        else
            description.add_options()(names.c_str(), po::value<std::string>(), "");
    }
    // The words' key has to be registered too, or Boost would refuse it as an unknown option.
    description.add_options()(wordsKey, po::value<std::vector<std::string>>(), "");
    return description;
}

const Option* Find(const std::vector<Option>& options, std::string_view name)
{
    for (const Option& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

// The option as it was typed ("-t", "--ty") when a value is missing: only the
// last argument can lack the value that follows it.
std::string TypedAtEnd(const Option& option, int argc, const char* const* argv)
{
    // With "--ty" last the result is "--ty"; with "-t" last the short name is used. The argc test
    // keeps the program's own name out.
    const std::string last = argc > 1 ? argv[argc - 1] : "";
    if (last.rfind("--", 0) == 0)
        return last.substr(0, last.find('='));
    if (option.shortName != 0)
        return std::string("-") + option.shortName;
    return "--" + std::string(option.name);
}

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// The outcome of one reading: `arguments` is set on success, and `mistake` holds the message
// otherwise.
struct Read {
    std::optional<Arguments> arguments;
    std::string mistake;
};

Read ReadArguments(const std::vector<Option>& options, int argc, const char* const* argv)
{
    Read read;
    po::parsed_options parsed(nullptr);
    po::positional_options_description positional;
    // -1 lets any number of positional arguments go to the words.
    positional.add(wordsKey, -1);
    try {
        // The Description temporary ends with this statement, so later code may read
        // parsed.options but not the description that `parsed` points to. The handlers below go
        // from specific to general: po::error is a base of the others and would catch them all if
        // it came first.
        parsed = po::command_line_parser(argc, argv)
                     .options(Description(options))
                     .positional(positional)
                     .extra_style_parser(WordStartingWithMinus)
                     .run();
    } catch (const po::ambiguous_option& error) {
        std::string names;
        const std::vector<std::string>& alternatives = error.alternatives();
        // Three alternatives a, b and c give "'--a', '--b' or '--c'".
        for (std::size_t i = 0; i < alternatives.size(); ++i)
            names += (i == 0 ? "" : i + 1 == alternatives.size() ? " or " : ", ") + Quoted("--" + alternatives[i]);
        read.mistake = "option " + Quoted(error.get_option_name()) + " is ambiguous: it may be " + names;
        return read;
    } catch (const po::unknown_option& error) {
        const std::string typed = error.get_option_name();
        read.mistake = "unknown option " + Quoted(typed.substr(0, typed.find('=')));
        return read;
    } catch (const po::invalid_command_line_syntax& error) {
        const std::string name = error.get_option_name(); // "--type"
        // A name of two characters or fewer is not looked up and ends in the last branch, with
        // Boost's own text.
        const Option* option = name.size() > 2 ? Find(options, std::string_view(name).substr(2)) : nullptr;
        if (option && error.kind() == po::invalid_syntax::missing_parameter)
            read.mistake = "option " + Quoted(TypedAtEnd(*option, argc, argv)) + " needs " + std::string(option->valueName);
        else if (option && error.kind() == po::invalid_syntax::extra_parameter)
            read.mistake = "option " + Quoted(name) + " takes no value";
        else
            read.mistake = error.what();
        return read;
    } catch (const po::error& error) {
        read.mistake = error.what();
        return read;
    }

    Arguments arguments;
    for (const po::option& option : parsed.options) {
        if (option.string_key == wordsKey) {
            arguments.words.insert(arguments.words.end(), option.value.begin(), option.value.end());
            continue;
        }
        const std::string value = option.value.empty() ? std::string() : option.value.front();
        // Relies on Boost having replaced a shortened or one-letter spelling by the long name.
        // Each type given is checked, so a wrong one fails even when a valid one follows.
        if (option.string_key == typeOption.name) {
            arguments.type = PrimitiveTypeFromName(value);
            if (!arguments.type) {
                const std::string& token = option.original_tokens.front();
                // Names the option as typed, without its value: "--ty=x9" gives "--ty" and "-tx9"
                // gives "-t".
                const std::string typed = token.rfind("--", 0) == 0 ? token.substr(0, token.find('=')) : token.substr(0, 2);
                read.mistake = "unknown type " + Quoted(value) + " for " + Quoted(typed) + " (use one of "
                    + PrimitiveTypeNames() + ")";
                return read;
            }
        }
        arguments.options.emplace_back(option.string_key, value);
    }
    // Set only after the whole loop, so a mistake never leaves half-read arguments behind.
    read.arguments = std::move(arguments);
    return read;
}

} // namespace

bool Arguments::Has(std::string_view name) const
{
    for (const auto& option : options)
        if (option.first == name)
            return true;
    return false;
}

std::optional<std::string> Arguments::Value(std::string_view name) const
{
    // Searched from the back so that the last value wins. A switch that was given yields an empty
    // string, not nullopt.
    for (auto option = options.rbegin(); option != options.rend(); ++option)
        if (option->first == name)
            return option->second;
    return std::nullopt;
}

bool LooksLikeOption(std::string_view arg)
{
    return arg == "--" || (arg.size() >= 2 && arg[0] == '-' && IsLetter(arg[1]))
        || (arg.size() >= 3 && arg[0] == '-' && arg[1] == '-' && IsLetter(arg[2]));
}

std::optional<std::string> Mistake(const std::vector<Option>& options, int argc, const char* const* argv)
{
    Read read = ReadArguments(options, argc, argv);
    if (read.arguments)
        return std::nullopt;
    return read.mistake;
}

std::optional<Arguments> Parse(std::string_view program, std::string_view usage, const std::vector<Option>& options,
    int argc, const char* const* argv)
{
    Read read = ReadArguments(options, argc, argv);
    if (!read.arguments)
        std::cerr << program << ": " << read.mistake << '\n' << usage << "\nTry '" << program << " --help'.\n";
    // Still empty after a mistake.
    return std::move(read.arguments);
}

} // namespace tallyvox::commandline

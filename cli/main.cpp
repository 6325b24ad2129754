// tallyvox-cli: evaluates equations like the calculator window and prints
// the five result texts, or one JSON object per equation.
#include "Evaluation.h"
#include "Limits.h"
#include "LineReader.h"
#include "Output.h"
#include "Printer.h"
#include "Version.h"

#include <boost/program_options.hpp>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace po = boost::program_options;
using tallyvox::cli::LineReader;

namespace {

constexpr const char* usage = "Usage: tallyvox-cli [-t|--type T] [--json] [--bits] [EXPRESSION...]";

constexpr const char* helpText = R"(
Evaluates C integer and float expressions the way the Tallyvox window does and
prints the value five ways: Hex, Int (signed decimal), Float, uInt (unsigned
decimal) and Binary.

Each EXPRESSION argument is one equation. Without arguments every line of
standard input is one equation; every answer is written before the tool waits
for more input, and lines that are already waiting go out in large writes.
Quote expressions for the shell; an expression that starts with "-" followed
by a digit, "(" or another operator (e.g. -1+2) is read as an expression, and
"--" ends the options.

Options:
  -t, --type T   primitive type (default @DEFAULT@), one of
                 @TYPES@
      --json     print one JSON object per equation on one line
      --bits     also tell what the value's bits mean (see below)
  -h, --help     show this help and exit
  -V, --version  show the version and exit

Plain output: five lines "Hex: ...", "Int: ...", "Float: ...", "uInt: ...",
"Binary: ...". Errors go to standard error: "Equation Error at: REST" for a
line that does not parse (REST is the text from where parsing stopped; it is
empty when the line ended too early), "Division by zero", or a refusal of an
equation longer than @LIMIT@ characters (UTF-8 characters; a byte that is not
part of valid UTF-8 counts as one).

JSON output, keys in this order:
  {"expression": E, "type": T, "ok": true, "hex": ..., "int": ..., "float": ...,
   "uint": ..., "binary": ...}
  {"expression": E, "type": T, "ok": false, "error": "syntax", "remainder": R}
  {"expression": E, "type": T, "ok": false, "error": "division by zero"}
  {"expression": E, "type": T, "ok": false, "error": "too long", "length": N}
(E of a line longer than @KEPT@ bytes holds its first @KEPT@ bytes.)
Input bytes that are not valid UTF-8 are written as U+FFFD (the replacement
character) in JSON strings; plain output copies bytes unchanged. A NUL byte
ends an equation.

With --bits each answer goes on with what its bits mean, one line "Label: ..."
or one JSON member per item, after the five texts:
  Label            JSON key         Meaning
  Integer types:
  Set bits         set_bits         number of 1 bits
  Highest set bit  highest_set_bit  index of the highest 1 bit (bit 0 lowest)
  Lowest set bit   lowest_set_bit   index of the lowest 1 bit
  Float types (IEEE 754):
  Sign             sign             "+" or "-"
  Exponent         exponent         unbiased; -126 or -1022 for 0 and subnormals
  Stored exponent  stored_exponent  the exponent field as stored
  Significand      significand      exact decimal value of 1.mmm (0.mmm)
  Class            class            zero, subnormal, normal, infinity,
                                    quiet NaN or signalling NaN
  Payload          payload          of a NaN: the mantissa less its top bit
  Exact value      exact            the exact decimal value, every digit
  Hex float        hex_float        as C's printf("%a") prints it
  Ulp              ulp              exact distance from |x| to the next value
                                    up (for the largest value: its spacing)
  Ulp hex float    ulp_hex_float    the same ulp as printf("%a") prints it
An item that does not apply is "none", in JSON null; counts and exponents
are JSON numbers, the rest strings.

Exit status: 0 when every equation evaluated, 1 when any failed, 2 for a
usage error.
)";

std::string_view DefaultTypeName()
{
    return tallyvox::PrimitiveTypeName(tallyvox::defaultPrimitiveType);
}

// The help text with the engine's type names in place.
std::string Help()
{
    std::string help = helpText;
    const auto replace = [&help](std::string_view placeholder, std::string_view text) {
        for (std::size_t at; (at = help.find(placeholder)) != std::string::npos;)
            help.replace(at, placeholder.size(), text);
    };
    replace("@TYPES@", tallyvox::PrimitiveTypeNames());
    replace("@DEFAULT@", DefaultTypeName());
    replace("@LIMIT@", std::to_string(tallyvox::maxEquationLength));
    replace("@KEPT@", std::to_string(tallyvox::cli::blockSize));
    return help;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Lets expressions such as "-1+2" or "--5" stand on the command line without
// "--": only "-x..." and "--word..." are options.
std::vector<po::option> ExpressionsStartingWithMinus(std::vector<std::string>& args)
{
    const std::string& arg = args.front();
    const bool looksLikeOption = arg == "--" || (arg.size() >= 2 && arg[0] == '-' && IsLetter(arg[1]))
        || (arg.size() >= 3 && arg[0] == '-' && arg[1] == '-' && IsLetter(arg[2]));
    if (arg.size() < 2 || arg[0] != '-' || looksLikeOption)
        return {};
    po::option expression("expression", {arg});
    expression.original_tokens.push_back(arg);
    args.erase(args.begin());
    return {expression};
}


} // namespace

int main(int argc, char** argv)
{
    // A closed output pipe is noticed as a failed write and ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);

    po::options_description visible("Options");
    visible.add_options()("help,h", "show help")("version,V", "show version")(
        "type,t", po::value<std::string>()->default_value(std::string(DefaultTypeName())), "primitive type")("json", "JSON output");
    visible.add_options()("bits", "what the bits of each value mean");
    po::options_description all;
    all.add(visible).add_options()("expression", po::value<std::vector<std::string>>()->composing());
    po::positional_options_description positional;
    positional.add("expression", -1);

    po::variables_map options;
    try {
        po::store(po::command_line_parser(argc, argv)
                      .options(all)
                      .positional(positional)
                      .extra_style_parser(ExpressionsStartingWithMinus)
                      .run(),
            options);
        po::notify(options);
    } catch (const po::error& error) {
        std::cerr << "tallyvox-cli: " << error.what() << '\n' << usage << "\nTry 'tallyvox-cli --help'.\n";
        return 2;
    }

    if (options.count("help")) {
        std::cout << usage << '\n' << Help();
        return 0;
    }
    if (options.count("version")) {
        std::cout << "tallyvox-cli " << tallyvox::version << '\n';
        return 0;
    }
    const std::string typeName = options["type"].as<std::string>();
    const auto type = tallyvox::PrimitiveTypeFromName(typeName);
    if (!type) {
        std::cerr << "tallyvox-cli: unknown type '" << typeName
                  << "' (use one of " << tallyvox::PrimitiveTypeNames() << ")\n"
                  << usage << '\n';
        return 2;
    }

    // Results go out in large writes: when much has collected, before the
    // tool waits for more input, and at the end. A line typed at a terminal,
    // or written by a program that then waits for the answer, is answered at
    // once; a file or a busy pipe goes through without a write per line.
    tallyvox::cli::Output output(STDOUT_FILENO, STDERR_FILENO);
    tallyvox::cli::Printer printer(*type, options.count("json") > 0, output, isatty(STDERR_FILENO) == 1);
    printer.ShowAnatomy(options.count("bits") > 0);
    bool allGood = true;

    if (options.count("expression")) {
        for (const std::string& equation : options["expression"].as<std::vector<std::string>>()) {
            allGood = printer.Evaluate(equation, tallyvox::CountCharacters(equation)) && allGood;
            if (!output.ResultDone())
                return 1;
        }
    } else {
        LineReader input(STDIN_FILENO, tallyvox::cli::blockSize, [&output] { return output.Flush(); });
        std::string line;
        std::size_t length = 0;
        LineReader::Result read;
        while ((read = input.Next(line, length)) == LineReader::Result::Line) {
            allGood = printer.Evaluate(line, length) && allGood;
            if (!output.ResultDone())
                return 1;
        }
        if (read == LineReader::Result::Failed) {
            output.Error(std::string("tallyvox-cli: cannot read standard input: ") + std::strerror(input.ErrorNumber())
                + "\n");
            allGood = false;
        }
    }
    if (!output.Flush())
        return 1;
    return allGood ? 0 : 1;
}

// tallyvox-cli: evaluates equations like the calculator window and prints
// the five result texts, or one JSON object per equation.
#include "Evaluation.h"

#include <boost/program_options.hpp>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace po = boost::program_options;
using tallyvox::Evaluation;
using tallyvox::PrimitiveType;
using tallyvox::SolveStatus;

namespace {

constexpr const char* usage = "Usage: tallyvox-cli [-t|--type T] [--json] [EXPRESSION...]";

constexpr const char* helpText = R"(
Evaluates C integer and float expressions the way the Tallyvox window does and
prints the value five ways: Hex, Int (signed decimal), Float, uInt (unsigned
decimal) and Binary.

Each EXPRESSION argument is one equation. Without arguments every line of
standard input is one equation, evaluated and printed as soon as it is read.
Quote expressions for the shell; an expression that starts with "-" followed
by a digit, "(" or another operator (e.g. -1+2) is read as an expression, and
"--" ends the options.

Options:
  -t, --type T   primitive type: i32 (default), i16, i8, u32, u16, u8, f32
      --json     print one JSON object per equation on one line
  -h, --help     show this help and exit
  -V, --version  show the version and exit

Plain output: five lines "Hex: ...", "Int: ...", "Float: ...", "uInt: ...",
"Binary: ...". Errors go to standard error: "Equation Error at: REST" for a
line that does not parse (REST is the text from where parsing stopped; it is
empty when the line ended too early), "Division by zero", or a refusal of an
equation longer than 500 characters (bytes).

JSON output, keys in this order:
  {"expression": E, "type": T, "ok": true, "hex": ..., "int": ..., "float": ...,
   "uint": ..., "binary": ...}
  {"expression": E, "type": T, "ok": false, "error": "syntax", "remainder": R}
  {"expression": E, "type": T, "ok": false, "error": "division by zero"}
  {"expression": E, "type": T, "ok": false, "error": "too long", "length": N}
(E of a line longer than 65536 bytes holds its first 65536 bytes.)
Input bytes that are not valid UTF-8 are written as U+FFFD (the replacement
character) in JSON strings; plain output copies bytes unchanged. A NUL byte
ends an equation.

Exit status: 0 when every equation evaluated, 1 when any failed, 2 for a
usage error.
)";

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

std::string JsonValue(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One object on one line, with ": " and ", " between its parts.
std::string JsonLine(const nlohmann::ordered_json& object)
{
    std::string line = "{";
    bool first = true;
    for (const auto& item : object.items()) {
        if (!first)
            line += ", ";
        first = false;
        line += JsonValue(item.key());
        line += ": ";
        line += JsonValue(item.value());
    }
    line += "}";
    return line;
}

class Printer {
public:
    Printer(PrimitiveType type, bool json) : m_type(type), m_json(json), m_terminal(isatty(STDERR_FILENO) == 1) {}

    // Evaluates one equation and prints its result; false when it failed.
    // `length` is the length of the whole line when `equation` holds only
    // its beginning.
    bool Evaluate(std::string equation, std::size_t length)
    {
        const auto nul = equation.find('\0');
        if (nul != std::string::npos) {
            equation.resize(nul);
            length = nul;
        }

        if (length > tallyvox::maxEquationLength) {
            if (m_json) {
                auto object = Header(equation);
                object["ok"] = false;
                object["error"] = "too long";
                object["length"] = length;
                std::cout << JsonLine(object) << '\n';
            } else {
                std::cerr << "Equation too long: " << length << " characters, at most "
                          << tallyvox::maxEquationLength << " are accepted\n";
            }
            return false;
        }

        const Evaluation result = tallyvox::EvaluateEquation(m_solver, m_type, equation);
        if (m_json)
            PrintJson(equation, result);
        else
            PrintPlain(equation, result);
        return result.status == SolveStatus::Success;
    }

private:
    nlohmann::ordered_json Header(const std::string& equation) const
    {
        nlohmann::ordered_json object;
        object["expression"] = equation;
        object["type"] = std::string(tallyvox::PrimitiveTypeName(m_type));
        return object;
    }

    void PrintJson(const std::string& equation, const Evaluation& result) const
    {
        auto object = Header(equation);
        object["ok"] = result.status == SolveStatus::Success;
        switch (result.status) {
        case SolveStatus::Success:
            object["hex"] = result.texts.hex;
            object["int"] = result.texts.intText;
            object["float"] = result.texts.floatText;
            object["uint"] = result.texts.uintText;
            object["binary"] = result.texts.binary;
            break;
        case SolveStatus::SyntaxError:
            object["error"] = "syntax";
            object["remainder"] = result.remainder;
            break;
        case SolveStatus::DivisionByZero:
            object["error"] = "division by zero";
            break;
        }
        std::cout << JsonLine(object) << '\n';
    }

    void PrintPlain(const std::string& equation, const Evaluation& result) const
    {
        switch (result.status) {
        case SolveStatus::Success:
            std::cout << "Hex: " << result.texts.hex << "\nInt: " << result.texts.intText
                      << "\nFloat: " << result.texts.floatText << "\nuInt: " << result.texts.uintText
                      << "\nBinary: " << result.texts.binary << '\n';
            break;
        case SolveStatus::SyntaxError:
            std::cerr << "Equation Error at: " << result.remainder << '\n';
            if (m_terminal) {
                // Show the line with a caret under the character where parsing stopped.
                const std::size_t position = equation.size() - result.remainder.size();
                std::cerr << "  " << equation << "\n  " << std::string(position, ' ') << "^\n";
            }
            break;
        case SolveStatus::DivisionByZero:
            std::cerr << "Division by zero\n";
            break;
        }
    }

    tallyvox::EquationSolver m_solver;
    PrimitiveType m_type;
    bool m_json;
    bool m_terminal;
};

// Reads one line of `in` without its newline into `kept`, keeping no more
// than `keep` bytes of it, so that a huge line cannot exhaust memory; `length`
// receives the whole line's length. False at the end of the input.
bool ReadLine(std::istream& in, std::string& kept, std::size_t keep, std::size_t& length)
{
    kept.clear();
    length = 0;
    std::streambuf* const buffer = in.rdbuf();
    bool any = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n')
            return true;
        if (kept.size() < keep)
            kept.push_back(static_cast<char>(c));
        ++length;
    }
    return any;
}

// Of a line too long to evaluate, JSON output echoes at most this much.
constexpr std::size_t keptLineLength = 64 * 1024;

} // namespace

int main(int argc, char** argv)
{
    // A closed output pipe is noticed as a failed write and ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);

    po::options_description visible("Options");
    visible.add_options()("help,h", "show help")("version,V", "show version")(
        "type,t", po::value<std::string>()->default_value("i32"), "primitive type")("json", "JSON output");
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
        std::cout << usage << '\n' << helpText;
        return 0;
    }
    if (options.count("version")) {
        std::cout << "tallyvox-cli " << TALLYVOX_VERSION << '\n';
        return 0;
    }
    const std::string typeName = options["type"].as<std::string>();
    const auto type = tallyvox::PrimitiveTypeFromName(typeName);
    if (!type) {
        std::cerr << "tallyvox-cli: unknown type '" << typeName
                  << "' (use one of i32, i16, i8, u32, u16, u8, f32)\n"
                  << usage << '\n';
        return 2;
    }

    std::ios::sync_with_stdio(false);
    Printer printer(*type, options.count("json") > 0);
    bool allGood = true;

    if (options.count("expression")) {
        for (const std::string& equation : options["expression"].as<std::vector<std::string>>())
            allGood = printer.Evaluate(equation, equation.size()) && allGood;
        std::cout.flush();
    } else {
        std::string line;
        std::size_t length = 0;
        while (ReadLine(std::cin, line, keptLineLength, length)) {
            allGood = printer.Evaluate(line, length) && allGood;
            std::cerr.flush();
            if (!std::cout.flush())
                return 1;
        }
    }
    if (!std::cout)
        return 1;
    return allGood ? 0 : 1;
}

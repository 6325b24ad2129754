// tallyvox-cli: evaluates lines like the calculator window and prints
// the five result texts, or one JSON object per line.
#include "BitAnatomy.h"
#include "Evaluation.h"
#include "History.h"
#include "Interactive.h"
#include "Limits.h"
#include "LineReader.h"
#include "Notes.h"
#include "OptionParser.h"
#include "Output.h"
#include "Printer.h"
#include "Version.h"
#include "ViewChoice.h"

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using tallyvox::cli::LineReader;

namespace {

// It has no line break at its end; the places in main that print it add their own.
constexpr const char* usage
    = "Usage: tallyvox-cli [-t|--type T] [--json] [--bits] [--views LIST] [--group] [--notes] [-i] [EXPRESSION...]";

// The names between @ signs are filled in by Help, so a new one needs a replace call there or it
// is printed as it stands. The raw string begins with a line break, which leaves an empty line
// after the usage. @MORE_VIEWS@, @INTEGER_ITEMS@ and @FLOAT_ITEMS@ have text right behind them
// because their rows end with a line break of their own.
constexpr const char* helpText = R"(
Evaluates C integer and float expressions the way the Tallyvox window does and
prints the value five ways: Hex, Int (signed decimal), Float, uInt (unsigned
decimal) and Binary.

Each EXPRESSION argument is one equation. Without arguments, when standard
input and standard output are both a terminal, an interactive session starts
(see below). Otherwise every line of standard input is one equation; every answer is written before the tool waits
for more input, and lines that are already waiting go out in large writes.
Quote expressions for the shell; an expression that starts with "-" followed
by a digit, "(" or another operator (e.g. -1+2) is read as an expression, and
"--" ends the options.

Options:
  -t, --type T   primitive type (default @DEFAULT@), one of
                 @TYPES@ (any case)
      --json     print one JSON object per equation on one line
  -i, --interactive  start the interactive session even when standard input
                 or output is not a terminal
      --no-history  keep nothing in the history file from the session
      --bits     also tell what the value's bits mean (see below)
      --views LIST  also show more views of the value (see below); LIST
                 is a comma-separated list of the names
                 @VIEW_NAMES@
      --group    group the digits of the plain output for reading: Hex and
                 Binary in fours, decimal in threes (JSON is never grouped)
      --notes    also tell where C would not give the answer (see below)
  -h, --help     show this help and exit
  -V, --version  show the version and exit

Plain output: five lines "Hex: ...", "Int: ...", "Float: ...", "uInt: ...",
"Binary: ...". Errors go to standard error: "@SYNTAX_TEXT@ REST" for a
line that does not parse (REST is the text from where parsing stopped; it is
empty when the line ended too early), followed by a line "@REASON_LABEL@TEXT"
when the tool knows why (an unknown name, a float literal in an integer
type...), "@DIVISION_TEXT@", or a refusal of an equation longer than @LIMIT@
characters (UTF-8 characters; a byte that is not part of valid UTF-8 counts
as one).

A line may use C's functions and macros, sizeof and the earlier answers:
ans is the previous line of the same run that evaluated (in the session, the
line last entered), ans2 ... ans9 the ones before. :help in the session and
man tallyvox-cli list every name.

JSON output, keys in this order:
  {"expression": E, "type": T, "ok": true, "hex": ..., "int": ..., "float": ...,
   "uint": ..., "binary": ...}
  {"expression": E, "type": T, "ok": false, "error": "@SYNTAX@", "remainder": R}
  {"expression": E, "type": T, "ok": false, "error": "@SYNTAX@", "remainder": R,
   "reason": TEXT, "reasonCode": CODE, "name": N}
  {"expression": E, "type": T, "ok": false, "error": "@DIVISION@"}
  {"expression": E, "type": T, "ok": false, "error": "@TOO_LONG@", "length": N}
(E of a line longer than @KEPT@ bytes holds its first @KEPT@ bytes.) The
second syntax form is given when the tool knows why the line was refused:
"reason" is the text of the plain output's Reason line, "name" the name or
literal it concerns, and "reasonCode" one of
@REASON_CODES@
Input bytes that are not valid UTF-8 are written as U+FFFD (the replacement
character) in JSON strings; plain output copies bytes unchanged. A NUL byte
ends an equation.

With --views each answer goes on with more views of the same bits, one line
"Label: ..." or one JSON member per view, in this order, after the five texts
(and before the --bits items):
  Label      JSON key   View
@MORE_VIEWS@A view that does not apply to the type is "@NOT_APPLICABLE@", in JSON null. "bytes"
in the list shows Bytes and Swapped.

With --notes each answer ends with its notes, in the order of the line: where
C itself would not give this answer, or would give it only with a word said
(undefined behaviour, a value that wrapped, a floating-point exception, a
literal C reads as octal). The value is the same with or without them. Plain:
one line "@NOTE_LABEL@TEXT" per note; JSON: a last member
  "notes": [{"kind": K, "at": N, "text": TEXT}, ...]
in the object of every line that evaluates (an empty array when it has
none), N the position of the operator, literal or name concerned, in
characters from 0, and K one of
@NOTE_KINDS@

With --bits each answer goes on with what its bits mean, one line "Label: ..."
or one JSON member per item, after the five texts:
  Label            JSON key         Meaning
  Integer types:
@INTEGER_ITEMS@  Float types (IEEE 754):
@FLOAT_ITEMS@An item that does not apply is "none", in JSON null; counts and exponents
are JSON numbers, the rest strings.

Exit status: 0 when every equation evaluated, 1 when any failed, 2 for a
usage error; the interactive session ends with 0.

Interactive session: the prompt shows the type ("i32> "). Under the line the
five results, or the error and where parsing stopped, are redrawn as you
type. With TERM=dumb there is no live display: the results come after Enter.
@INTERACTIVE@
History: the lines kept by Enter, with their type and results, go to
$XDG_STATE_HOME/tallyvox/history.jsonl (by default
~/.local/state/tallyvox/history.jsonl), the file the Tallyvox window keeps its
history in: the newest @ENTRIES@ lines, shared by both. A line that does not
evaluate, or that repeats the newest entry with the same type, is not kept.
--no-history keeps nothing from the session. The window's Edit menu turns
keeping off (Keep History) and empties the file (Clear History); deleting the
file clears it too. If the file cannot be written, history is kept for the
session only and the tool says so once.
)";

std::string_view DefaultTypeName()
{
    return tallyvox::PrimitiveTypeName(tallyvox::defaultPrimitiveType);
}

// The rows of the help's table of anatomy items: label, JSON key, meaning.
template <std::size_t count>
std::string AnatomyRows(const tallyvox::AnatomyName (&names)[count])
{
    // Labels and keys must not be longer than this: the padding is an unsigned difference, which
    // would wrap to a huge count. A label of 4 characters gets 13 spaces.
    constexpr std::size_t column = 17;
    std::string rows;
    for (const tallyvox::AnatomyName& name : names) {
        rows += "  " + std::string(name.label) + std::string(column - name.label.size(), ' ');
        rows += std::string(name.jsonKey) + std::string(column - name.jsonKey.size(), ' ');
        // A line break inside a meaning is followed by 2 + 2 * 17 = 36 spaces, so the next line
        // starts under the meaning's column.
        for (const char c : name.meaning)
            rows += c == '\n' ? "\n" + std::string(2 + 2 * column, ' ') : std::string(1, c);
        rows += '\n';
    }
    return rows;
}

// JSON codes, quoted and wrapped for the help: "unknown name", "wrong
// number of arguments", ...
std::string QuotedCodes(const std::vector<std::string_view>& codes)
{
    std::string text = "  ";
    // Counts the characters on the current line, starting with the indent of two.
    std::size_t column = 2;
    for (const std::string_view jsonCode : codes) {
        const std::string code = '"' + std::string(jsonCode) + '"';
        // Past the indent means that a code already stands on this line and needs a comma. The
        // comma stays on the old line even when the next code moves down.
        if (column > 2) {
            text += ',';
            ++column;
            // The 1 is the space before the code. With column at 60 after the comma, a code of 15
            // characters with its quotes ends at 76 and stays, while one of 16 starts a new line.
            if (column + 1 + code.size() > 76) {
                text += "\n  ";
                column = 2;
            } else {
                text += ' ';
                ++column;
            }
        }
        text += code;
        column += code.size();
    }
    return text;
}

// The codes of the reasons, in the order of their table.
std::string ReasonCodes()
{
    std::vector<std::string_view> codes;
    // Entries without a code are left out, as they would show up as an empty pair of quotes.
    for (const tallyvox::ReasonInfo& info : tallyvox::reasons)
        if (!info.jsonCode.empty())
            codes.push_back(info.jsonCode);
    return QuotedCodes(codes);
}

// The kinds of the notes, in the order of their table.
std::string NoteKinds()
{
    std::vector<std::string_view> codes;
    for (const tallyvox::NoteKindInfo& info : tallyvox::noteKinds)
        codes.push_back(info.jsonCode);
    return QuotedCodes(codes);
}

// The help's table of the More group's views: label, JSON key, tool tip.
std::string MoreViewRows()
{
    // As in AnatomyRows, this is also the longest label or key that the unsigned padding allows.
    constexpr std::size_t column = 11;
    std::string rows;
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        if (view.group != tallyvox::ViewGroup::More)
            continue;
        const std::string label = view.label;
        const std::string key = view.jsonKey;
        rows += "  " + label + std::string(column - label.size(), ' ') + key + std::string(column - key.size(), ' ');
        // The tool tip, wrapped at the help's width under its column.
        std::string line;
        std::string_view rest = view.toolTip;
        // This leaves 78 - 2 - 22 = 54 characters for the tool tip.
        const std::size_t room = 78 - 2 - 2 * column;
        while (!rest.empty()) {
            // One character more than fits is searched, so that a space right after 54 full
            // characters counts as a break and the last word is not moved down without need.
            std::size_t cut = rest.size() <= room ? rest.size() : rest.substr(0, room + 1).rfind(' ');
            // Without a usable space the text is cut at the full width. The cut is then above 0,
            // so each round takes something off and the loop ends.
            if (cut == std::string_view::npos || cut == 0)
                cut = std::min(room, rest.size());
            rows += std::string(rest.substr(0, cut)) + "\n";
            rest.remove_prefix(cut);
            // The spaces at the break are dropped, so that the next line begins with a word in its
            // column.
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            // The indent is added only when more text follows, so the last line of a row leaves no
            // spaces before the next view's label.
            if (!rest.empty())
                rows += std::string(2 + 2 * column, ' ');
        }
    }
    return rows;
}

// The help text with the engine's type names and anatomy items in place.
std::string Help()
{
    std::string help = helpText;
    const auto replace = [&help](std::string_view placeholder, std::string_view text) {
        // The search starts again from the beginning after each replacement, so every occurrence
        // is filled. A text must therefore not contain its own placeholder, or the loop would not
        // end.
        for (std::size_t at; (at = help.find(placeholder)) != std::string::npos;)
            help.replace(at, placeholder.size(), text);
    };
    // Later calls also search the text that is put in here, so a placeholder inside it is filled
    // as well as long as this call stays first.
    replace("@INTERACTIVE@", tallyvox::cli::InteractiveHelp());
    replace("@TYPES@", tallyvox::PrimitiveTypeNames());
    using tallyvox::SolveStatus;
    // The closing @ is part of the name, so this does not match the start of @SYNTAX_TEXT@ and the
    // two calls can stand in either order.
    replace("@SYNTAX@", tallyvox::TextsOf(SolveStatus::SyntaxError).jsonCode);
    replace("@DIVISION@", tallyvox::TextsOf(SolveStatus::DivisionByZero).jsonCode);
    replace("@TOO_LONG@", tallyvox::TextsOf(SolveStatus::TooLong).jsonCode);
    replace("@SYNTAX_TEXT@", tallyvox::TextsOf(SolveStatus::SyntaxError).text);
    replace("@DIVISION_TEXT@", tallyvox::TextsOf(SolveStatus::DivisionByZero).text);
    replace("@VIEW_NAMES@", tallyvox::cli::ViewListNames());
    replace("@MORE_VIEWS@", MoreViewRows());
    replace("@NOT_APPLICABLE@", tallyvox::notApplicableText);
    replace("@INTEGER_ITEMS@", AnatomyRows(tallyvox::integerAnatomyNames));
    replace("@FLOAT_ITEMS@", AnatomyRows(tallyvox::floatAnatomyNames));
    replace("@DEFAULT@", DefaultTypeName());
    replace("@REASON_LABEL@", tallyvox::texts::reasonLabel);
    replace("@REASON_CODES@", ReasonCodes());
    replace("@NOTE_LABEL@", tallyvox::texts::noteLabel);
    replace("@NOTE_KINDS@", NoteKinds());
    replace("@LIMIT@", std::to_string(tallyvox::maxEquationLength));
    // main gives the same constant to LineReader, so the help follows when the size is changed.
    replace("@KEPT@", std::to_string(tallyvox::cli::blockSize));
    replace("@ENTRIES@", std::to_string(tallyvox::history::maxEntries));
    return help;
}

// Says why writing the results failed; a reader that went away (a closed
// pipe) ends the run quietly.
int WriteFailed(const tallyvox::cli::Output& output)
{
    // The status is 1 in both cases, so a script can still tell that the output was cut short.
    if (output.WriteError() != EPIPE)
        std::cerr << "tallyvox-cli: write error: " << std::strerror(output.WriteError()) << '\n';
    return 1;
}

} // namespace

// Settles the options first, then answers help or version, then starts the session or evaluates
// equations from the arguments or standard input. SIGPIPE is ignored before anything is written,
// because its default action would end the process before a write could return EPIPE.
int main(int argc, char** argv)
{
    // A closed output pipe is noticed as a failed write and ends the run quietly.
    std::signal(SIGPIPE, SIG_IGN);

    namespace commandline = tallyvox::commandline;
    // Each entry gives the long name, the letter or 0 for none, and a text that is filled for
    // "views", whose value is read below. The calls of Has and Value repeat the long names as
    // strings, so a renamed option has to be changed there too.
    const std::vector<commandline::Option> optionTable = {commandline::helpOption, commandline::versionOption,
        commandline::typeOption, {"json", 0, {}}, {"interactive", 'i', {}}, {"no-history", 0, {}}, {"bits", 0, {}},
        {"views", 0, "a list of views"}, {"group", 0, {}}, {"notes", 0, {}}};
    const std::optional<commandline::Arguments> options
        = commandline::Parse("tallyvox-cli", usage, optionTable, argc, argv);
    if (!options)
        return commandline::usageErrorStatus;

    // Help and version are answered before the list of views is looked at, so an unknown view name
    // does not keep the help from being shown. They write through std::cout and return before an
    // Output exists, so the two buffers never mix.
    if (options->Has("help")) {
        std::cout << usage << '\n' << Help();
        return 0;
    }
    if (options->Has("version")) {
        std::cout << "tallyvox-cli " << tallyvox::version << '\n';
        return 0;
    }
    // The type stays the same for the whole run; the printer builds part of its JSON text from it
    // once.
    const tallyvox::PrimitiveType type = options->type.value_or(tallyvox::defaultPrimitiveType);
    const bool json = options->Has("json");
    const std::vector<std::string>& lines = options->words;
    tallyvox::cli::ViewChoice choice;
    choice.grouped = options->Has("group");
    // Without --views the choice keeps its initial state, in which no further view is shown.
    if (const std::optional<std::string> list = options->Value("views")) {
        std::string message;
        const auto shown = tallyvox::cli::ViewsFromList(*list, message);
        if (!shown) {
            // No result has been collected at this point, so writing straight to standard error
            // cannot put the message out of order.
            std::cerr << "tallyvox-cli: --views: " << message << '\n' << usage << "\nTry 'tallyvox-cli --help'.\n";
            return commandline::usageErrorStatus;
        }
        choice.shown = *shown;
    }

    // Both ends have to be a terminal, so that a pipe or a file on either side gets the line by
    // line mode.
    const bool atTerminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
    // -i starts the session even when there are expressions or --json; without it, either of these
    // prevents the session. The session is given the type, the history setting and the choice of
    // views, and its return value becomes the exit status.
    if (options->Has("interactive") || (atTerminal && lines.empty() && !json))
        return tallyvox::cli::RunInteractive(type, !options->Has("no-history"), choice);

    // Results go out in large writes: when much has collected, before the
    // tool waits for more input, and at the end. A line typed at a terminal,
    // or written by a program that then waits for the answer, is answered at
    // once; a file or a busy pipe goes through without a write per line.
    tallyvox::cli::Output output(STDOUT_FILENO, STDERR_FILENO);
    // The caret depends on standard error alone, so it still appears when only the results are
    // redirected to a file. The printer keeps references to output and its buffer, so output must
    // be declared first and outlive it.
    tallyvox::cli::Printer printer(type, json, output, isatty(STDERR_FILENO) == 1);
    // These settings are read for each answer, so they have to be made before the first Evaluate.
    printer.ShowAnatomy(options->Has("bits"));
    printer.ShowViews(choice);
    printer.ShowNotes(options->Has("notes"));
    bool allGood = true;

    if (!lines.empty()) {
        for (const std::string& equation : lines) {
            // Evaluate stands on the left of && so that it runs for every equation; the other way
            // round, the first failure would stop all later ones from being evaluated and printed.
            allGood = printer.Evaluate(equation, tallyvox::CountCharacters(equation)) && allGood;
            // Once a write has failed, Output writes no more results, so going on would be work
            // for nothing.
            if (!output.ResultDone())
                return WriteFailed(output);
        }
    } else {
        // The callback sends out the collected answers before the reader waits. It refers to
        // output, which is declared earlier and so outlives the reader.
        LineReader input(STDIN_FILENO, tallyvox::cli::blockSize, [&output] { return output.Flush(); });
        std::string line;
        std::size_t length = 0;
        LineReader::Result read;
        // The length is passed on beside the line because the line may hold only the beginning of
        // a long one. The last result is kept in read, so that a failure can be told from the end
        // of input after the loop.
        while ((read = input.Next(line, length)) == LineReader::Result::Line) {
            allGood = printer.Evaluate(line, length) && allGood;
            if (!output.ResultDone())
                return WriteFailed(output);
        }
        if (read == LineReader::Result::Failed) {
            // The message goes through Output and not std::cerr, so that it comes after the
            // answers already collected when both streams are the same file.
            output.Error(std::string("tallyvox-cli: cannot read standard input: ") + std::strerror(input.ErrorNumber())
                + "\n");
            allGood = false;
        }
    }
    // This writes what is left, including the answers given before a read error. It also reports a
    // write that failed inside the reader's callback, since Output remembers the failure and Flush
    // returns false again.
    if (!output.Flush())
        return WriteFailed(output);
    // One failed equation or a read error is enough for 1, however many others evaluated.
    return allGood ? 0 : 1;
}

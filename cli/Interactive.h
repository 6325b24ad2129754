// The interactive session of tallyvox-cli at a terminal: line editing from
// libedit, the five results redrawn under the line on every keystroke, and
// the history the window shares. The line, the type, the evaluation, recall
// and keeping are the calculator's (model/Calculator.h), as in the window.
#ifndef TALLYVOX_CLI_INTERACTIVE_H
#define TALLYVOX_CLI_INTERACTIVE_H

#include "Evaluation.h"
#include "ViewChoice.h"

#include <string>
#include <vector>

namespace tallyvox::cli {

// The live results under the input line, as the bytes of one write.
class LiveView {
public:
    // The results of `evaluation` (the calculator's evaluation of a line
    // that is not a command), wrapped to `width` columns: five "Label: text"
    // rows, or the error. A row breaks only at a space, so a number is never
    // cut unless it is wider than the terminal itself. `live`: the rows under
    // the line as it is typed, where a Float text wider than the terminal
    // shows in exponent form (FloatExponentText); otherwise the whole texts,
    // as the scrollback gets them. `choice`: the views shown after the five
    // and whether their digits are grouped. `notes`: the evaluation's notes
    // follow, a row "Note: text" each (in the live rows cut to the width
    // with an ellipsis, in the scrollback wrapped).
    static std::vector<std::string> Rows(const Evaluation& evaluation, unsigned width, bool live = false,
        const ViewChoice& choice = {}, bool notes = false);
    // A notice in place of the results, wrapped the same way.
    static std::vector<std::string> NoticeRows(const std::string& notice, unsigned width);
    // The names a Tab could complete to, in place of the results: in
    // columns, as many rows as `room` holds, the last of them saying how
    // many more there are when not all fit.
    static std::vector<std::string> CandidateRows(const std::vector<std::string>& names, unsigned width,
        unsigned room);

    // The bytes that show `rows` under the input line and put the cursor
    // back where it was: the cursor is `cursorRow` rows below the input's
    // first row and the input ends `lastRow` rows below it. Makes room
    // first (scrolling when at the bottom of the screen), then draws and
    // clears what an earlier frame left below. The frame is never taller
    // than the screen of `screenRows` rows: the input's rows stay on it
    // and of `rows` only as many show as fit under them.
    static std::string Frame(const std::vector<std::string>& rows, unsigned cursorRow, unsigned lastRow,
        unsigned screenRows);
};

// The commands and keys of the session (":help" shows them; so does
// --help). "@TYPES@" stands for the list of type names.
const char* InteractiveHelp();

// Runs the session on the terminal of standard input and output until
// Ctrl+D on an empty line or ":q"; returns the exit status. `saving` false:
// the history file is read but nothing is written to it. `choice`: the
// views shown at the start (:views and :group change it).
int RunInteractive(PrimitiveType type, bool saving, const ViewChoice& choice = {});

} // namespace tallyvox::cli

#endif

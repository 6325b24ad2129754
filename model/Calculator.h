// The calculator without a window: the line and its insertion point, the
// chosen type, the line's evaluation in that type, undo and redo of the line,
// recall and keeping through the history, bit flips, and the answers of the
// session. The window and the terminal session are front ends of it: each
// tells it what the user did, and shows from it what changed. It never reads
// a widget.
//
//   tallyvox::Calculator calculator(history::HistoryFile(history::HistoryFile::DefaultPath()));
//   // the user typed in the line (a paste, Clear: Edit::Replaced):
//   Calculator::Changes changes = calculator.SetLine(text, insertionPoint, Calculator::Edit::Typed);
//   // the type lists:
//   changes = calculator.SetType(type);
//   // Up, Down, Escape, Enter or a copied result, Undo, Redo, a bit:
//   changes = calculator.RecallOlder();  // RecallNewer, RecallDraft, Keep, Undo, Redo
//   const auto flip = calculator.FlipBit(bit);
//   // then, whatever was called:
//   if (changes.refused) bell();
//   if (changes.line) show calculator.Line() and calculator.InsertionPoint();
//   if (changes.type) select calculator.Type() in the lists;
//   if (changes.results) show calculator.HasResults() ? calculator.Result().texts : the captions;
//
// Every call that changes the line or the type evaluates the line once, so
// Result() is always the evaluation of Line() in Type().
#ifndef TALLYVOX_MODEL_CALCULATOR_H
#define TALLYVOX_MODEL_CALCULATOR_H

#include "BitFlip.h"
#include "EquationSolver.h"
#include "Evaluation.h"
#include "History.h"
#include "LineUndo.h"
#include "PrimitiveTypes.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace tallyvox {

class Calculator {
public:
    // What a call changed, for a front end to redraw only that.
    struct Changes {
        bool line = false;    // the line or its insertion point
        bool type = false;    // the chosen type
        bool results = false; // the evaluation (evaluated again, or no results for an empty line)
        bool undo = false;    // CanUndo() or CanRedo()
        bool recall = false;  // RecallPosition()
        bool history = false; // the history's entries: a line kept, or lines other programs kept taken in
        bool answers = false; // Answers()
        // Nothing could be done (nothing to undo or redo, no older or newer
        // entry, a bit that cannot be flipped): the front end rings the bell.
        bool refused = false;

        Changes& operator|=(const Changes& other);
        // Whether anything changed (`refused` aside).
        bool Any() const { return line || type || results || undo || recall || history || answers; }
    };

    // How the front end's line changed.
    enum class Edit {
        Typed,    // characters typed or deleted: grouped into one undo step as a text field does
        Replaced, // changed at once (a paste, Clear): an undo step of its own
    };

    // The answers kept, newest first.
    static constexpr std::size_t maxAnswers = 10;

    // An empty line in defaultPrimitiveType, with the history of `file`
    // (HistoryFile("") for none), read as `reading` says.
    explicit Calculator(history::HistoryFile file,
                        history::History::Reading reading = history::History::Reading::AtOnce);
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    // Starts with `line` (the insertion point at its end) in `type`, with
    // nothing to undo or redo: a line given on the command line.
    Changes Start(std::string line, PrimitiveType type);

    const std::string& Line() const { return m_line; }
    // In characters, 0 to the line's length.
    std::size_t InsertionPoint() const { return m_insertionPoint; }
    PrimitiveType Type() const { return m_type; }
    // An empty line has no results: the front end shows the captions.
    bool HasResults() const { return !m_line.empty(); }
    // The evaluation of Line() in Type(). Without results a default
    // Evaluation (a syntax error with empty texts) whose type is Type().
    const Evaluation& Result() const { return m_result; }

    // The front end's line is now `line`, with the insertion point
    // `insertionPoint` (in characters). A changed line is the draft again,
    // whatever it was recalled from. The same line with another insertion
    // point changes only that (and Edit::Replaced ends the typing group).
    Changes SetLine(std::string line, std::size_t insertionPoint, Edit edit);
    // Empties the line, as an undo step of its own.
    Changes Clear();
    Changes SetType(PrimitiveType type);
    // The insertion point moved by a key (Left, Right, Home, End): the next
    // character typed starts a new undo step.
    void EndTypingGroup() { m_undo.EndGroup(); }

    // Undo and Redo bring back the line and its insertion point; the type
    // stays the one chosen, and the line is evaluated in it.
    bool CanUndo() const { return m_undo.CanUndo(); }
    bool CanRedo() const { return m_undo.CanRedo(); }
    Changes Undo();
    Changes Redo();

    // Up: the next older entry of the history, with its type; the first step
    // from the draft takes in what other programs kept meanwhile and keeps
    // the line and type to come back to. Down: the next newer entry, or the
    // draft past the newest. Escape: the draft. Each recalled line is an undo
    // step of its own with the insertion point at its end.
    Changes RecallOlder();
    Changes RecallNewer();
    Changes RecallDraft();
    // The entry at `index` of History().Entries() (oldest first), chosen in
    // a list: the recall is back at the draft. Refused for no such entry.
    Changes RecallEntry(std::size_t index);
    // 0 at the draft; n on the n-th newest entry.
    std::size_t RecallPosition() { return m_history.Recall().Position(); }

    // Enter, or a copied result: a line that evaluated is kept in the
    // history with its type and texts (History::Keep's rules: not twice in a
    // row, in memory only while saving is off) and its evaluation becomes the
    // newest answer, kept in the history or not. Nothing for an empty line
    // or one that did not evaluate.
    Changes Keep();
    // The evaluations kept by Keep in this session, newest first; at most
    // maxAnswers.
    const std::deque<Evaluation>& Answers() const { return m_answers; }

    // Flips bit `bit` of the result: the line FlipBit (BitFlip.h) gives
    // replaces the line as an undo step of its own, the insertion point at
    // its end. Refused, with the line kept, when nothing was flipped; the
    // status and message say why.
    struct Flip {
        Changes changes;
        FlipStatus status = FlipStatus::NotFlipped;
        std::string message; // FlipResult::message: empty when flipped
    };
    Flip FlipBit(unsigned bit);

    // The history behind recall and Keep, for a front end's list and its
    // commands (Keep History, Clear History, Delete).
    history::History& History() { return m_history; }
    const history::History& History() const { return m_history; }

private:
    // Evaluates the line in the type.
    void Evaluate(Changes& changes);
    // Shows `line` in `type` at once, the insertion point at its end: a
    // recalled line or a flipped bit.
    Changes Replace(std::string line, PrimitiveType type);
    Changes Recalled(const std::optional<history::RecallCursor::Line>& line, std::size_t positionBefore);
    Changes Restore(const std::optional<LineUndo::State>& state);
    LineUndo::State CurrentState() const { return {m_line, m_insertionPoint}; }

    std::string m_line;
    std::size_t m_insertionPoint = 0;
    PrimitiveType m_type = defaultPrimitiveType;
    EquationSolver m_solver;
    Evaluation m_result;
    LineUndo m_undo;
    history::History m_history;
    std::deque<Evaluation> m_answers;
};

} // namespace tallyvox

#endif

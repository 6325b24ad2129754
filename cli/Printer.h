// Evaluates lines and prints their results, as five lines of text or as
// one JSON object per line.
#ifndef TALLYVOX_CLI_PRINTER_H
#define TALLYVOX_CLI_PRINTER_H

#include "Evaluation.h"
#include "JsonWriter.h"
#include "Output.h"
#include "ViewChoice.h"

#include <string>

namespace tallyvox::cli {

class Printer {
public:
    // `caret`: standard error is a terminal: under a syntax error, also show
    // the line with a caret where parsing stopped, and show the control
    // characters of the line visibly (^[) instead of writing them raw.
    Printer(PrimitiveType type, bool json, Output& output, bool caret);

    // Evaluates one line and prints its result; false when it failed.
    // `length` is the number of characters of the whole line (as
    // CountCharacters counts them), which `equation` may hold only the
    // beginning of.
    bool Evaluate(const std::string& equation, std::size_t length);

    // Whether each answer also tells what its bits mean (--bits): the
    // engine's anatomy items after the five texts, as lines "Label: text"
    // or as JSON members.
    void ShowAnatomy(bool show) { m_anatomy = show; }

    // The views shown after the five (--views), as lines "Label: text" or
    // as JSON members (null where a view does not apply), and whether the
    // plain texts have their digits grouped (--group).
    void ShowViews(const ViewChoice& choice) { m_choice = choice; }

    // Whether each answer ends with its notes (--notes): where C would not
    // give this answer, or only with a word said. Plain, one line
    // "Note: text" each; in JSON a member "notes", an array of objects
    // {"kind": CODE, "at": N, "text": TEXT}, empty when there are none.
    void ShowNotes(bool show) { m_notes = show; }

private:
    void JsonStart(const std::string& equation);
    void JsonError(SolveStatus status);
    void PrintTooLong(const std::string& equation, std::size_t length);
    void PrintJson(const std::string& equation, const Evaluation& result);
    void PrintPlain(const std::string& equation, const Evaluation& result);
    void PrintMoreJson(const Evaluation& result);
    void PrintAnatomyJson(const Evaluation& result);
    void PrintAnatomyPlain(const Evaluation& result);
    void PrintNotesJson(const Evaluation& result);
    void PrintNotesPlain(const Evaluation& result);

    EquationSolver m_solver;
    PrimitiveType m_type;
    bool m_json;
    bool m_caret;
    bool m_anatomy = false;
    bool m_notes = false;
    ViewChoice m_choice;
    Output& m_output;
    std::string& m_text;
    JsonStringWriter m_writer;
    std::string m_typeMember; // `, "type": "i32", "ok": ` of every JSON line
    std::string m_message;    // a message for standard error, reused
    std::string m_view;       // a view's text, reused
};

} // namespace tallyvox::cli

#endif

/*
 * Evaluates one line at a time and appends its answer to the text buffer it shares with Output, as
 * labelled lines or as one JSON object. In JSON a failure is an object in that same buffer, while
 * in plain form it is built in m_message and handed to Output::Error. A JSON object opens with
 * JsonStart, which stops just after the "ok" key, so true or JsonError has to come next. The
 * solver lives as long as the printer and carries the answers from line to line. Writing the
 * collected results out is left to the caller, through ResultDone and Flush.
 */
#include "Printer.h"

#include "Visible.h"
#include "BitAnatomy.h"

#include <charconv>

namespace tallyvox::cli {

namespace {

// `, "type": "i32", "ok": `, the part of every JSON line that the type fixes.
std::string TypeMember(PrimitiveType type)
{
    // The text stops after the colon and the space, so that true or false can follow directly.
    std::string member = ", \"type\": ";
    JsonStringWriter(member).Write(PrimitiveTypeName(type));
    member += ", \"ok\": ";
    return member;
}

} // namespace

// Members are initialised in the order the class declares them: m_text has to stand before
// m_writer there, or the writer would be given a reference that is not bound yet.
Printer::Printer(PrimitiveType type, bool json, Output& output, bool caret)
    : m_type(type)
    , m_json(json)
    , m_caret(caret)
    , m_output(output)
    , m_text(output.Text())
    , m_writer(m_text)
    , m_typeMember(TypeMember(type))
{
}

bool Printer::Evaluate(const std::string& equation, std::size_t length)
{
    // The engine refuses such a line too, but only the caller knows the whole
    // length of a line of which it kept the beginning.
    if (TooLongToEvaluate(length)) {
        PrintTooLong(equation, length);
        // Returning here skips KeepAnswer, so ans still names the last line that evaluated.
        return false;
    }

    const Evaluation result = EvaluateEquation(m_solver, m_type, equation);
    if (m_json)
        PrintJson(equation, result);
    else
        PrintPlain(equation, result);
    // Each line that evaluated is the answer the next lines name as ans.
    if (result.status == SolveStatus::Success)
        m_solver.KeepAnswer(Answer{result.type, result.bits});
    return result.status == SolveStatus::Success;
}

void Printer::PrintTooLong(const std::string& equation, std::size_t length)
{
    if (m_json) {
        JsonStart(equation);
        JsonError(SolveStatus::TooLong);
        m_text += ", \"length\": ";
        // A 64-bit length has at most 20 digits, so 24 characters always hold it and the error
        // code of to_chars needs no check. No NUL is written; ptr marks the end.
        char digits[24];
        m_text.append(digits, std::to_chars(digits, digits + sizeof digits, length).ptr);
        m_text += "}\n";
    } else {
        m_message = texts::EquationTooLong(length);
        m_message += '\n';
        m_output.Error(m_message);
    }
}

// {"expression": E, "type": T, "ok":
void Printer::JsonStart(const std::string& equation)
{
    m_text += "{\"expression\": ";
    m_writer.Write(equation);
    m_text += m_typeMember;
}

// false, "error": CODE
void Printer::JsonError(SolveStatus status)
{
    // The code is copied between the quotes without escaping, so the codes in the table must hold
    // no quote, backslash or control character.
    m_text += "false, \"error\": \"";
    m_text += TextsOf(status).jsonCode;
    m_text += '"';
}

void Printer::PrintJson(const std::string& equation, const Evaluation& result)
{
    // This has to come before JsonStart, because PrintTooLong writes a whole object of its own,
    // from the opening brace to the line break.
    if (result.status == SolveStatus::TooLong) {
        PrintTooLong(equation, CountCharacters(equation));
        return;
    }
    JsonStart(equation);
    // The closing brace and line break after the switch serve every case, so a case only adds
    // members and leaves the object open.
    switch (result.status) {
    case SolveStatus::Success:
        m_text += "true";
        for (const ViewInfo& view : views) {
            if (view.group != ViewGroup::Main)
                continue;
            m_text += ", \"";
            m_text += view.jsonKey;
            m_text += "\": ";
            m_writer.Write(result.texts[view.index]);
        }
        // Views, anatomy and notes follow in the same order as in the plain output, which keeps
        // the notes last in both forms.
        if (m_choice.AnyShown())
            PrintMoreJson(result);
        if (m_anatomy)
            PrintAnatomyJson(result);
        if (m_notes)
            PrintNotesJson(result);
        break;
    case SolveStatus::SyntaxError:
        JsonError(SolveStatus::SyntaxError);
        m_text += ", \"remainder\": ";
        m_writer.Write(result.remainder);
        // The three reason members come together or not at all, so a reader that finds one can
        // count on the others.
        if (result.diagnosis) {
            m_text += ", \"reason\": ";
            m_writer.Write(ReasonText(result.diagnosis));
            m_text += ", \"reasonCode\": ";
            m_writer.Write(std::string(JsonCodeOf(result.diagnosis.reason)));
            m_text += ", \"name\": ";
            m_writer.Write(result.diagnosis.name);
        }
        break;
    case SolveStatus::DivisionByZero:
        JsonError(SolveStatus::DivisionByZero);
        break;
    case SolveStatus::TooLong: // printed above
        break;
    }
    m_text += "}\n";
}

void Printer::PrintMoreJson(const Evaluation& result)
{
    const ViewValue value = result.Value();
    for (const ViewInfo& view : views) {
        if (!m_choice.shown[view.index])
            continue;
        m_text += ", \"";
        m_text += view.jsonKey;
        m_text += "\": ";
        // The string is reused and still holds the text of the view before.
        m_view.clear();
        // A view that does not apply keeps its key and gets null, so the keys depend on the choice
        // of views and not on the value.
        if (FormatView(value, view.index, m_view))
            m_writer.Write(m_view);
        else
            m_text += "null";
    }
}

void Printer::PrintAnatomyJson(const Evaluation& result)
{
    for (const AnatomyItem& item : AnatomyItems(AnatomyOf(m_type, result.bits))) {
        m_text += ", \"";
        m_text += item.jsonKey;
        m_text += "\": ";
        switch (item.json) {
        case AnatomyJson::String:
            m_writer.Write(item.text);
            break;
        case AnatomyJson::Number:
            // The text goes in without quotes, so an item marked Number must already be spelled as
            // a JSON number.
            m_text += item.text;
            break;
        case AnatomyJson::Null:
            m_text += "null";
            break;
        }
    }
}

void Printer::PrintAnatomyPlain(const Evaluation& result)
{
    for (const AnatomyItem& item : AnatomyItems(AnatomyOf(m_type, result.bits))) {
        m_text += item.label;
        m_text += ": ";
        // The text is printed whatever the item's JSON kind is, so an item that is null in JSON
        // still needs a readable text.
        m_text += item.text;
        m_text += '\n';
    }
}

// , "notes": [{"kind": CODE, "at": N, "text": TEXT}, ...]
void Printer::PrintNotesJson(const Evaluation& result)
{
    m_text += ", \"notes\": [";
    bool first = true;
    for (const Note& note : result.notes) {
        // The comma goes before each object but the first; with no notes the result is an empty
        // array.
        m_text += first ? "{\"kind\": " : ", {\"kind\": ";
        first = false;
        m_writer.Write(JsonCodeOf(note.kind));
        m_text += ", \"at\": ";
        char digits[24];
        m_text.append(digits, std::to_chars(digits, digits + sizeof digits, note.at).ptr);
        m_text += ", \"text\": ";
        m_writer.Write(note.text);
        m_text += '}';
    }
    m_text += ']';
}

// One line each, on the answer's stream. A note quotes the operator,
// literal or name it is about: whatever the line held there is shown
// visibly, so that a note stays one line and moves no cursor.
void Printer::PrintNotesPlain(const Evaluation& result)
{
    for (const Note& note : result.notes) {
        // Nothing is put between label and text here, so any space has to be part of noteLabel
        // itself.
        m_text += texts::noteLabel;
        m_text += Visible(note.text);
        m_text += '\n';
    }
}

void Printer::PrintPlain(const std::string& equation, const Evaluation& result)
{
    switch (result.status) {
    case SolveStatus::Success:
        for (const ViewInfo& view : views) {
            if (view.group != ViewGroup::Main && !m_choice.shown[view.index])
                continue;
            m_text += view.label;
            m_text += ": ";
            // Ungrouped Main texts are already in the result and are appended without a copy;
            // grouped ones and the other views go through PlainViewText.
            if (view.group == ViewGroup::Main && !m_choice.grouped)
                m_text += result.texts[view.index];
            else
                m_text += PlainViewText(result, view.index, m_choice.grouped);
            m_text += '\n';
        }
        if (m_anatomy)
            PrintAnatomyPlain(result);
        if (m_notes)
            PrintNotesPlain(result);
        break;
    case SolveStatus::SyntaxError:
        m_message = texts::equationError;
        m_message += ' ';
        // The remainder must be the tail of the equation, as the part before it is found by length
        // alone: for "1+)2" with the remainder ")2", 4 - 2 bytes leave "1+".
        if (m_caret) {
            // A terminal shows the line's control bytes visibly, never obeys them.
            const std::string before = Visible(equation.substr(0, equation.size() - result.remainder.size()));
            m_message += Visible(result.remainder);
            m_message += "\n  ";
            m_message += before;
            m_message += Visible(result.remainder);
            m_message += "\n  ";
            // The width is counted on the text as shown, in characters and not bytes: an ESC
            // before the error takes two columns as "^[", an accented letter one. Both lines are
            // indented by two, so the caret lands under the first character of the remainder.
            m_message.append(CountCharacters(before), ' ');
            m_message += "^\n";
        } else {
            m_message += result.remainder;
            m_message += '\n';
        }
        if (result.diagnosis) {
            m_message += texts::reasonLabel;
            m_message += ReasonText(result.diagnosis);
            m_message += '\n';
        }
        // The error and its reason go out as one message, so no result can come between them.
        m_output.Error(m_message);
        break;
    case SolveStatus::DivisionByZero:
        m_message = texts::divisionByZero;
        m_message += '\n';
        m_output.Error(m_message);
        break;
    case SolveStatus::TooLong:
        PrintTooLong(equation, CountCharacters(equation));
        break;
    }
}

} // namespace tallyvox::cli

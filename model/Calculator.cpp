/*
 * Keeps a line, its insertion point, its type and its evaluation in step, and tells the caller
 * through Changes what moved. SetLine, Replace, Restore and Start store the new line first and
 * evaluate last, because Evaluate and CurrentState read the members. Undo and redo take their
 * states from LineUndo; recall first moves the history's cursor and then goes through Replace,
 * which leaves that cursor alone. Flags that compare before and after depend on values read before
 * the step that changes them.
 */
#include "Calculator.h"

#include "CharacterCount.h"

#include <utility>

namespace tallyvox {

Calculator::Changes& Calculator::Changes::operator|=(const Changes& other)
{
    line |= other.line;
    type |= other.type;
    results |= other.results;
    undo |= other.undo;
    recall |= other.recall;
    history |= other.history;
    answers |= other.answers;
    refused |= other.refused;
    return *this;
}

Calculator::Calculator(history::HistoryFile file, history::History::Reading reading)
    : m_history(std::move(file), reading)
{
    // No evaluation runs yet, so the default result is given the type by hand.
    m_result.type = m_type;
}

void Calculator::Evaluate(Changes& changes)
{
    if (m_line.empty()) {
        m_result = Evaluation();
        m_result.type = m_type;
    } else {
        m_result = EvaluateEquation(m_solver, m_type, m_line);
    }
    // Set without comparing with the former result; Keep, which has to know the difference, passes
    // a Changes of its own.
    changes.results = true;
}

Calculator::Changes Calculator::Start(std::string line, PrimitiveType type)
{
    Changes changes;
    changes.line = true;
    changes.type = type != m_type;
    changes.undo = CanUndo() || CanRedo();
    m_line = std::move(line);
    m_insertionPoint = CountCharacters(m_line);
    m_type = type;
    m_undo.Reset(CurrentState());
    Evaluate(changes);
    return changes;
}

Calculator::Changes Calculator::SetLine(std::string line, std::size_t insertionPoint, Edit edit)
{
    Changes changes;
    const bool couldUndo = CanUndo(), couldRedo = CanRedo();
    changes.line = line != m_line || insertionPoint != m_insertionPoint;
    const bool edited = line != m_line;
    if (edited) {
        // An edited line is the draft again, whatever it was recalled from.
        changes.recall = m_history.Recall().Position() != 0;
        m_history.Recall().Reset();
    }
    m_line = std::move(line);
    m_insertionPoint = insertionPoint;
    if (edit == Edit::Typed)
        m_undo.Typed(CurrentState());
    else
        m_undo.Replaced(CurrentState());
    // After Start, the first letter typed turns CanUndo() true and sets the flag; a second one
    // joins the same step and does not.
    changes.undo = couldUndo != CanUndo() || couldRedo != CanRedo();
    if (edited)
        Evaluate(changes);
    return changes;
}

Calculator::Changes Calculator::Clear()
{
    return SetLine(std::string(), 0, Edit::Replaced);
}

Calculator::Changes Calculator::SetType(PrimitiveType type)
{
    Changes changes;
    if (type == m_type)
        return changes;
    m_type = type;
    changes.type = true;
    Evaluate(changes);
    return changes;
}

// Undo and Redo have already moved LineUndo to `state`, so only the members are brought level with
// it.
Calculator::Changes Calculator::Restore(const std::optional<LineUndo::State>& state)
{
    Changes changes;
    if (!state) {
        changes.refused = true;
        return changes;
    }
    // As undone: the recall stays where it is.
    changes.line = true;
    changes.undo = true;
    const bool edited = state->text != m_line;
    m_line = state->text;
    m_insertionPoint = state->insertionPoint;
    if (edited)
        Evaluate(changes);
    return changes;
}

Calculator::Changes Calculator::Undo()
{
    return Restore(m_undo.Undo());
}

Calculator::Changes Calculator::Redo()
{
    return Restore(m_undo.Redo());
}

Calculator::Changes Calculator::Replace(std::string line, PrimitiveType type)
{
    Changes changes;
    const bool couldUndo = CanUndo(), couldRedo = CanRedo();
    changes.type = type != m_type;
    changes.line = true;
    m_type = type;
    m_line = std::move(line);
    m_insertionPoint = CountCharacters(m_line);
    // The same text adds no undo step, but the type may differ, so the evaluation below runs
    // either way.
    m_undo.Replaced(CurrentState());
    changes.undo = couldUndo != CanUndo() || couldRedo != CanRedo();
    Evaluate(changes);
    return changes;
}

Calculator::Changes Calculator::Recalled(const std::optional<history::RecallCursor::Line>& line,
                                         std::size_t positionBefore)
{
    Changes changes;
    if (line)
        changes = Replace(line->line, line->type);
    else
        changes.refused = true;
    // Set last, because Replace hands back a whole new Changes; `positionBefore` was read before
    // the cursor moved.
    changes.recall = m_history.Recall().Position() != positionBefore;
    return changes;
}

Calculator::Changes Calculator::RecallOlder()
{
    history::RecallCursor& recall = m_history.Recall();
    const std::size_t before = recall.Position();
    // What the window or another terminal kept meanwhile comes in before
    // the first step back.
    const bool refreshed = before == 0 && m_history.Refresh();
    Changes changes = Recalled(recall.Older(m_line, m_type), before);
    // A refresh is reported even when the step back is refused.
    changes.history = refreshed;
    return changes;
}

Calculator::Changes Calculator::RecallNewer()
{
    const std::size_t before = RecallPosition();
    return Recalled(m_history.Recall().Newer(), before);
}

Calculator::Changes Calculator::RecallDraft()
{
    const std::size_t before = RecallPosition();
    return Recalled(m_history.Recall().Back(), before);
}

Calculator::Changes Calculator::RecallEntry(std::size_t index)
{
    const auto& entries = m_history.Entries();
    if (index >= entries.size()) {
        Changes changes;
        changes.refused = true;
        return changes;
    }
    const std::size_t before = RecallPosition();
    // Reset comes first so that Recalled compares the draft position with `before`: recall is
    // flagged only when the cursor stood on an entry.
    m_history.Recall().Reset();
    const history::Entry& entry = entries[index];
    return Recalled(history::RecallCursor::Line{entry.line, entry.type}, before);
}

Calculator::Changes Calculator::Keep()
{
    Changes changes;
    if (!HasResults() || m_result.status != SolveStatus::Success)
        return changes;
    const std::size_t before = RecallPosition();
    changes.history = m_history.Keep(m_line, m_type, m_result);
    changes.recall = RecallPosition() != before;
    m_answers.push_front(m_result);
    // With ten answers held, the eleventh pushes out the oldest at the back.
    if (m_answers.size() > maxAnswers)
        m_answers.pop_back();
    changes.answers = true;
    // The line now reads the new answer: "ans*2" shows twice it again.
    m_solver.KeepAnswer(Answer{m_result.type, m_result.bits});
    // Evaluate flags results every time, so the texts decide instead. With 3 as the newest answer
    // "ans*2" gives 6; once 6 is kept the line gives 12 and is flagged, while "1+2" gives the same
    // texts and is not.
    const ResultTexts shown = m_result.texts;
    Changes evaluated;
    Evaluate(evaluated);
    changes.results = m_result.texts != shown;
    return changes;
}

Calculator::Flip Calculator::FlipBit(unsigned bit)
{
    Flip flip;
    if (!HasResults()) {
        flip.changes.refused = true;
        return flip;
    }
    // Qualified, because the member of the same name hides the free function.
    FlipResult result = tallyvox::FlipBit(m_line, m_type, m_result, bit);
    flip.status = result.status;
    flip.message = std::move(result.message);
    if (result.status != FlipStatus::Flipped) {
        flip.changes.refused = true;
        return flip;
    }
    // A flipped line is the draft, as an edited one is.
    const std::size_t before = RecallPosition();
    // Only after a successful flip, so a refused one leaves the recall where it was.
    m_history.Recall().Reset();
    flip.changes = Replace(std::move(result.line), m_type);
    flip.changes.recall = before != 0;
    return flip;
}

} // namespace tallyvox

#include "LineUndo.h"

#include <wx/wxcrt.h>

void LineUndo::Reset(const State& state)
{
    m_states.assign(1, state);
    m_current = 0;
    m_grouping = Group::None;
}

void LineUndo::Push(const State& state, Group group)
{
    m_states.resize(m_current + 1); // what could be redone is gone
    m_states.push_back(state);
    if (m_states.size() > maxSteps)
        m_states.erase(m_states.begin());
    m_current = m_states.size() - 1;
    m_grouping = group;
}

void LineUndo::Typed(const State& state)
{
    const State& before = m_states[m_current];
    if (state.text == before.text) {
        m_states[m_current].insertionPoint = state.insertionPoint;
        return;
    }
    // One character inserted at the insertion point, or one removed before
    // or after it, continues a group of the same kind.
    const long grown = long(state.text.length()) - long(before.text.length());
    const Group kind = grown >= 0 ? Group::Inserting : Group::Deleting;
    const bool oneCharacter = grown == 1 || grown == -1;
    const bool continues = oneCharacter && kind == m_grouping
        && (kind == Group::Inserting ? state.insertionPoint == before.insertionPoint + 1
                                     : state.insertionPoint == before.insertionPoint
                                         || state.insertionPoint == before.insertionPoint - 1);
    // A blank typed after other characters ends a word: the next one starts
    // a new step.
    const bool wordEnds = kind == Group::Inserting && state.insertionPoint > 0
        && wxIsspace(state.text[state.insertionPoint - 1]);
    if (continues && CanUndo()) {
        m_states[m_current] = state;
        if (wordEnds)
            m_grouping = Group::None;
        return;
    }
    // A typed character that replaced a selection starts a group too.
    Push(state, wordEnds ? Group::None : kind);
}

void LineUndo::Replaced(const State& state)
{
    if (state.text == m_states[m_current].text) {
        m_grouping = Group::None;
        return;
    }
    Push(state, Group::None);
}

std::optional<LineUndo::State> LineUndo::Undo()
{
    m_grouping = Group::None;
    if (!CanUndo())
        return std::nullopt;
    return m_states[--m_current];
}

std::optional<LineUndo::State> LineUndo::Redo()
{
    m_grouping = Group::None;
    if (!CanRedo())
        return std::nullopt;
    return m_states[++m_current];
}

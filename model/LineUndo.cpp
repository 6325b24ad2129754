#include "LineUndo.h"

#include "CharacterCount.h"

#include <cwctype>
#include <string_view>

namespace tallyvox {

namespace {

// Whether the character just before character `point` of `text` is white
// space. A byte that is not part of well-formed UTF-8 is a character of its
// own, and no space.
bool SpaceBefore(std::string_view text, std::size_t point)
{
    if (point == 0)
        return false;
    for (std::size_t index = 0; !text.empty(); ++index) {
        const Character character = FirstCharacter(text);
        if (index + 1 == point)
            return character.length > 0 && std::iswspace(wint_t(character.code)) != 0;
        text.remove_prefix(character.length > 0 ? character.length : 1);
    }
    return false;
}

} // namespace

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
    const long grown = long(CountCharacters(state.text)) - long(CountCharacters(before.text));
    const Group kind = grown >= 0 ? Group::Inserting : Group::Deleting;
    const bool oneCharacter = grown == 1 || grown == -1;
    const bool continues = oneCharacter && kind == m_grouping
        && (kind == Group::Inserting ? state.insertionPoint == before.insertionPoint + 1
                                     : state.insertionPoint == before.insertionPoint
                                         || state.insertionPoint + 1 == before.insertionPoint);
    // A blank typed after other characters ends a word: the next one starts
    // a new step.
    const bool wordEnds = kind == Group::Inserting && SpaceBefore(state.text, state.insertionPoint);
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

} // namespace tallyvox

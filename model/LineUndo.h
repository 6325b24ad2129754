// The line's earlier states, for Undo and Redo. Typing is grouped as a text
// field groups it: characters typed one after another, or deleted one after
// another, are one step; a change made at once (Clear, a paste, a recalled
// history entry, a flipped bit) is a step of its own. Lines are UTF-8 and
// insertion points count characters (CharacterCount.h).
#ifndef TALLYVOX_MODEL_LINEUNDO_H
#define TALLYVOX_MODEL_LINEUNDO_H

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace tallyvox {

class LineUndo {
public:
    struct State {
        std::string text;
        std::size_t insertionPoint = 0; // in characters
    };

    // The most steps kept; the oldest are forgotten first.
    static constexpr std::size_t maxSteps = 200;

    // Starts again from `state`, with nothing to undo or redo.
    void Reset(const State& state);
    // The user changed the line by typing or deleting.
    void Typed(const State& state);
    // The line was changed at once.
    void Replaced(const State& state);
    // Ends the typing group, so that the next keystroke starts a new step
    // (the insertion point moved, or the line was undone).
    void EndGroup() { m_grouping = Group::None; }

    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < m_states.size(); }
    // The state to show, or none when there is nothing to undo or redo.
    std::optional<State> Undo();
    std::optional<State> Redo();
    const State& Current() const { return m_states[m_current]; }

private:
    enum class Group { None, Inserting, Deleting };
    void Push(const State& state, Group group);

    // Oldest first; a deque, so that forgetting the oldest moves no other.
    std::deque<State> m_states{State{}};
    std::size_t m_current = 0;
    Group m_grouping = Group::None;
};

} // namespace tallyvox

#endif

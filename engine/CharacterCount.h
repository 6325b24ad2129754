// How many characters a line has. Text is read as UTF-8: a well-formed
// sequence of one to four bytes is one character, and every byte that is not
// part of a well-formed sequence (a stray continuation byte, a byte that never
// starts a sequence, an overlong form, a surrogate, a sequence cut short)
// counts as one character of its own. So a line never has fewer characters
// than a quarter of its bytes, whatever bytes it holds.
#ifndef TALLYVOX_ENGINE_CHARACTERCOUNT_H
#define TALLYVOX_ENGINE_CHARACTERCOUNT_H

#include <cstddef>
#include <string_view>

namespace tallyvox {

// The most bytes that one character takes.
constexpr std::size_t maxBytesPerCharacter = 4;

// Counts the characters of text that arrives in pieces: a sequence may be
// split between two calls of Add.
class CharacterCounter {
public:
    void Add(std::string_view bytes);

    // The characters of all bytes added so far, as if the text ended here: a
    // sequence not yet complete counts one character per byte.
    std::size_t Count() const { return m_count + m_pending; }

private:
    std::size_t m_count = 0;   // characters of the bytes before the pending sequence
    unsigned m_pending = 0;    // bytes of a sequence begun but not yet complete
    unsigned m_needed = 0;     // bytes still missing from that sequence
    unsigned char m_lowest = 0;  // range of the next continuation byte
    unsigned char m_highest = 0;
};

// The characters of `text`.
std::size_t CountCharacters(std::string_view text);

} // namespace tallyvox

#endif

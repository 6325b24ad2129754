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

// What a well-formed sequence that starts with the byte `lead` is: the bytes
// that follow the lead (0 for ASCII; -1 for a byte that never starts one)
// and the range of the first of them (every later one is 0x80 to 0xBF).
// The one rule of what UTF-8 is, for every decoder of the programs.
struct SequenceStart {
    int following;
    unsigned char lowest;
    unsigned char highest;
};
SequenceStart StartOfSequence(unsigned char lead);

// Whether `byte` may follow the first byte of a sequence (0x80 to 0xBF).
constexpr bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The character at the start of `text`: its code point and its length in
// bytes, or length 0 when `text` does not start with a well-formed sequence
// (it is empty, or its first byte is a character of its own as above).
struct Character {
    char32_t code;
    std::size_t length;
};
Character FirstCharacter(std::string_view text);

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

// The bytes that the first `characters` characters of `text` take, counted
// as CountCharacters counts them (all of `text` when it has fewer).
std::size_t BytesOfCharacters(std::string_view text, std::size_t characters);

} // namespace tallyvox

#endif

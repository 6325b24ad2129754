#include "CharacterCount.h"

namespace tallyvox {

void CharacterCounter::Add(std::string_view bytes)
{
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (m_pending != 0) {
            if (byte >= m_lowest && byte <= m_highest) {
                ++m_pending;
                m_lowest = 0x80;
                m_highest = 0xBF;
                if (--m_needed == 0) {
                    ++m_count;
                    m_pending = 0;
                }
                continue;
            }
            // The sequence breaks off: each of its bytes is a character, and
            // this byte starts afresh.
            m_count += m_pending;
            m_pending = 0;
        }
        if (byte < 0x80) {
            ++m_count;
            continue;
        }
        // The lead bytes of well-formed sequences and the range of the byte
        // after each; every later continuation byte is 0x80 to 0xBF.
        m_lowest = 0x80;
        m_highest = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_needed = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_needed = 2;
            if (byte == 0xE0)
                m_lowest = 0xA0; // no overlong forms
            else if (byte == 0xED)
                m_highest = 0x9F; // no surrogates
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_needed = 3;
            if (byte == 0xF0)
                m_lowest = 0x90; // no overlong forms
            else if (byte == 0xF4)
                m_highest = 0x8F; // nothing above U+10FFFF
        } else {
            ++m_count; // a continuation byte alone, 0xC0, 0xC1 or 0xF5 to 0xFF
            continue;
        }
        m_pending = 1;
    }
}

std::size_t CountCharacters(std::string_view text)
{
    CharacterCounter counter;
    counter.Add(text);
    return counter.Count();
}

} // namespace tallyvox

/*
 * Decodes and counts UTF-8 characters by one rule for lead bytes. StartOfSequence holds that rule;
 * FirstCharacter applies it to text held whole, CharacterCounter::Add to text that arrives in
 * pieces, and the two must agree on what is well-formed. CountCharacters runs a fresh counter over
 * a whole text, while BytesOfCharacters steps through it with FirstCharacter.
 */
#include "CharacterCount.h"

#include <algorithm>

namespace tallyvox {

SequenceStart StartOfSequence(unsigned char lead)
{
    // The lead bytes of well-formed sequences and the range of the byte
    // after each.
    if (lead < 0x80)
        return {0, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, 0x80, 0xBF};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {2, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80), static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)}; // no overlong forms, no surrogates
    if (lead >= 0xF0 && lead <= 0xF4)
        return {3, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80), static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)}; // no overlong forms, nothing above U+10FFFF
    return {-1, 0, 0};
}

Character FirstCharacter(std::string_view text)
{
    if (text.empty())
        return {0, 0};
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const SequenceStart start = StartOfSequence(byte(0));
    // The size must exceed `following`, as the lead counts too; this also keeps the reads below
    // inside the text.
    if (start.following < 0 || text.size() <= std::size_t(start.following))
        return {0, 0};
    if (start.following == 0)
        return {byte(0), 1};
    if (byte(1) < start.lowest || byte(1) > start.highest)
        return {0, 0};
    static constexpr unsigned char leadBits[] = {0, 0x1F, 0x0F, 0x07};
    // The mask strips the lead's length marker: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    char32_t code = byte(0) & leadBits[start.following];
    for (int i = 1; i <= start.following; ++i) {
        if (i > 1 && !IsContinuationByte(byte(std::size_t(i))))
            return {0, 0};
        code = code << 6 | (byte(std::size_t(i)) & 0x3F);
    }
    return {code, std::size_t(start.following) + 1};
}

void CharacterCounter::Add(std::string_view bytes)
{
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (m_pending != 0) {
            if (byte >= m_lowest && byte <= m_highest) {
                ++m_pending;
                // Only the byte after the lead can have a narrower range.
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
            // The bytes given up after the lead are continuation bytes, which start nothing, so
            // none needs a second look: E2 82 41 counts two here and one more for 41.
            m_pending = 0;
        }
        const SequenceStart start = StartOfSequence(byte);
        if (start.following <= 0) {
            ++m_count; // ASCII, or a continuation byte alone, 0xC0, 0xC1 or 0xF5 to 0xFF
            continue;
        }
        m_needed = unsigned(start.following);
        m_lowest = start.lowest;
        m_highest = start.highest;
        m_pending = 1;
    }
}

std::size_t CountCharacters(std::string_view text)
{
    CharacterCounter counter;
    counter.Add(text);
    return counter.Count();
}

std::size_t BytesOfCharacters(std::string_view text, std::size_t characters)
{
    std::size_t bytes = 0;
    // A malformed byte has length 0 and is taken as one byte, which matches the counter and keeps
    // the loop moving.
    for (; bytes < text.size() && characters > 0; --characters)
        bytes += std::max<std::size_t>(FirstCharacter(text.substr(bytes)).length, 1);
    return bytes;
}

} // namespace tallyvox

/*
 * Rewrites text for display character by character, decoding the front with FirstCharacter and
 * then cutting it off. A length of 0 marks a byte that does not decode; it is consumed as one
 * byte, without which the loops would never end. Visible returns bytes and LineText wide
 * characters, but both leave the choice and spelling of escapes to ShownAsEscape and EscapeText.
 */
#include "Visible.h"

#include "BitPattern.h"
#include "CharacterCount.h"

namespace tallyvox::cli {

bool ShownAsEscape(char32_t code)
{
    return (code >= 0x80 && code <= 0x9f) || (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069)
        || code == 0x2028 || code == 0x2029;
}

std::string EscapeText(char32_t code)
{
    std::string digits;
    // Digits are taken from the low end and put in front, until the value is used up and there are
    // at least four: 0x9b gives B, 9, 0, 0 and so "009B".
    for (; code != 0 || digits.size() < 4; code >>= 4)
        digits.insert(digits.begin(), upperHexDigits[code & 15]);
    return "<U+" + digits + ">";
}

std::string Visible(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        const Character character = FirstCharacter(text);
        if (c < 0x20 || c == 0x7f) {
            shown += '^';
            // Flipping this bit gives the caret letter: 0x1b becomes 0x5b, "[", and 0x7f becomes
            // 0x3f, "?".
            shown += static_cast<char>(c ^ 0x40);
        } else if (character.length == 0) {
            shown += "\\x";
            shown += hexDigits[c >> 4];
            shown += hexDigits[c & 15];
        } else if (ShownAsEscape(character.code)) {
            shown += EscapeText(character.code);
        } else {
            shown.append(text.substr(0, character.length));
        }
        text.remove_prefix(character.length == 0 ? 1 : character.length);
    }
    return shown;
}

std::wstring LineText(std::string_view text)
{
    std::wstring line;
    line.reserve(text.size());
    while (!text.empty()) {
        const Character character = FirstCharacter(text);
        text.remove_prefix(character.length == 0 ? 1 : character.length);
        const char32_t code = character.length == 0 ? 0xfffd : character.code;
        if (code == '\r' && !text.empty() && text[0] == '\n')
            continue; // CR LF is one line break
        if (code == '\r' || code == '\n' || code == '\t')
            line += L' ';
        else if (code == 0)
            line += L"^@";
        else if (ShownAsEscape(code)) {
            // The escape is plain ASCII, so each char can be widened by itself.
            for (const char c : EscapeText(code))
                line += wchar_t(c);
        } else
            line += wchar_t(code);
    }
    return line;
}

} // namespace tallyvox::cli

/*
 * Walks the text from the front and copies it in a shown form, taking at each step one ASCII byte,
 * one whole valid UTF-8 sequence, or one byte that belongs to none. A bad byte is consumed alone,
 * so decoding resumes at the very next byte.
 */
#include "Visible.h"

namespace tallyvox::cli {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t SequenceLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    // Some leads narrow the range of the second byte: 0xe0 and 0xf0 to exclude overlong forms,
    // 0xed surrogates, 0xf4 values above U+10FFFF.
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    return length;
}

} // namespace

std::string Visible(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (c < 0x20 || c == 0x7f) {
            shown += '^';
            // Flipping bit 6 gives the caret character: 0x1b becomes 0x5b, "[", and 0x7f becomes
            // 0x3f, "?".
            shown += static_cast<char>(c ^ 0x40);
        } else if (c < 0x80) {
            shown += static_cast<char>(c);
        } else if ((length = SequenceLength(text)) != 0) {
            shown.append(text.substr(0, length));
        } else {
            // The failed test left 0 in `length`, with which the loop would not advance.
            length = 1;
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        }
        text.remove_prefix(length);
    }
    return shown;
}

} // namespace tallyvox::cli

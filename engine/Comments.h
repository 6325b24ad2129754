// C's comments, which the grammars read as blanks: "/*" up to the next "*/",
// and "//" up to the end of the line. The scanner's skipper and the bit flip
// (which keeps a trailing comment at the end of the line) both ask here.
#ifndef TALLYVOX_ENGINE_COMMENTS_H
#define TALLYVOX_ENGINE_COMMENTS_H

namespace tallyvox {

// A blank: a byte for which isspace holds in the "C" locale (space, tab,
// line feed, vertical tab, form feed, carriage return), taken as unsigned.
constexpr bool IsBlankByte(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// The end of the comment that starts at `first`, or `first` when no comment
// starts there. A "/*" without its "*/" is no comment: the parse stops at it.
// A "//" comment ends before the line feed, which is a blank of its own.
template <typename IteratorT>
IteratorT CommentEnd(IteratorT first, IteratorT last)
{
    if (first == last || *first != '/')
        return first;
    IteratorT next = first;
    ++next;
    if (next == last)
        return first;
    if (*next == '/') {
        while (next != last && *next != '\n')
            ++next;
        return next;
    }
    if (*next != '*')
        return first;
    ++next;
    bool star = false;
    while (next != last) {
        const char ch = *next;
        ++next;
        if (star && ch == '/')
            return next;
        star = ch == '*';
    }
    return first;
}

} // namespace tallyvox

#endif

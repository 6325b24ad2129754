// The integer literal of the integer grammars, written as in C. The float
// grammars read it too, at the width of the 64-bit types.
//
//   - decimal digits ("010" is ten: a leading zero does not mean octal);
//   - C23's digit separator: a "'" between two digits of the literal
//     ("1'000'000", "0xFFFF'FFFF", "0b1010'1010"). A "'" anywhere else is
//     no separator: it ends the digits ("1'" stops in front of the quote);
//   - "0x" or "0X" and hexadecimal digits, "0b" or "0B" and binary digits,
//     "0o" or "0O" and octal digits; blanks may stand between the prefix and
//     its digits ("0x 1F");
//   - a sign touching the literal ("-5", "+0x10", "-0b1");
//   - after the digits, C's integer suffixes: "u" and "l" or "ll" in either
//     order and either case ("10u", "0xFFul", "1LLU"); "ll" is written in one
//     case. A suffix that C refuses ("lll", "uu", "lL"), or one followed by
//     a letter, digit or "_", is not taken: the literal ends in front of it;
//   - a character constant: one character or escape between single quotes
//     ('A', '\n', '\0', '\101', '\x41'). Its value is that of C's int on
//     x86-64, where char is signed: '\xff' is -1. A constant of several
//     characters ('ab') is refused.
//
// The digits are read as an unsigned number of Word's width (32 bits, or 64
// for the 64-bit types) and the sign then negates it modulo 2 to the width:
// "4294967295" and "-1" are both all ones. The suffix changes nothing; the
// literal's value is then taken in the slot type, as every value is.
//
// Where a literal stops when it fails: a prefix without valid digits after it (none, or more than Word holds)
// leaves the decimal "0" in front of it ("0x" reads 0 and leaves "x"); a
// decimal literal too large for Word, and a sign or quote without a literal
// after it, do not match at all.
#ifndef TALLYVOX_ENGINE_INTEGERLITERAL_H
#define TALLYVOX_ENGINE_INTEGERLITERAL_H

#include <boost/spirit/include/classic_core.hpp>

#include <optional>
#include <type_traits>

namespace tallyvox {

namespace literal {

// The value of digit `c` in `radix`, or -1.
constexpr int DigitValue(char c, unsigned radix)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value >= 0 && static_cast<unsigned>(value) < radix ? value : -1;
}

constexpr bool IsIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `p` holds a digit separator: a "'" right after a digit of `radix`
// (which the caller has read) and in front of another.
template <typename Iterator>
bool AtDigitSeparator(Iterator p, Iterator last, unsigned radix)
{
    if (p == last || *p != '\'')
        return false;
    ++p;
    return p != last && DigitValue(*p, radix) >= 0;
}

// Reads one or more digits of `radix` from `p`, with digit separators
// between them where `separators` allows them; nothing when there is no
// digit or the number exceeds Word. `p` is left after the digits read.
template <typename Word, typename Iterator>
std::optional<Word> ReadDigits(Iterator& p, Iterator last, unsigned radix, bool separators = false)
{
    Word value = 0;
    bool any = false;
    for (; p != last; ++p) {
        if (any && separators && AtDigitSeparator(p, last, radix))
            ++p;
        const int digit = DigitValue(*p, radix);
        if (digit < 0)
            break;
        const Word max = static_cast<Word>(~Word(0));
        if (value > (max - static_cast<Word>(digit)) / radix)
            return std::nullopt;
        value = static_cast<Word>(value * radix + static_cast<Word>(digit));
        any = true;
    }
    if (!any)
        return std::nullopt;
    return value;
}

// The length of the integer suffix C accepts at `p` ("u", "l", "ll" in
// either order, each letter in either case, "ll" in one case), or 0.
template <typename Iterator>
int SuffixLength(Iterator p, Iterator last)
{
    auto at = [&](int i) -> char {
        Iterator q = p;
        for (int k = 0; k < i; ++k) {
            if (q == last)
                return '\0';
            ++q;
        }
        return q == last ? '\0' : *q;
    };
    auto isU = [](char c) { return c == 'u' || c == 'U'; };
    auto isL = [](char c) { return c == 'l' || c == 'L'; };
    // "l", "L", "ll" or "LL" at i: its length, else 0.
    auto longSuffix = [&](int i) {
        if (!isL(at(i)))
            return 0;
        return at(i + 1) == at(i) ? 2 : 1;
    };
    int length = 0;
    if (isU(at(0))) {
        length = 1 + longSuffix(1);
    } else if (const int l = longSuffix(0)) {
        length = l + (isU(at(l)) ? 1 : 0);
    }
    // A suffix is one token with what follows: "10lll", "10uu", "10lL" and "10ux" have none.
    if (length > 0 && IsIdentifierCharacter(at(length)))
        return 0;
    return length;
}

// The character constant at `p` (which holds the opening quote): its byte,
// with `p` left after the closing quote; nothing when there is none.
template <typename Iterator>
std::optional<unsigned char> ReadCharacter(Iterator& p, Iterator last)
{
    Iterator q = p;
    ++q; // the opening quote
    if (q == last || *q == '\'' || *q == '\n')
        return std::nullopt;
    unsigned value = 0;
    if (*q != '\\') {
        value = static_cast<unsigned char>(*q);
        ++q;
    } else {
        ++q;
        if (q == last)
            return std::nullopt;
        const char escape = *q;
        switch (escape) {
        case 'n': value = '\n'; ++q; break;
        case 't': value = '\t'; ++q; break;
        case 'r': value = '\r'; ++q; break;
        case 'a': value = '\a'; ++q; break;
        case 'b': value = '\b'; ++q; break;
        case 'f': value = '\f'; ++q; break;
        case 'v': value = '\v'; ++q; break;
        case '\\': case '\'': case '"': case '?': value = static_cast<unsigned char>(escape); ++q; break;
        case 'x': {
            ++q;
            // Any number of hexadecimal digits, as in C, for a value of at most 0xFF.
            const std::optional<unsigned> digits = ReadDigits<unsigned>(q, last, 16);
            if (!digits || *digits > 0xFFu)
                return std::nullopt;
            value = *digits;
            break;
        }
        default: {
            // One to three octal digits, for a value of at most 0377.
            int count = 0;
            for (; count < 3 && q != last && DigitValue(*q, 8) >= 0; ++count, ++q)
                value = value * 8 + static_cast<unsigned>(DigitValue(*q, 8));
            if (count == 0 || value > 0xFFu)
                return std::nullopt;
            break;
        }
        }
    }
    // One character only: 'ab' is refused rather than given a value of its own.
    if (q == last || *q != '\'')
        return std::nullopt;
    p = ++q;
    return static_cast<unsigned char>(value);
}

// The value of a character constant's byte: C's int of a plain char, which
// is signed on x86-64 ('\xff' is -1).
constexpr int CharacterValue(unsigned char byte)
{
    return static_cast<signed char>(byte);
}

} // namespace literal

template <typename Word>
struct IntegerLiteralParser : public boost::spirit::classic::parser<IntegerLiteralParser<Word>> {
    static_assert(std::is_unsigned<Word>::value, "the literal is read as an unsigned number");
    typedef IntegerLiteralParser<Word> self_t;

    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::match_result<ScannerT, Word>::type type;
    };

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        typedef typename ScannerT::iterator_t iterator_t;
        // Asking for the end lets the scanner's skipper pass the blanks in front.
        if (scan.at_end())
            return scan.no_match();
        const iterator_t start = scan.first;
        const iterator_t last = scan.last;
        iterator_t p = start;

        if (*p == '\'') {
            const std::optional<unsigned char> byte = literal::ReadCharacter(p, last);
            if (!byte)
                return scan.no_match();
            return Matched(scan, start, p, static_cast<Word>(literal::CharacterValue(*byte)));
        }

        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        if (p == last)
            return scan.no_match();

        std::optional<Word> value;
        iterator_t next = p;
        ++next;
        if (*p == '0' && next != last) {
            unsigned radix = 0;
            switch (*next) {
            case 'x': case 'X': radix = 16; break;
            case 'b': case 'B': radix = 2; break;
            case 'o': case 'O': radix = 8; break;
            default: break;
            }
            if (radix != 0) {
                // Blanks may separate the prefix and its digits, as between tokens.
                scan.first = ++next;
                scan.skip(scan);
                iterator_t digits = scan.first;
                value = literal::ReadDigits<Word>(digits, last, radix, true);
                if (value)
                    p = digits;
            }
        }
        if (!value) {
            // Decimal digits; after a prefix that found no digits, its "0" alone.
            value = literal::ReadDigits<Word>(p, last, 10, true);
            if (!value) {
                scan.first = start;
                return scan.no_match();
            }
        }
        int suffix = literal::SuffixLength(p, last);
        for (; suffix > 0; --suffix)
            ++p;
        return Matched(scan, start, p, negative ? static_cast<Word>(Word(0) - *value) : *value);
    }

private:
    template <typename ScannerT, typename Iterator>
    static typename boost::spirit::classic::parser_result<self_t, ScannerT>::type Matched(
        ScannerT const& scan, Iterator start, Iterator end, Word value)
    {
        scan.first = end;
        return scan.create_match(static_cast<std::size_t>(end - start), value, start, end);
    }
};

// A character constant alone, with its value as C's int, for the grammars
// that take no integer slot: the float grammars read '\xff' as -1.
struct CharacterConstantParser : public boost::spirit::classic::parser<CharacterConstantParser> {
    typedef CharacterConstantParser self_t;

    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::match_result<ScannerT, int>::type type;
    };

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        // Asking for the end lets the scanner's skipper pass the blanks in front.
        if (scan.at_end() || *scan.first != '\'')
            return scan.no_match();
        typedef typename ScannerT::iterator_t iterator_t;
        const iterator_t start = scan.first;
        iterator_t end = start;
        const std::optional<unsigned char> byte = literal::ReadCharacter(end, scan.last);
        if (!byte)
            return scan.no_match();
        scan.first = end;
        return scan.create_match(static_cast<std::size_t>(end - start), literal::CharacterValue(*byte), start, end);
    }
};

inline constexpr CharacterConstantParser characterConstant_p{};

} // namespace tallyvox

#endif

// The unsigned real-number literals of the float grammars, and C's suffixes
// of a floating literal.
//
// The decimal literal's extent is matched with the syntax of Spirit's
// unsigned real parser (`ureal_p`): digits with an optional "." and fraction,
// or "." and digits; then optionally "e" or "E", an optional sign and digits.
// As in C23, a digit separator "'" may stand between two digits of each
// digit sequence ("1'000.5", "1.000'5e1'0"; not "1'.5" or "1.'5"); the
// value is that of the text without separators.
// An "e" or "E" without exponent digits makes the whole literal fail. Unlike
// `ureal_p`, which accumulates the digits in double arithmetic and gives up
// after about 309 of them, the value is computed afterwards from the matched
// characters: the double nearest to the decimal text (ties to even), for any
// number of digits and any exponent, then rounded to the slot type.
//
// After a literal with a point or an exponent, and after every hexadecimal
// float, may stand C's suffix of a floating literal (`FloatSuffix`). An "f"
// or "F" literal is a float constant: its exact value is rounded once to
// float ("1.000000059604644776257986737988403547205962240695953369140625f" is
// 0x1.000002p+0, where the nearest double first would give 0x1p+0), and that
// float is then taken in the slot type ("0.1f" in double is
// 0.100000001490116119384765625). An "l" or "L" literal is read as the
// literal without it: C's long double is not a slot type. Digits alone are an
// integer in C, which takes no float suffix: "1f" stops in front of the "f".
#ifndef TALLYVOX_ENGINE_REALLITERAL_H
#define TALLYVOX_ENGINE_REALLITERAL_H

#include "Arithmetic.h"
#include "FloatArithmetic.h"
#include "IntegerLiteral.h"

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>

namespace tallyvox {

// The double nearest to the decimal text [first, last), which must have the
// literal's syntax without digit separators (WithoutDigitSeparators). Beyond
// the double range it is infinity, below half the smallest subnormal zero.
// Independent of the process locale.
double DecimalTextToDouble(char const* first, char const* last);
// The float nearest to the same text, rounded once: beyond the float range
// infinity, below half the smallest float subnormal zero.
float DecimalTextToFloat(char const* first, char const* last);

// The text [first, last) without its digit separators.
std::string WithoutDigitSeparators(char const* first, char const* last);

namespace literal {

template <unsigned radix>
constexpr bool IsDigit(char c)
{
    if constexpr (radix == 10)
        return c >= '0' && c <= '9';
    else
        return DigitValue(c, radix) >= 0;
}

// The end of the digit sequence of `radix` at `first` (`first` itself when
// no digit is there): digits, with a separator "'" between two of them, which
// sets `separated`.
template <unsigned radix>
char const* DigitSequenceEnd(char const* first, char const* last, bool& separated)
{
    char const* p = first;
    while (p != last) {
        if (IsDigit<radix>(*p)) {
            ++p;
        } else if (*p == '\'' && p != first && p + 1 != last && IsDigit<radix>(p[1])) {
            p += 2;
            separated = true;
        } else {
            break;
        }
    }
    return p;
}

// The end of the digits with an optional "." and fraction, or "." and
// digits, at `first`; `first` when there are none.
template <unsigned radix>
char const* MantissaEnd(char const* first, char const* last, bool& separated)
{
    char const* p = DigitSequenceEnd<radix>(first, last, separated);
    if (p != first)
        return p != last && *p == '.' ? DigitSequenceEnd<radix>(p + 1, last, separated) : p;
    if (first == last || *first != '.')
        return first;
    p = DigitSequenceEnd<radix>(first + 1, last, separated);
    return p == first + 1 ? first : p;
}

// The end of an exponent at `mark` (`lower` or `upper`, an
// optional sign, decimal digits); `mark` when there is no mark, nullptr
// when a mark has no digits.
inline char const* ExponentEnd(char const* mark, char const* last, char lower, char upper, bool& separated)
{
    if (mark == last || (*mark != lower && *mark != upper))
        return mark;
    char const* digits = mark + 1;
    if (digits != last && (*digits == '+' || *digits == '-'))
        ++digits;
    char const* const end = DigitSequenceEnd<10>(digits, last, separated);
    return end == digits ? nullptr : end;
}

} // namespace literal

// The length of the decimal literal at the start of [first, last) without
// its suffix, or 0 when none starts there; `separated` is set when it holds
// a digit separator.
inline std::size_t DecimalLiteralLength(char const* first, char const* last, bool& separated)
{
    char const* const mantissa = literal::MantissaEnd<10>(first, last, separated);
    if (mantissa == first)
        return 0;
    // An exponent mark without exponent digits makes the whole literal fail.
    char const* const end = literal::ExponentEnd(mantissa, last, 'e', 'E', separated);
    return end ? static_cast<std::size_t>(end - first) : 0;
}

// The length of the hexadecimal float literal ("0x1.8p1") at the start of
// [first, last) without its suffix, or 0.
inline std::size_t HexFloatLiteralLength(char const* first, char const* last, bool& separated)
{
    if (last - first < 2 || first[0] != '0' || (first[1] != 'x' && first[1] != 'X'))
        return 0;
    char const* const mantissa = literal::MantissaEnd<16>(first + 2, last, separated);
    // The binary exponent C requires.
    if (mantissa == first + 2 || mantissa == last || (*mantissa != 'p' && *mantissa != 'P'))
        return 0;
    char const* const end = literal::ExponentEnd(mantissa, last, 'p', 'P', separated);
    return end ? static_cast<std::size_t>(end - first) : 0;
}

// C's suffix of a floating literal, written right after it: "f" or "F" for a
// float constant, "l" or "L" for a long double one. As an integer suffix, it
// is one token with what follows: in front of a letter, digit or "_" there is
// none ("1.5fx", "1.5lf", "1.5f32" stop in front of the letter).
enum class FloatSuffix { None, Float, Long };

template <typename Iterator>
FloatSuffix FloatSuffixAt(Iterator p, Iterator last)
{
    if (p == last)
        return FloatSuffix::None;
    const char c = *p;
    const FloatSuffix suffix = (c == 'f' || c == 'F') ? FloatSuffix::Float
        : (c == 'l' || c == 'L')                     ? FloatSuffix::Long
                                                     : FloatSuffix::None;
    ++p;
    if (p != last && literal::IsIdentifierCharacter(*p))
        return FloatSuffix::None;
    return suffix;
}

template <typename F>
struct RealLiteralParser : public boost::spirit::classic::parser<RealLiteralParser<F>> {
    typedef RealLiteralParser<F> self_t;

    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::match_result<ScannerT, F>::type type;
    };

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        using namespace boost::spirit::classic;
        // Asking for the end lets the scanner's skipper pass the blanks in front.
        if (scan.at_end())
            return scan.no_match();
        typedef typename ScannerT::iterator_t iterator_t;
        const iterator_t start = scan.first;
        // The literal itself holds no blanks: it is matched without skipping.
        bool separated = false;
        const std::size_t extent = DecimalLiteralLength(&*start, &*start + (scan.last - start), separated);
        if (extent == 0)
            return scan.no_match();
        char const* const text = &*start;
        char const* const textEnd = text + extent;
        const iterator_t stop = start + static_cast<std::ptrdiff_t>(extent);
        FloatSuffix suffix = FloatSuffixAt(stop, scan.last);
        // Digits alone are an integer literal in C, which takes no float suffix.
        if (suffix != FloatSuffix::None
            && std::all_of(text, textEnd, [](char c) { return (c >= '0' && c <= '9') || c == '\''; }))
            suffix = FloatSuffix::None;
        const std::size_t length = extent + (suffix == FloatSuffix::None ? 0 : 1);
        const F value = separated ? ValueOf(WithoutDigitSeparators(text, textEnd), suffix) : ValueOf(text, textEnd, suffix);
        scan.first = stop;
        if (suffix != FloatSuffix::None)
            ++scan.first;
        return scan.create_match(length, value, start, scan.first);
    }

private:
    // The value of a decimal text without separators, with its suffix.
    static F ValueOf(char const* text, char const* textEnd, FloatSuffix suffix)
    {
        if (suffix == FloatSuffix::Float)
            return DecimalTextToFloat(text, textEnd);
        if constexpr (std::is_same<F, float>::value)
            return DoubleToFloat(DecimalTextToDouble(text, textEnd));
        else
            return DecimalTextToDouble(text, textEnd);
    }
    static F ValueOf(const std::string& text, FloatSuffix suffix)
    {
        return ValueOf(text.data(), text.data() + text.size(), suffix);
    }
};

// The hexadecimal floating literal of C: "0x" or "0X", hexadecimal digits
// with an optional "." (at least one digit), and a binary exponent that C
// requires: "p" or "P", an optional sign and decimal digits ("0x1p3",
// "0x1.8p1", "0X.8P-1"), then optionally a suffix ("0x1p-3f"); digit
// separators as in the decimal literal ("0x1'000p0"). Its value is
// the exact value of the text rounded once to the slot type F (to nearest,
// ties to even), or with an "f" once to float: beyond the range it is
// infinity, below half the smallest subnormal zero.
float HexTextToFloat(char const* first, char const* last);
double HexTextToDouble(char const* first, char const* last);

template <typename F>
struct HexFloatLiteralParser : public boost::spirit::classic::parser<HexFloatLiteralParser<F>> {
    typedef HexFloatLiteralParser<F> self_t;

    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::match_result<ScannerT, F>::type type;
    };

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        // Most primaries are no hexadecimal float: one look at the first character tells.
        if (scan.at_end() || *scan.first != '0')
            return scan.no_match();
        typedef typename ScannerT::iterator_t iterator_t;
        const iterator_t start = scan.first;
        bool separated = false;
        const std::size_t extent = HexFloatLiteralLength(&*start, &*start + (scan.last - start), separated);
        if (extent == 0)
            return scan.no_match();
        const iterator_t stop = start + static_cast<std::ptrdiff_t>(extent);
        // The digits after "0x", up to the end of the exponent.
        char const* const digits = &*start + 2;
        char const* const end = &*start + extent;
        const FloatSuffix suffix = FloatSuffixAt(stop, scan.last);
        const std::size_t length = extent + (suffix == FloatSuffix::None ? 0 : 1);
        const F value = separated ? ValueOf(WithoutDigitSeparators(digits, end), suffix) : ValueOf(digits, end, suffix);
        scan.first = stop;
        if (suffix != FloatSuffix::None)
            ++scan.first;
        return scan.create_match(length, value, start, scan.first);
    }

private:
    // The value of the digits after "0x" without separators, with the suffix.
    static F ValueOf(char const* digits, char const* end, FloatSuffix suffix)
    {
        if constexpr (std::is_same<F, float>::value)
            return HexTextToFloat(digits, end);
        else
            return suffix == FloatSuffix::Float ? HexTextToFloat(digits, end) : HexTextToDouble(digits, end);
    }
    static F ValueOf(const std::string& digits, FloatSuffix suffix)
    {
        return ValueOf(digits.data(), digits.data() + digits.size(), suffix);
    }
};

} // namespace tallyvox

#endif

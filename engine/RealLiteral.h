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
#include <type_traits>

namespace tallyvox {

// The double nearest to the decimal text [first, last), which must have the
// literal's syntax (its digit separators are left out). Beyond the double range it is infinity, below half the
// smallest subnormal zero. Independent of the process locale.
double DecimalTextToDouble(char const* first, char const* last);
// The float nearest to the same text, rounded once: beyond the float range
// infinity, below half the smallest float subnormal zero.
float DecimalTextToFloat(char const* first, char const* last);

// The length of the decimal literal at the start of [first, last) without
// its suffix, or 0 when none starts there.
std::size_t DecimalLiteralLength(char const* first, char const* last);
// The length of the hexadecimal float literal ("0x1.8p1") at the start of
// [first, last) without its suffix, or 0.
std::size_t HexFloatLiteralLength(char const* first, char const* last);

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
        const std::size_t extent = DecimalLiteralLength(&*start, &*start + (scan.last - start));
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
        F value;
        if (suffix == FloatSuffix::Float)
            value = DecimalTextToFloat(text, textEnd);
        else if constexpr (std::is_same<F, float>::value)
            value = DoubleToFloat(DecimalTextToDouble(text, textEnd));
        else
            value = DecimalTextToDouble(text, textEnd);
        scan.first = stop;
        if (suffix != FloatSuffix::None)
            ++scan.first;
        return scan.create_match(length, value, start, scan.first);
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
        const std::size_t extent = HexFloatLiteralLength(&*start, &*start + (scan.last - start));
        if (extent == 0)
            return scan.no_match();
        const iterator_t stop = start + static_cast<std::ptrdiff_t>(extent);
        // The digits after "0x", up to the end of the exponent.
        char const* const digits = &*start + 2;
        char const* const end = &*start + extent;
        const FloatSuffix suffix = FloatSuffixAt(stop, scan.last);
        const std::size_t length = extent + (suffix == FloatSuffix::None ? 0 : 1);
        F value;
        if constexpr (std::is_same<F, float>::value)
            value = HexTextToFloat(digits, end);
        else
            value = suffix == FloatSuffix::Float ? HexTextToFloat(digits, end) : HexTextToDouble(digits, end);
        scan.first = stop;
        if (suffix != FloatSuffix::None)
            ++scan.first;
        return scan.create_match(length, value, start, scan.first);
    }
};

} // namespace tallyvox

#endif

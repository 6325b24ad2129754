// The unsigned real-number literal of the float grammars.
//
// The literal's extent is matched with the syntax of Spirit's unsigned real
// parser (`ureal_p`): digits with an optional "." and fraction, or "." and
// digits; then optionally "e" or "E", an optional sign and digits. An "e" or
// "E" without exponent digits makes the whole literal fail. Unlike `ureal_p`,
// which accumulates the digits in double arithmetic and gives up after about
// 309 of them, the value is computed afterwards from the matched characters:
// the double nearest to the decimal text (ties to even), for any number of
// digits and any exponent.
#ifndef TALLYVOX_ENGINE_REALLITERAL_H
#define TALLYVOX_ENGINE_REALLITERAL_H

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>

#include <type_traits>

namespace tallyvox {

// The double nearest to the decimal text [first, last), which must have the
// literal's syntax. Beyond the double range it is infinity, below half the
// smallest subnormal zero. Independent of the process locale.
double DecimalTextToDouble(char const* first, char const* last);

struct RealLiteralParser : public boost::spirit::classic::parser<RealLiteralParser> {
    typedef RealLiteralParser self_t;

    // The extent of a literal, built once.
    static auto const& Syntax()
    {
        using namespace boost::spirit::classic;
        static const auto exponentMark = chset_p("eE");
        static const auto syntax = ((+digit_p >> !(ch_p('.') >> *digit_p)) | (ch_p('.') >> +digit_p))
            >> ((exponentMark >> !chset_p("+-") >> +digit_p) | ~eps_p(exponentMark));
        return syntax;
    }

    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::match_result<ScannerT, double>::type type;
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
        const parse_info<iterator_t> extent = boost::spirit::classic::parse(start, scan.last, Syntax());
        if (!extent.hit)
            return scan.no_match();
        scan.first = extent.stop;
        return scan.create_match(extent.length, DecimalTextToDouble(&*start, &*start + extent.length), start,
            scan.first);
    }
};

inline constexpr RealLiteralParser realLiteral_p{};

// The hexadecimal floating literal of C: "0x" or "0X", hexadecimal digits
// with an optional "." (at least one digit), and a binary exponent that C
// requires: "p" or "P", an optional sign and decimal digits ("0x1p3",
// "0x1.8p1", "0X.8P-1"). Its value is the exact value of the text rounded
// once to the slot type F (to nearest, ties to even): beyond the range of F
// it is infinity, below half its smallest subnormal zero.
float HexTextToFloat(char const* first, char const* last);
double HexTextToDouble(char const* first, char const* last);

template <typename F>
struct HexFloatLiteralParser : public boost::spirit::classic::parser<HexFloatLiteralParser<F>> {
    typedef HexFloatLiteralParser<F> self_t;

    static auto const& Syntax()
    {
        using namespace boost::spirit::classic;
        static const auto syntax = ch_p('0') >> chset_p("xX")
            >> ((+xdigit_p >> !(ch_p('.') >> *xdigit_p)) | (ch_p('.') >> +xdigit_p)) >> chset_p("pP")
            >> !chset_p("+-") >> +digit_p;
        return syntax;
    }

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
        const boost::spirit::classic::parse_info<iterator_t> extent =
            boost::spirit::classic::parse(start, scan.last, Syntax());
        if (!extent.hit)
            return scan.no_match();
        scan.first = extent.stop;
        // The digits after "0x", up to the end of the exponent.
        char const* const digits = &*start + 2;
        char const* const end = &*start + extent.length;
        F value;
        if constexpr (std::is_same<F, float>::value)
            value = HexTextToFloat(digits, end);
        else
            value = HexTextToDouble(digits, end);
        return scan.create_match(extent.length, value, start, scan.first);
    }
};

} // namespace tallyvox

#endif

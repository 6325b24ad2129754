#include "RealLiteral.h"

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>

#include <algorithm>
#include <charconv>
#include <string>
#include <limits>
#include <system_error>

namespace tallyvox {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number text that std::from_chars found out of range lies above
// the range (true) or below it (false). Only magnitudes far from 1 are out of
// range (from about 1e308 up or 1e-324 down for double, 3e38 up or 7e-46
// down for float), so the sign of the power of the first non-zero digit
// decides. A digit position is worth `digitPower` in the base of the
// exponent, which follows `exponentMark` in either case: 1 for decimal digits
// and "e", 4 for hexadecimal digits and "p".
bool AboveRange(char const* first, char const* last, long long digitPower, char exponentMark)
{
    bool seenNonZero = false;
    bool inFraction = false;
    long long integerDigits = 0;
    long long fractionZeros = 0;
    char const* p = first;
    for (; p != last && *p != exponentMark && *p != exponentMark - ('a' - 'A'); ++p) {
        if (*p == '.') {
            inFraction = true;
        } else if (!inFraction) {
            if (seenNonZero || *p != '0') {
                seenNonZero = true;
                ++integerDigits;
            }
        } else if (!seenNonZero) {
            if (*p != '0')
                seenNonZero = true;
            else
                ++fractionZeros;
        }
    }
    const long long leadingPower = digitPower * (integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1));

    // The exponent, saturated far beyond any power that could matter.
    constexpr long long saturation = 1000000000;
    long long exponent = 0;
    bool negative = false;
    if (p != last) {
        ++p;
        if (p != last && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        for (; p != last && IsDigit(*p); ++p)
            if (exponent < saturation)
                exponent = exponent * 10 + (*p - '0');
    }
    return leadingPower + (negative ? -exponent : exponent) > 0;
}

// The text of a literal without its digit separators: the text itself when
// it has none, as nearly every literal.
class WithoutSeparators {
public:
    WithoutSeparators(char const*& first, char const*& last)
    {
        if (std::find(first, last, '\'') == last)
            return;
        m_text.assign(first, last);
        m_text.erase(std::remove(m_text.begin(), m_text.end(), '\''), m_text.end());
        first = m_text.data();
        last = first + m_text.size();
    }

private:
    std::string m_text;
};

template <typename F>
F HexTextTo(char const* first, char const* last)
{
    const WithoutSeparators plain(first, last);
    // from_chars rounds the exact value once to F (GCC 12), ties to even.
    F value = F(0);
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::hex);
    if (read.ec == std::errc::result_out_of_range)
        return AboveRange(first, last, 4, 'p') ? std::numeric_limits<F>::infinity() : F(0);
    return value;
}

template <typename F>
F DecimalTextTo(char const* first, char const* last)
{
    const WithoutSeparators plain(first, last);
    // from_chars reads the text exactly (GCC 12: correctly rounded to F, for
    // any number of digits) in the "C" notation whatever the locale.
    F value = F(0);
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range)
        return AboveRange(first, last, 1, 'e') ? std::numeric_limits<F>::infinity() : F(0);
    return value;
}

} // namespace

std::size_t DecimalLiteralLength(char const* first, char const* last)
{
    using namespace boost::spirit::classic;
    // One or more digits, with a separator between two of them.
    static const auto digits = digit_p >> *(!ch_p('\'') >> digit_p);
    static const auto exponentMark = chset_p("eE");
    static const auto syntax = ((digits >> !(ch_p('.') >> !digits)) | (ch_p('.') >> digits))
        >> ((exponentMark >> !chset_p("+-") >> digits) | ~eps_p(exponentMark));
    const parse_info<char const*> extent = parse(first, last, syntax);
    return extent.hit ? extent.length : 0;
}

std::size_t HexFloatLiteralLength(char const* first, char const* last)
{
    using namespace boost::spirit::classic;
    static const auto hexDigits = xdigit_p >> *(!ch_p('\'') >> xdigit_p);
    static const auto digits = digit_p >> *(!ch_p('\'') >> digit_p);
    static const auto syntax = ch_p('0') >> chset_p("xX")
        >> ((hexDigits >> !(ch_p('.') >> !hexDigits)) | (ch_p('.') >> hexDigits)) >> chset_p("pP")
        >> !chset_p("+-") >> digits;
    const parse_info<char const*> extent = parse(first, last, syntax);
    return extent.hit ? extent.length : 0;
}

float HexTextToFloat(char const* first, char const* last)
{
    return HexTextTo<float>(first, last);
}

double HexTextToDouble(char const* first, char const* last)
{
    return HexTextTo<double>(first, last);
}

double DecimalTextToDouble(char const* first, char const* last)
{
    return DecimalTextTo<double>(first, last);
}

float DecimalTextToFloat(char const* first, char const* last)
{
    return DecimalTextTo<float>(first, last);
}

} // namespace tallyvox

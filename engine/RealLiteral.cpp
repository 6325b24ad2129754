#include "RealLiteral.h"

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

template <typename F>
F HexTextTo(char const* first, char const* last)
{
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
    // from_chars reads the text exactly (GCC 12: correctly rounded to F, for
    // any number of digits) in the "C" notation whatever the locale.
    F value = F(0);
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range)
        return AboveRange(first, last, 1, 'e') ? std::numeric_limits<F>::infinity() : F(0);
    return value;
}

} // namespace

std::string WithoutDigitSeparators(char const* first, char const* last)
{
    std::string text(first, last);
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    return text;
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

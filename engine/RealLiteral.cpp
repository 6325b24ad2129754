#include "RealLiteral.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace tallyvox {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a text that std::from_chars found out of the double range lies
// above it (true) or below it (false): the decimal power of its first
// non-zero digit is positive for the first and negative for the second,
// since only magnitudes from about 1e308 up or 1e-324 down are out of range.
bool AboveDoubleRange(char const* first, char const* last)
{
    long long leadingPower = 0; // the power of ten of the first non-zero digit, without the exponent
    bool seenNonZero = false;
    bool inFraction = false;
    long long integerDigits = 0;
    long long fractionZeros = 0;
    char const* p = first;
    for (; p != last && (IsDigit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        if (!inFraction) {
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
    leadingPower = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);

    // The exponent, saturated far beyond any power that could matter.
    constexpr long long saturation = 1000000000;
    long long exponent = 0;
    bool negative = false;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != last && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        for (; p != last && IsDigit(*p); ++p)
            if (exponent < saturation)
                exponent = exponent * 10 + (*p - '0');
    }
    return leadingPower + (negative ? -exponent : exponent) > 0;
}

// Whether hexadecimal digits with a binary exponent ("1.8p3", without
// "0x"), which std::from_chars found out of range, lie above the range: the
// power of two of their first non-zero digit is then positive.
bool AboveRangeHex(char const* first, char const* last)
{
    long long leadingPower = 0;
    bool seenNonZero = false;
    bool inFraction = false;
    long long integerDigits = 0;
    long long fractionZeros = 0;
    char const* p = first;
    for (; p != last && *p != 'p' && *p != 'P'; ++p) {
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
    leadingPower = integerDigits > 0 ? 4 * (integerDigits - 1) : -4 * (fractionZeros + 1);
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
    // The first non-zero digit is at least 1 and below 16 times its power.
    return leadingPower + (negative ? -exponent : exponent) > 0;
}

template <typename F>
F HexTextTo(char const* first, char const* last)
{
    // from_chars rounds the exact value once to F (GCC 12), ties to even.
    F value = F(0);
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::hex);
    if (read.ec == std::errc::result_out_of_range)
        return AboveRangeHex(first, last) ? std::numeric_limits<F>::infinity() : F(0);
    return value;
}

} // namespace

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
    // from_chars reads the text exactly (GCC 12: correctly rounded, for any
    // number of digits) in the "C" notation whatever the locale.
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(first, last, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range)
        return AboveDoubleRange(first, last) ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

} // namespace tallyvox

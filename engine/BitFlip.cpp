#include "BitFlip.h"

#include "Arithmetic.h"
#include "BitAnatomy.h"
#include "BitPattern.h"
#include "FloatArithmetic.h"
#include "CharacterCount.h"
#include "Comments.h"
#include "RealLiteral.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <type_traits>

namespace tallyvox {

namespace {

constexpr const char* nanHasNoLiteral = "NaN has no literal; the line is kept";
constexpr const char* noResult = "The line has no value to flip";
constexpr const char* noSuchBit = "No such bit in this type";

// The text a flip wraps around the line: "(" LINE ")^0x" MASK.
constexpr std::string_view wrapperOpen = "(";
constexpr std::string_view wrapperClose = ")^0x";

std::string HexDigits(std::uint64_t value)
{
    // A 64-bit value has at most 16 hex digits, so to_chars cannot run out of room; it writes no
    // terminator, hence the pointer pair.
    char digits[17];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
}

// A line cut before its trailing comments: `code`, then `comment`, the blanks
// and comments that end the line (empty when it ends in neither a "//" nor a
// "*/" comment). Character constants are passed whole, so '/' is code.
struct Split {
    std::string code;
    std::string comment;
};

Split SplitTrailingComment(const std::string& line)
{
    const char* const first = line.data();
    const char* const last = first + line.size();
    const char* codeEnd = first;
    bool commented = false;
    for (const char* p = first; p != last;) {
        if (const char* end = CommentEnd(p, last); end != p) {
            commented = true;
            p = end;
        } else if (IsBlankByte(*p)) {
            ++p;
        } else {
            commented = false;
            if (*p == '\'' && p != first && literal::IsIdentifierCharacter(p[-1]) && p + 1 != last
                && literal::IsIdentifierCharacter(p[1])) {
                ++p; // a digit separator ("1'000"), no character constant
            } else if (*p == '\'') {
                // Up to the closing quote; an escaped quote is not it.
                for (++p; p != last && *p != '\''; ++p)
                    if (*p == '\\' && p + 1 != last)
                        ++p;
                if (p != last)
                    ++p;
            } else {
                ++p;
            }
            codeEnd = p;
        }
    }
    if (!commented)
        return Split{line, std::string()};
    const auto cut = static_cast<std::size_t>(codeEnd - first);
    return Split{line.substr(0, cut), line.substr(cut)};
}

struct Wrapper {
    std::string inner;
    std::uint64_t mask;
};

// The parts of a line of exactly the form "(" X ")^0x" M: the "(" at the
// start closes at the ")" of ")^0x", and M is lower-case hex without a
// leading zero, not 0, of at most the type's width.
std::optional<Wrapper> ReadWrapper(const std::string& line, unsigned bits)
{
    // The last match is the outermost mask: "((a)^0x1)^0x2" yields 2 with "(a)^0x1" inside.
    const std::size_t close = line.rfind(wrapperClose);
    if (close == std::string::npos || line.compare(0, wrapperOpen.size(), wrapperOpen) != 0)
        return std::nullopt;
    const std::size_t digitsAt = close + wrapperClose.size();
    const std::size_t digitCount = line.size() - digitsAt;
    // More than 16 digits would push high bits out of the mask before the width test could see
    // them. Refusing a first '0' also rules out a zero mask.
    if (digitCount == 0 || digitCount > 16 || line[digitsAt] == '0')
        return std::nullopt;
    std::uint64_t mask = 0;
    for (std::size_t i = digitsAt; i < line.size(); ++i) {
        const char c = line[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'f'))
            return std::nullopt;
        mask = mask << 4 | std::uint64_t(digit ? c - '0' : c - 'a' + 10);
    }
    if ((mask & ~WidthMask(bits)) != 0)
        return std::nullopt;
    // The opening parenthesis must still be open until close. In "(a)+(b)^0x1" the depth reaches 0
    // after "a", and stripping the ends would leave "a)+(b".
    int depth = 0;
    for (std::size_t i = 0; i <= close; ++i) {
        if (line[i] == '(')
            ++depth;
        else if (line[i] == ')' && --depth == 0 && i != close)
            return std::nullopt;
    }
    if (depth != 0)
        return std::nullopt;
    return Wrapper{line.substr(wrapperOpen.size(), close - wrapperOpen.size()), mask};
}

std::string IntegerLine(const std::string& line, unsigned bits, std::uint64_t flip)
{
    if (const std::optional<Wrapper> wrapper = ReadWrapper(line, bits)) {
        // Masks combine by XOR, so repeated flips do not nest: "(5)^0x4" with bit 0 flipped
        // becomes "(5)^0x5", and flipping bit 2 of "(5)^0x4" gives mask 0 and returns "5".
        const std::uint64_t mask = wrapper->mask ^ flip;
        if (mask == 0)
            return wrapper->inner;
        return std::string(wrapperOpen) + wrapper->inner + std::string(wrapperClose) + HexDigits(mask);
    }
    return std::string(wrapperOpen) + line + std::string(wrapperClose) + HexDigits(flip);
}

template <typename F>
using PatternOf = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;

template <typename F>
F ValueOf(std::uint64_t pattern)
{
    // For a float this drops the upper 32 bits, so the sizes match in the copy below.
    const PatternOf<F> narrow = static_cast<PatternOf<F>>(pattern);
    F value;
    std::memcpy(&value, &narrow, sizeof value);
    return value;
}

// Whether the grammar reads `literal` (an optional "-", then a literal of
// the engine's syntax) as the pattern `pattern`: the nearest double to the
// text, rounded to F, negated for the "-".
template <typename F>
bool ReadsBackAs(const std::string& literal, std::uint64_t pattern)
{
    const bool negative = !literal.empty() && literal[0] == '-';
    const char* first = literal.data() + (negative ? 1 : 0);
    const double read = DecimalTextToDouble(first, literal.data() + literal.size());
    F value;
    if constexpr (std::is_same<F, float>::value)
        value = DoubleToFloat(read);
    else
        value = read;
    if (negative)
        value = -value;
    // Patterns are compared because 0 == -0 holds for values, which would let a lost sign pass.
    PatternOf<F> bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == static_cast<PatternOf<F>>(pattern);
}

// The shortest literal that reads back as the finite pattern `pattern`.
template <typename F>
std::string FloatLiteral(std::uint64_t pattern)
{
    const F value = ValueOf<F>(pattern);
    // The longest text written here is a double in scientific form at precision 40: sign, digit,
    // point, 40 digits and a five-character exponent, 48 in all.
    char text[64];
    std::string literal(text, std::to_chars(text, text + sizeof text, value).ptr);
    if (ReadsBackAs<F>(literal, pattern))
        return literal;
    // The f32 grammar rounds twice (to double, then to float); a text that
    // lies very near the midpoint of two floats may need more digits. Of the
    // 2^31 positive floats only 0x15ae43fd (7.038531e-26) does.
    for (int precision = 0; precision <= 40; ++precision) {
        // Precision grows from 0, so the first text that passes has the fewest digits of this
        // form.
        literal.assign(text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision).ptr);
        if (ReadsBackAs<F>(literal, pattern))
            return literal;
    }
    const BitAnatomy anatomy = AnatomyOf(std::is_same<F, float>::value ? PrimitiveType::Float32 : PrimitiveType::Float64,
        pattern);
    return anatomy.floating.exact;
}

FlipResult Refused(const std::string& line, std::uint64_t bits, FlipStatus status, std::string message)
{
    FlipResult result;
    result.status = status;
    result.line = line;
    result.bits = bits;
    result.message = std::move(message);
    return result;
}

} // namespace

FlipResult FlipBit(const std::string& line, PrimitiveType type, const Evaluation& evaluation, unsigned bit)
{
    if (evaluation.status != SolveStatus::Success)
        return Refused(line, 0, FlipStatus::NotFlipped, noResult);
    const BitLayout layout = LayoutOf(type);
    if (bit >= layout.bits)
        return Refused(line, evaluation.bits, FlipStatus::NotFlipped, noSuchBit);
    const std::uint64_t flip = std::uint64_t(1) << bit;
    const std::uint64_t bits = (evaluation.bits ^ flip) & WidthMask(layout.bits);

    // The mask or the literal goes before a trailing comment, which stays at the end.
    const Split split = SplitTrailingComment(line);
    std::string newLine;
    if (!layout.isFloat) {
        newLine = IntegerLine(split.code, layout.bits, flip);
    } else {
        const BitAnatomy anatomy = AnatomyOf(type, bits);
        switch (anatomy.floating.floatClass) {
        case FloatClass::QuietNaN:
        case FloatClass::SignallingNaN:
            return Refused(line, bits, FlipStatus::NoLiteral, nanHasNoLiteral);
        case FloatClass::Infinity:
            newLine = anatomy.floating.negative ? "-1e999" : "1e999";
            break;
        case FloatClass::Zero:
        case FloatClass::Subnormal:
        case FloatClass::Normal:
            newLine = layout.bits == 64 ? FloatLiteral<double>(bits) : FloatLiteral<float>(bits);
            break;
        }
    }
    newLine += split.comment;
    const std::size_t length = CountCharacters(newLine);
    if (TooLongToEvaluate(length))
        return Refused(line, bits, FlipStatus::NotFlipped, texts::EquationTooLong(length));
    FlipResult result;
    result.status = FlipStatus::Flipped;
    result.line = std::move(newLine);
    result.bits = bits;
    return result;
}

BitRangeText DescribeBitRange(
    const std::string& line, PrimitiveType type, const Evaluation& evaluation, unsigned high, unsigned low)
{
    const BitLayout layout = LayoutOf(type);
    if (high < low)
        std::swap(high, low);
    high = std::min(high, layout.bits - 1);
    low = std::min(low, high);
    const std::uint64_t mask = WidthMask(high - low + 1);

    BitRangeText range;
    range.value = (evaluation.bits >> low) & mask;
    range.text = high == low ? "bit " + std::to_string(low) : "bits " + std::to_string(high) + ':' + std::to_string(low);
    range.text += " = 0x" + HexDigits(range.value) + " = " + std::to_string(range.value);

    // Without a trailing "//" comment, which would swallow the ")".
    std::string operand = "(" + SplitTrailingComment(line).code + ")";
    range.expressionType = type;
    if (layout.isFloat) {
        operand = "0x" + HexDigits(evaluation.bits & WidthMask(layout.bits));
        for (const PrimitiveTypeInfo& info : PrimitiveTypes())
            if (!info.isFloat && !info.isSigned && info.bits == layout.bits)
                range.expressionType = info.type;
    }
    if (low == 0)
        range.expression = operand + "&0x" + HexDigits(mask);
    else
        range.expression = "(" + operand + ">>" + std::to_string(low) + ")&0x" + HexDigits(mask);
    return range;
}

} // namespace tallyvox

// Flipping a bit by rewriting the line, and reading a range of bits.
//
// The property: for every type, every bit, and edge and random values, the
// line a flip gives evaluates to exactly the old pattern with that bit
// flipped, with the five texts of a literal written straight from that
// pattern ("0x..." for the integer types, printf's "%.17g" for the floats);
// and for the integer types, flipping the bit again gives back the line
// character for character.
#include "BitFlip.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tallyvox::test {
namespace {

using P = PrimitiveType;

// The lowest `bits` bits set: Mask(4) is 0xf. Shifting a 64-bit value by its full width is
// undefined in C++, so 64 is answered on its own; the range 63:0 of a 64-bit type does ask for it.
std::uint64_t Mask(unsigned bits)
{
    return bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

// A NaN has an exponent of all ones and a fraction that is not zero. The second condition keeps
// the infinities out: 0x7f800000 is infinity and can be written as a literal, 0x7fc00000 is a NaN
// and cannot.
bool IsNaN(unsigned bits, std::uint64_t pattern)
{
    if (bits == 32)
        return (pattern & 0x7f800000) == 0x7f800000 && (pattern & 0x7fffff) != 0;
    return (pattern & 0x7ff0000000000000) == 0x7ff0000000000000 && (pattern & 0xfffffffffffff) != 0;
}

// A literal written straight from a pattern, by C's own conversions.
std::string DirectLiteral(const PrimitiveTypeInfo& type, std::uint64_t pattern)
{
    char text[64];
    if (!type.isFloat) {
        std::snprintf(text, sizeof text, "0x%" PRIx64, pattern);
        return text;
    }
    // A float widens to double without loss, and 17 significant digits are enough to give a double
    // back exactly, so the text names the very pattern it came from. Minus zero keeps its sign, as
    // "-0". Callers must keep NaN patterns away, since printf would write a word for them and not
    // a number.
    double value;
    if (type.bits == 32) {
        const std::uint32_t narrow = std::uint32_t(pattern);
        float f;
        std::memcpy(&f, &narrow, sizeof f);
        value = f;
    } else {
        std::memcpy(&value, &pattern, sizeof value);
    }
    // printf would write a word for an infinity too. 1e999 lies far beyond the largest double,
    // about 1.8e308, and so stands for infinity in either width.
    if (std::isinf(value))
        return value < 0 ? "-1e999" : "1e999";
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Starting lines for the property: literals of edge and random patterns,
// and a few lines that are more than a literal.
std::vector<std::string> StartLines(const PrimitiveTypeInfo& type)
{
    const std::uint64_t mask = Mask(type.bits);
    // For an 8-bit type these are 0, 0xff, 1, 0x7f, 0x80 and 0x55, which in a signed type include
    // -1 and both ends of the range. For the floats, mask and mask >> 1 are NaN patterns and are
    // dropped further down.
    std::vector<std::uint64_t> patterns = {0, mask, 1, mask >> 1, (mask >> 1) + 1, 0x5555555555555555 & mask};
    std::vector<std::string> lines;
    if (type.isFloat) {
        const bool f32 = type.bits == 32;
        // -0.0, 1.0, the largest finite value, the smallest normal, the
        // largest subnormal, infinities; for f32 also the one float whose
        // shortest text the grammar reads as its neighbour (twice rounded).
        for (const std::uint64_t p : f32 ? std::vector<std::uint64_t>{0x80000000, 0x3f800000, 0x7f7fffff, 0x00800000,
                                               0x007fffff, 0x7f800000, 0xff800000, 0x15ae43fd, 0x95ae43fd}
                                         : std::vector<std::uint64_t>{0x8000000000000000, 0x3ff0000000000000,
                                               0x7fefffffffffffff, 0x0010000000000000, 0x000fffffffffffff,
                                               0x7ff0000000000000, 0xfff0000000000000})
            patterns.push_back(p);
        // Two of these evaluate to NaN. A flip that starts from a NaN can still reach a pattern
        // that has a literal, for instance when it clears an exponent bit.
        lines = {"0.1+0.2", "1/3", "-(2.5*4)", "0.0/0", "-(0.0/0)", "0.1+0.2 // sum"};
    } else {
        // "(5)^0x3" already has the form a flip writes, while "(1)^(2)^0x4" only resembles it. The
        // last line sets a '/' character constant against real comments.
        lines = {"1+2*3", " 7 ", "(5)^0x3", "-1", "(1)^(2)^0x4", "1+2 // three", "'/'/*c*/ /* d */"};
    }
    // The seed is fixed, so a failure comes back on the next run with the same patterns.
    std::mt19937_64 random(0x7a11 + type.bits);
    for (int i = 0; i < 16; ++i)
        patterns.push_back(random() & mask);
    for (const std::uint64_t p : patterns)
        if (!(type.isFloat && IsNaN(type.bits, p)))
            lines.push_back(DirectLiteral(type, p));
    return lines;
}

void ExpectSameTexts(const ResultTexts& actual, const ResultTexts& expected)
{
    // Going view by view lets a failure name the text that differs by its label.
    for (const ViewInfo& view : views)
        EXPECT_EQ(actual[view.index], expected[view.index]) << view.label;
}

class FlipProperty : public ::testing::TestWithParam<PrimitiveTypeInfo> {};

// Each flip is checked by the pattern it reports, by the value of its new line and by the way
// back. From 1+2*3, which is 7, flipping bit 3 must give a line worth 15 in an integer type, and
// flipping bit 3 of that line must give 1+2*3 again.
TEST_P(FlipProperty, EveryBitOfEveryLineFlipsExactlyThatBit)
{
    const PrimitiveTypeInfo& type = GetParam();
    EquationSolver solver;
    for (const std::string& line : StartLines(type)) {
        SCOPED_TRACE("line \"" + line + "\"");
        const Evaluation before = EvaluateEquation(solver, type.type, line);
        ASSERT_EQ(before.status, SolveStatus::Success);
        for (unsigned bit = 0; bit < type.bits; ++bit) {
            SCOPED_TRACE("bit " + std::to_string(bit));
            const std::uint64_t expected = before.bits ^ (std::uint64_t(1) << bit);
            const FlipResult flip = FlipBit(line, type.type, before, bit);
            EXPECT_EQ(flip.bits, expected);
            // For a NaN the result still reports the flipped pattern, but the line stays and a
            // message must say why. There is no new line to evaluate, so the remaining checks are
            // skipped.
            if (type.isFloat && IsNaN(type.bits, expected)) {
                EXPECT_EQ(flip.status, FlipStatus::NoLiteral);
                EXPECT_EQ(flip.line, line);
                EXPECT_FALSE(flip.message.empty());
                continue;
            }
            ASSERT_EQ(flip.status, FlipStatus::Flipped) << flip.message;
            EXPECT_TRUE(flip.message.empty());
            const Evaluation after = EvaluateEquation(solver, type.type, flip.line);
            ASSERT_EQ(after.status, SolveStatus::Success) << flip.line;
            EXPECT_EQ(after.bits, expected) << flip.line;
            // The comparison line is made without FlipBit, so the two sets of texts agree only if
            // the rewritten line behaves like a plain literal of the expected pattern.
            const Evaluation direct = EvaluateEquation(solver, type.type, DirectLiteral(type, expected));
            ASSERT_EQ(direct.status, SolveStatus::Success);
            ExpectSameTexts(after.texts, direct.texts);

            const FlipResult back = FlipBit(flip.line, type.type, after, bit);
            // An integer line is wrapped in a mask and unwrapped again, so its text returns. A
            // float expression gives way to a literal: 0.1+0.2 cannot return as typed, and its
            // value is compared instead. If the line was a NaN to begin with, the way back leads
            // to a pattern without a literal, so nothing is compared.
            if (!type.isFloat) {
                EXPECT_EQ(back.line, line);
            } else if (!IsNaN(type.bits, before.bits)) {
                ASSERT_EQ(back.status, FlipStatus::Flipped);
                EXPECT_EQ(EvaluateEquation(solver, type.type, back.line).bits, before.bits) << back.line;
            }
        }
    }
}

TEST_P(FlipProperty, EveryRangeReadsTheBitsItNames)
{
    const PrimitiveTypeInfo& type = GetParam();
    EquationSolver solver;
    // The digits fill the width: for 8 bits the line is 0xaa+3, or 0xad. The top bit is set, so in
    // a signed type a right shift that copies the sign would show if the expression's mask did not
    // cut the copies off.
    const std::string line = type.isFloat ? "-0.1/3" : "0x" + std::string(type.bits / 4, 'a') + "+3";
    const Evaluation evaluation = EvaluateEquation(solver, type.type, line);
    ASSERT_EQ(evaluation.status, SolveStatus::Success);
    // All pairs with low <= high are tried: 36 ranges for 8 bits, 2080 for 64.
    for (unsigned high = 0; high < type.bits; ++high) {
        for (unsigned low = 0; low <= high; ++low) {
            const BitRangeText range = DescribeBitRange(line, type.type, evaluation, high, low);
            // With 0xad and the range 5:2, the shift gives 0x2b and Mask(4) leaves 0xb.
            const std::uint64_t expected = (evaluation.bits >> low) & Mask(high - low + 1);
            ASSERT_EQ(range.value, expected) << high << ":" << low;
            // The expression is read in the type returned with it, not in the line's own. For a
            // float line that is the unsigned integer type of the same width, because C has no >>
            // or & for floats.
            const Evaluation read = EvaluateEquation(solver, range.expressionType, range.expression);
            ASSERT_EQ(read.status, SolveStatus::Success) << range.expression;
            ASSERT_EQ(read.bits, expected) << range.expression;
        }
    }
}

// The type's name becomes the end of the test's name, so a failing type can be read from the list
// and run alone.
INSTANTIATE_TEST_SUITE_P(AllTypes, FlipProperty, ::testing::ValuesIn(PrimitiveTypes()),
    [](const ::testing::TestParamInfo<PrimitiveTypeInfo>& info) { return std::string(info.param.name); });

struct LineCase {
    PrimitiveType type;
    const char* line;
    std::vector<unsigned> flips; // applied one after the other
    std::vector<const char*> lines; // the line after each flip
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// namespace of LineCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << PrimitiveTypeName(c.type) << " \"" << c.line << "\"";
}

class FlipLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(FlipLines, RewriteTheLineSoAsToKeepWhatWasTyped)
{
    const LineCase& c = GetParam();
    // The loop indexes `lines` by the count of `flips`, so a row with unequal lists must stop
    // here.
    ASSERT_EQ(c.flips.size(), c.lines.size());
    EquationSolver solver;
    std::string line = c.line;
    // Each flip starts from the line the previous one gave, evaluated afresh. For "5" with bits 3,
    // 1, 3, 1 the mask goes 0x8, 0xa, 0x2 and then 0, where the wrapper disappears and "5" is
    // back.
    for (std::size_t i = 0; i < c.flips.size(); ++i) {
        const Evaluation evaluation = EvaluateEquation(solver, c.type, line);
        ASSERT_EQ(evaluation.status, SolveStatus::Success) << line;
        const FlipResult flip = FlipBit(line, c.type, evaluation, c.flips[i]);
        ASSERT_EQ(flip.status, FlipStatus::Flipped) << flip.message;
        EXPECT_EQ(flip.line, c.lines[i]) << "flip " << i;
        line = flip.line;
    }
}

// The rows fix how strictly the wrapper is recognised: lower-case digits, no leading zero, no
// spaces around the operator or after the mask, and a mask within the type's width. Read more
// loosely, "(5)^0x04" would lose the way it was typed.
INSTANTIATE_TEST_SUITE_P(Integers, FlipLines,
    ::testing::Values(LineCase{P::Int32, "5", {0, 0}, {"(5)^0x1", "5"}},
        LineCase{P::Int32, "5", {3, 1, 3, 1}, {"(5)^0x8", "(5)^0xa", "(5)^0x2", "5"}},
        LineCase{P::Int32, " 7 ", {3, 3}, {"( 7 )^0x8", " 7 "}},
        // A typed line of exactly the wrapper's form is read as one.
        LineCase{P::Int32, "(5)^0x1", {1, 0}, {"(5)^0x3", "(5)^0x2"}},
        LineCase{P::Int32, "(5)^0x1", {0}, {"5"}},
        // Near forms are wrapped whole.
        LineCase{P::Int32, "(1)^(2)^0x4", {0}, {"((1)^(2)^0x4)^0x1"}},
        LineCase{P::Int32, "(5) ^ 0x4", {0}, {"((5) ^ 0x4)^0x1"}},
        LineCase{P::Int32, "(5)^0x04", {0}, {"((5)^0x04)^0x1"}},
        LineCase{P::Int32, "(5)^0x4 ", {0}, {"((5)^0x4 )^0x1"}},
        LineCase{P::Int32, "(5)^0xA", {0}, {"((5)^0xA)^0x1"}},
        LineCase{P::Int8, "(5)^0x100", {0}, {"((5)^0x100)^0x1"}},
        LineCase{P::Int8, "-1", {7}, {"(-1)^0x80"}},
        LineCase{P::UInt64, "0", {63, 0}, {"(0)^0x8000000000000000", "(0)^0x8000000000000001"}},
        // The mask goes before a trailing comment, which stays at the end;
        // a comment inside the line stays inside, and '/' is no comment.
        LineCase{P::Int32, "5 // five", {1, 1}, {"(5)^0x2 // five", "5 // five"}},
        LineCase{P::Int32, "5/*a*/ /*b*/", {0}, {"(5)^0x1/*a*/ /*b*/"}},
        LineCase{P::Int32, "1 /* a */ + 4 //", {0}, {"(1 /* a */ + 4)^0x1 //"}},
        LineCase{P::Int32, "'/'//x", {0}, {"('/')^0x1//x"}},
        LineCase{P::Int32, "(5)^0x1 // c", {0}, {"5 // c"}},
        // A digit separator is no quote of a character constant: the comment after it is one.
        LineCase{P::Int32, "1'000 // k", {0}, {"(1'000)^0x1 // k"}},
        LineCase{P::UInt32, "0xFF'FF//m", {16}, {"(0xFF'FF)^0x10000//m"}}));

// Float rows expect a short literal in place of the expression. Bit 30 of the f32 value 1 turns
// 0x3f800000 into 0x7f800000, infinity, hence "1e999"; bit 62 of the f64 value -2 leaves just the
// sign bit, hence "-0".
INSTANTIATE_TEST_SUITE_P(Floats, FlipLines,
    ::testing::Values(LineCase{P::Float64, "0.1+0.2", {0}, {"0.3000000000000001"}},
        LineCase{P::Float64, "0.1+0.2", {51}, {"0.42500000000000004"}},
        LineCase{P::Float64, "0.0", {63, 63}, {"-0", "0"}},
        LineCase{P::Float32, "0", {0}, {"1e-45"}},
        LineCase{P::Float32, "0.1", {0}, {"0.099999994"}},
        LineCase{P::Float32, "1", {30}, {"1e999"}},
        LineCase{P::Float32, "-1", {30}, {"-1e999"}},
        LineCase{P::Float32, "1e999", {30}, {"1"}},
        LineCase{P::Float64, "-1", {62}, {"-1e999"}},
        LineCase{P::Float64, "-2", {62}, {"-0"}},
        LineCase{P::Float32, "3.4028235e38", {0}, {"3.4028233e+38"}},
        // 7.038531e-26, the shortest text of 0x15ae43fd, is read as 0x15ae43fe:
        // the nearest double lies on the midpoint, which rounds to even.
        LineCase{P::Float32, "7.0385303e-26", {0, 0}, {"7.0385307e-26", "7.03853e-26"}},
        LineCase{P::Float32, "-7.0385303e-26", {0}, {"-7.0385307e-26"}},
        LineCase{P::Float64, "0.0 // zero", {63}, {"-0 // zero"}}));

TEST(FlipBit, ANaNPatternKeepsTheLine)
{
    EquationSolver solver;
    const Evaluation infinity = EvaluateEquation(solver, P::Float32, "1e999");
    // Infinity is 0x7f800000. Setting bit 22 makes the fraction non-zero, which turns it into the
    // NaN 0x7fc00000.
    const FlipResult flip = FlipBit("1e999", P::Float32, infinity, 22);
    EXPECT_EQ(flip.status, FlipStatus::NoLiteral);
    EXPECT_EQ(flip.line, "1e999");
    EXPECT_EQ(flip.bits, 0x7fc00000u);
    EXPECT_EQ(flip.message, "NaN has no literal; the line is kept");
}

TEST(FlipBit, RefusesWithoutAValueOrBeyondTheWidth)
{
    EquationSolver solver;
    const Evaluation error = EvaluateEquation(solver, P::Int32, "1+");
    // Bit 0 lies within the width, so it is the failed evaluation that makes FlipBit refuse.
    const FlipResult noValue = FlipBit("1+", P::Int32, error, 0);
    EXPECT_EQ(noValue.status, FlipStatus::NotFlipped);
    EXPECT_EQ(noValue.line, "1+");
    EXPECT_FALSE(noValue.message.empty());

    const Evaluation byte = EvaluateEquation(solver, P::UInt8, "3");
    // A u8 has bits 0 to 7, so 8 is the first one out of range.
    const FlipResult beyond = FlipBit("3", P::UInt8, byte, 8);
    EXPECT_EQ(beyond.status, FlipStatus::NotFlipped);
    EXPECT_EQ(beyond.line, "3");
}

TEST(FlipBit, RefusesALineThatWouldBeTooLong)
{
    EquationSolver solver;
    std::string line = "1";
    // The length grows from 1 in steps of 2, and the loop stops at 499 characters, still a line
    // that evaluates. Its value is 250.
    while (line.size() < maxEquationLength - 2)
        line += "+1";
    const Evaluation evaluation = EvaluateEquation(solver, P::Int32, line);
    ASSERT_EQ(evaluation.status, SolveStatus::Success);
    // Wrapping adds six characters, the two parentheses and "^0x1", and 499 + 6 is the 505 of the
    // message.
    const FlipResult flip = FlipBit(line, P::Int32, evaluation, 0);
    EXPECT_EQ(flip.status, FlipStatus::NotFlipped);
    EXPECT_EQ(flip.line, line);
    EXPECT_EQ(flip.message, "Equation too long: 505 characters, at most 500 are accepted");
}

struct RangeCase {
    PrimitiveType type;
    const char* line;
    // Handed over as they stand here: a row may give them in either order or beyond the type's
    // width.
    unsigned high, low;
    const char* text;
    const char* expression;
    PrimitiveType expressionType;
};

class RangeTexts : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTexts, NameTheRangeAndCopyItAsC)
{
    const RangeCase& c = GetParam();
    EquationSolver solver;
    const BitRangeText range = DescribeBitRange(c.line, c.type, EvaluateEquation(solver, c.type, c.line), c.high, c.low);
    EXPECT_EQ(range.text, c.text);
    EXPECT_EQ(range.expression, c.expression);
    EXPECT_EQ(range.expressionType, c.expressionType);
}

// The rows show bounds given as 4, 7 put in order, a high bound of 40 cut to 15 for u16, the shift
// left out when low is 0, and a trailing comment dropped. A float line is replaced by its pattern:
// 0.1 in f32 is 0x3dcccccd, whose bits 30:23 are 0x7b, or 123.
INSTANTIATE_TEST_SUITE_P(Ranges, RangeTexts,
    ::testing::Values(RangeCase{P::Int32, "0xa5", 7, 4, "bits 7:4 = 0xa = 10", "((0xa5)>>4)&0xf", P::Int32},
        RangeCase{P::Int32, "0xa5", 4, 7, "bits 7:4 = 0xa = 10", "((0xa5)>>4)&0xf", P::Int32},
        RangeCase{P::Int32, "0xa5", 5, 5, "bit 5 = 0x1 = 1", "((0xa5)>>5)&0x1", P::Int32},
        RangeCase{P::Int32, "0xa5", 3, 0, "bits 3:0 = 0x5 = 5", "(0xa5)&0xf", P::Int32},
        RangeCase{P::Int8, "-1", 7, 0, "bits 7:0 = 0xff = 255", "(-1)&0xff", P::Int8},
        RangeCase{P::Int32, "0xa5 // c", 3, 0, "bits 3:0 = 0x5 = 5", "(0xa5)&0xf", P::Int32},
        RangeCase{P::UInt16, "1", 40, 12, "bits 15:12 = 0x0 = 0", "((1)>>12)&0xf", P::UInt16},
        RangeCase{P::Float32, "0.1", 30, 23, "bits 30:23 = 0x7b = 123", "(0x3dcccccd>>23)&0xff", P::UInt32},
        RangeCase{P::Float64, "-2.5", 63, 63, "bit 63 = 0x1 = 1", "(0xc004000000000000>>63)&0x1", P::UInt64}));

} // namespace
} // namespace tallyvox::test

// The view table's More group and the grouping of digits: what the engine
// offers the front ends beyond the texts of an evaluation.
#include "Evaluation.h"
#include "Views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace tallyvox::test {
namespace {

// Each view's text of a line, grouped with a visible separator so that the
// groups show in a message.
struct GroupCase {
    PrimitiveType type;
    const char* line;
    ViewIndex view;
    const char* grouped;
};

void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << PrimitiveTypeName(c.type) << " \"" << c.line << "\" " << views[c.view].label;
}

class Grouping : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Grouping, GroupsTheDigitsOfTheTextAndNothingElse)
{
    const GroupCase& c = GetParam();
    EquationSolver solver;
    const Evaluation evaluation = EvaluateEquation(solver, c.type, c.line);
    ASSERT_EQ(evaluation.status, SolveStatus::Success);
    std::string text;
    ASSERT_TRUE(FormatView(evaluation.Value(), c.view, text));
    const std::string grouped = GroupDigits(c.view, text, "_");
    EXPECT_EQ(grouped, c.grouped) << text;
    // Without the separators it is the text again, which reads back as input.
    std::string plain = grouped;
    plain.erase(std::remove(plain.begin(), plain.end(), '_'), plain.end());
    EXPECT_EQ(plain, text);
}

using P = PrimitiveType;
INSTANTIATE_TEST_SUITE_P(Views, Grouping,
    ::testing::Values(GroupCase{P::UInt32, "0xDEADBEEF", hexView, "0xdead_beef"},
        GroupCase{P::UInt32, "0x12345", hexView, "0x1_2345"},
        GroupCase{P::UInt32, "0xBEEF", hexView, "0xbeef"},
        GroupCase{P::UInt8, "5", hexView, "0x05"},
        GroupCase{P::Int32, "-1234567", intView, "-1_234_567"},
        GroupCase{P::Int32, "123456", intView, "123_456"},
        GroupCase{P::Int32, "999", intView, "999"},
        GroupCase{P::Int32, "-1", uintView, "+4_294_967_295"},
        GroupCase{P::Int64, "-1", intView, "-1"},
        GroupCase{P::Int32, "1234567", floatView, "1_234_567.000000"},
        GroupCase{P::Float64, "-1234.5", floatView, "-1_234.500000"},
        GroupCase{P::Float64, "1e308*10", floatView, "inf"},
        GroupCase{P::UInt16, "0x0102", binaryView, "0b0000_0001_0000_0010"},
        GroupCase{P::Float32, "1", binaryView, "*Bitwise* binary: 0b0011_1111_1000_0000_0000_0000_0000_0000"},
        GroupCase{P::UInt32, "0xDEADBEEF", octView, "033_653_337_357"},
        GroupCase{P::UInt32, "8", octView, "010"},
        GroupCase{P::UInt32, "0", octView, "0"},
        GroupCase{P::UInt32, "0x11223344", swappedView, "0x4433_2211"},
        GroupCase{P::UInt32, "0x11223344", bytesView, "44 33 22 11"},
        GroupCase{P::UInt32, "0x1F600", charView, "U+1F600 \xf0\x9f\x98\x80 f0 9f 98 80"},
        GroupCase{P::Float64, "1234567.5", shortestView, "1_234_567.5"},
        GroupCase{P::Float64, "1e300*10", shortestView, "1e+301"},
        GroupCase{P::Float64, "0.1+0.2", shortestView, "0.30000000000000004"}));

// An evaluation formats the Main group only: the More group's texts cost a
// keystroke nothing until they are asked for, and every front end that
// shows them asks FormatView.
TEST(MoreViews, AreFormattedOnlyOnRequest)
{
    EquationSolver solver;
    for (const PrimitiveType type : {PrimitiveType::UInt32, PrimitiveType::Float64}) {
        const Evaluation evaluation = EvaluateEquation(solver, type, "65");
        for (const ViewInfo& view : views) {
            SCOPED_TRACE(std::string(PrimitiveTypeName(type)) + " " + view.label);
            std::string text;
            ASSERT_EQ(FormatView(evaluation.Value(), view.index, text), view.AppliesTo(type));
            EXPECT_EQ(text.empty(), !view.AppliesTo(type));
            EXPECT_EQ(evaluation.texts[view.index], view.group == ViewGroup::Main ? text : "");
            EXPECT_EQ(view.keptInHistory, view.group == ViewGroup::Main);
        }
    }
}

// A history entry keeps the Main views' texts; the value the others are
// derived from is read back from them, in every type, NaN and the extremes
// included, and not from texts that are not one value's.
TEST(KeptTexts, GiveBackTheValueOrNothing)
{
    EquationSolver solver;
    for (const PrimitiveTypeInfo& info : PrimitiveTypes()) {
        for (const char* line : {"0", "-1", "65", "0.1", "-0.0", "0.0/0.0", "1e300*1e10", "1<<62", "-(1<<63)"}) {
            const Evaluation evaluation = EvaluateEquation(solver, info.type, line);
            if (evaluation.status != SolveStatus::Success)
                continue;
            SCOPED_TRACE(std::string(info.name) + " " + line);
            const std::optional<ViewValue> value = ValueOfKeptTexts(info.type, evaluation.texts);
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->bits, evaluation.bits);
            EXPECT_EQ(value->integerBits, evaluation.integerBits);
            EXPECT_EQ(value->type, info.type);
        }
    }
    const ResultTexts u32 = EvaluateEquation(solver, PrimitiveType::UInt32, "0xDEADBEEF").texts;
    const auto damaged = [&](ViewIndex view, const std::string& text) {
        ResultTexts texts = u32;
        texts[view] = text;
        return ValueOfKeptTexts(PrimitiveType::UInt32, texts).has_value();
    };
    EXPECT_TRUE(damaged(hexView, "0xdeadbeef"));
    EXPECT_FALSE(damaged(hexView, "0xdeadbeee"));
    EXPECT_FALSE(damaged(uintView, "+3735928558"));
    EXPECT_FALSE(damaged(binaryView, "0b1101111010101101101111101110111"));   // 31 bits
    EXPECT_FALSE(damaged(binaryView, "0b110111101010110110111110111011112"));  // not a bit
    EXPECT_FALSE(damaged(binaryView, ""));
    // The same texts in another type of the same width are not its value's.
    EXPECT_FALSE(ValueOfKeptTexts(PrimitiveType::Float32, u32).has_value());
}

} // namespace
} // namespace tallyvox::test

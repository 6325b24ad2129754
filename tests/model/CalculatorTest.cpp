// The calculator's model without a window: the evaluation follows the line
// and the type, undo groups typing as a text field does, recall steps through
// a history file, Keep keeps lines and answers, and a bit flip is one undo
// step. Values are C's: 0x7f+1 is 128 in int32_t and -128 in int8_t.
#include "Calculator.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tallyvox::Calculator;
using tallyvox::PrimitiveType;
using Edit = Calculator::Edit;

const std::string& IntText(const Calculator& calculator)
{
    return calculator.Result().texts[tallyvox::intView];
}

// Types `text` at the end of the line, one character (a UTF-8 sequence) per key.
void Type(Calculator& calculator, const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80)
            ++length;
        calculator.SetLine(calculator.Line() + text.substr(at, length), calculator.InsertionPoint() + 1, Edit::Typed);
        at += length;
    }
}

// Deletes the character before the insertion point at the end of the line, `count` times (Backspace).
void Backspace(Calculator& calculator, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n) {
        std::string line = calculator.Line();
        std::size_t start = line.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xc0) == 0x80)
            --start;
        line.erase(start);
        calculator.SetLine(line, calculator.InsertionPoint() - 1, Edit::Typed);
    }
}

// The lines Undo brings back one after another, until there is nothing to undo.
std::vector<std::string> UndoAll(Calculator& calculator)
{
    std::vector<std::string> lines;
    while (calculator.CanUndo()) {
        EXPECT_FALSE(calculator.Undo().refused);
        lines.push_back(calculator.Line());
    }
    EXPECT_TRUE(calculator.Undo().refused);
    return lines;
}

TEST(CalculatorModel, TheEvaluationFollowsTheLineAndTheType)
{
    Calculator calculator(tallyvox::history::HistoryFile(""));
    EXPECT_FALSE(calculator.HasResults());
    EXPECT_EQ(calculator.Result().type, tallyvox::defaultPrimitiveType);

    Calculator::Changes changes = calculator.SetLine("0x7f+1", 6, Edit::Replaced);
    EXPECT_TRUE(changes.line && changes.results && !changes.type);
    calculator.SetType(PrimitiveType::Int32);
    ASSERT_TRUE(calculator.HasResults());
    EXPECT_EQ(calculator.Result().status, tallyvox::SolveStatus::Success);
    EXPECT_EQ(IntText(calculator), "128");
    EXPECT_EQ(calculator.Result().texts[tallyvox::hexView], "0x80");

    changes = calculator.SetType(PrimitiveType::Int8);
    EXPECT_TRUE(changes.type && changes.results && !changes.line);
    EXPECT_EQ(calculator.Result().type, PrimitiveType::Int8);
    EXPECT_EQ(IntText(calculator), "-128");
    // The same type again, or the insertion point alone, leaves the results.
    EXPECT_FALSE(calculator.SetType(PrimitiveType::Int8).Any());
    changes = calculator.SetLine("0x7f+1", 2, Edit::Typed);
    EXPECT_TRUE(changes.line && !changes.results);
    EXPECT_EQ(calculator.InsertionPoint(), 2u);

    calculator.SetLine("0x7f+2", 6, Edit::Typed);
    EXPECT_EQ(IntText(calculator), "-127");
    calculator.SetLine("1/0", 3, Edit::Replaced);
    EXPECT_EQ(calculator.Result().status, tallyvox::SolveStatus::DivisionByZero);

    // An empty line has no results, and keeps no earlier ones.
    changes = calculator.Clear();
    EXPECT_TRUE(changes.line && changes.results);
    EXPECT_FALSE(calculator.HasResults());
    for (const std::string& text : calculator.Result().texts.text)
        EXPECT_EQ(text, "");
    calculator.SetType(PrimitiveType::Float64);
    EXPECT_FALSE(calculator.HasResults());
    EXPECT_EQ(calculator.Result().type, PrimitiveType::Float64);

    // Start: the line at its end, in the type, with nothing to undo.
    calculator.Start("2*3", PrimitiveType::UInt16);
    EXPECT_EQ(calculator.Type(), PrimitiveType::UInt16);
    EXPECT_EQ(calculator.InsertionPoint(), 3u);
    EXPECT_EQ(IntText(calculator), "6");
    EXPECT_FALSE(calculator.CanUndo());
}

TEST(CalculatorModel, TypingInARowIsOneUndoStepAndAChangeAtOnceIsAStepOfItsOwn)
{
    Calculator calculator(tallyvox::history::HistoryFile(""));
    Type(calculator, "12");
    Type(calculator, "+ "); // a blank ends the word
    Type(calculator, "3é");  // one character each, the second of two bytes
    calculator.SetLine(calculator.Line() + "*2", 8, Edit::Replaced); // a paste
    Type(calculator, "0");
    Backspace(calculator, 2); // deletions in a row
    calculator.EndTypingGroup(); // the insertion point moved
    Backspace(calculator, 1);
    EXPECT_EQ(calculator.Line(), "12+ 3é");
    EXPECT_EQ(UndoAll(calculator),
              (std::vector<std::string>{"12+ 3é*", "12+ 3é*20", "12+ 3é*2", "12+ 3é", "12+ ", ""}));

    // Undo and Redo evaluate what they bring back, with its insertion point.
    calculator.Redo();
    calculator.Redo();
    EXPECT_EQ(calculator.Line(), "12+ 3é");
    EXPECT_EQ(calculator.InsertionPoint(), 6u);
    EXPECT_EQ(calculator.Result().status, tallyvox::SolveStatus::SyntaxError);
    calculator.Undo();
    EXPECT_EQ(calculator.Line(), "12+ ");
    EXPECT_EQ(calculator.Result().status, tallyvox::SolveStatus::SyntaxError);
    EXPECT_EQ(calculator.Result().remainder, "+ ");
    // A new change drops what could be redone.
    Type(calculator, "1");
    EXPECT_FALSE(calculator.CanRedo());
    EXPECT_TRUE(calculator.Redo().refused);
    EXPECT_EQ(IntText(calculator), "13");

    // Clear is a step of its own; the oldest steps go beyond maxSteps.
    calculator.Clear();
    EXPECT_FALSE(calculator.HasResults());
    calculator.Undo();
    EXPECT_EQ(calculator.Line(), "12+ 1");
    for (int n = 0; n < 300; ++n)
        calculator.SetLine(std::to_string(n), 1, Edit::Replaced);
    EXPECT_EQ(UndoAll(calculator).size(), tallyvox::LineUndo::maxSteps - 1);
    EXPECT_EQ(calculator.Line(), std::to_string(300 - tallyvox::LineUndo::maxSteps));
}

// A scratch history file, and the calculator on it.
class CalculatorHistory : public ::testing::Test {
protected:
    CalculatorHistory()
    {
        m_folder.File("history.jsonl.lock");
    }

    std::vector<std::string> FileLines()
    {
        std::ifstream file(m_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    // Keeps `line` in `type` through a calculator of its own, as another program would.
    void KeptElsewhere(const std::string& line, PrimitiveType type)
    {
        Calculator other(tallyvox::history::HistoryFile{m_path});
        other.Start(line, type);
        ASSERT_TRUE(other.Keep().history);
    }

    tallyvox::test::TempDir m_folder;
    std::string m_path = m_folder.File("history.jsonl");
};

TEST_F(CalculatorHistory, RecallStepsOlderAndNewerWithEachTypeAndBackToTheDraft)
{
    KeptElsewhere("200+100", PrimitiveType::UInt8);
    Calculator calculator(tallyvox::history::HistoryFile{m_path});
    // Kept by another program after this one read the file: the first step
    // back takes it in.
    KeptElsewhere("5*5", PrimitiveType::UInt16);
    calculator.SetType(PrimitiveType::Int64);
    Type(calculator, "7-");

    Calculator::Changes changes = calculator.RecallOlder();
    EXPECT_TRUE(changes.history && changes.line && changes.type && changes.results && changes.recall);
    EXPECT_EQ(calculator.Line(), "5*5");
    EXPECT_EQ(calculator.Type(), PrimitiveType::UInt16);
    EXPECT_EQ(calculator.InsertionPoint(), 3u);
    EXPECT_EQ(IntText(calculator), "25");
    calculator.RecallOlder();
    EXPECT_EQ(calculator.Line(), "200+100");
    EXPECT_EQ(calculator.Type(), PrimitiveType::UInt8);
    EXPECT_EQ(IntText(calculator), "44");
    EXPECT_EQ(calculator.RecallPosition(), 2u);
    changes = calculator.RecallOlder();
    EXPECT_TRUE(changes.refused);
    EXPECT_FALSE(changes.Any());

    calculator.RecallNewer();
    EXPECT_EQ(calculator.Line(), "5*5");
    calculator.RecallNewer();
    EXPECT_EQ(calculator.Line(), "7-");
    EXPECT_EQ(calculator.Type(), PrimitiveType::Int64);
    EXPECT_EQ(calculator.Result().status, tallyvox::SolveStatus::SyntaxError);
    EXPECT_TRUE(calculator.RecallNewer().refused);

    // Escape from an older entry: the draft at once.
    calculator.RecallOlder();
    calculator.RecallOlder();
    calculator.RecallDraft();
    EXPECT_EQ(calculator.Line(), "7-");
    EXPECT_EQ(calculator.RecallPosition(), 0u);
    EXPECT_TRUE(calculator.RecallDraft().refused);

    // Each recalled line was an undo step; the type stays the chosen one.
    EXPECT_EQ(UndoAll(calculator), (std::vector<std::string>{"200+100", "5*5", "7-", "5*5", "200+100", "5*5", "7-", ""}));
    EXPECT_EQ(calculator.Type(), PrimitiveType::Int64);

    // An edited recalled line is the draft: Up starts from the newest again
    // and Down comes back to it.
    calculator.RecallOlder();
    calculator.RecallOlder();
    changes = calculator.SetLine("200+1", 5, Edit::Typed);
    EXPECT_TRUE(changes.recall);
    EXPECT_EQ(calculator.RecallPosition(), 0u);
    calculator.RecallOlder();
    EXPECT_EQ(calculator.Line(), "5*5");
    calculator.RecallNewer();
    EXPECT_EQ(calculator.Line(), "200+1");
    EXPECT_EQ(calculator.Type(), PrimitiveType::UInt8);

    // An entry chosen in a list, oldest first.
    calculator.RecallOlder();
    changes = calculator.RecallEntry(0);
    EXPECT_TRUE(changes.recall);
    EXPECT_EQ(calculator.RecallPosition(), 0u);
    EXPECT_EQ(calculator.Line(), "200+100");
    EXPECT_TRUE(calculator.RecallEntry(2).refused);
}

TEST_F(CalculatorHistory, KeepKeepsTheLineAndEveryAnswerEvenWhenTheFileDoesNot)
{
    Calculator calculator(tallyvox::history::HistoryFile{m_path});
    // Nothing to keep: an empty line, a syntax error, a division by zero.
    for (const char* line : {"", "1+", "1/0"}) {
        calculator.SetLine(line, 0, Edit::Replaced);
        EXPECT_FALSE(calculator.Keep().Any()) << line;
    }
    EXPECT_TRUE(calculator.Answers().empty());
    EXPECT_TRUE(FileLines().empty());

    calculator.Start("0x7f+1", PrimitiveType::Int8);
    Calculator::Changes changes = calculator.Keep();
    EXPECT_TRUE(changes.history && changes.answers);
    ASSERT_EQ(FileLines().size(), 1u);
    EXPECT_NE(FileLines()[0].find("\"type\":\"i8\",\"line\":\"0x7f+1\""), std::string::npos);
    EXPECT_NE(FileLines()[0].find("\"int\":\"-128\""), std::string::npos);

    // The same line again: not in the history twice, but an answer again.
    changes = calculator.Keep();
    EXPECT_FALSE(changes.history);
    EXPECT_TRUE(changes.answers);
    EXPECT_EQ(FileLines().size(), 1u);
    EXPECT_EQ(calculator.Answers().size(), 2u);

    // Saving off: kept in memory and as an answer, not in the file.
    calculator.History().SetSaving(false);
    calculator.SetType(PrimitiveType::UInt8);
    EXPECT_TRUE(calculator.Keep().history);
    EXPECT_EQ(FileLines().size(), 1u);
    EXPECT_EQ(calculator.History().Entries().size(), 2u);
    ASSERT_EQ(calculator.Answers().size(), 3u);
    EXPECT_EQ(calculator.Answers()[0].type, PrimitiveType::UInt8);
    // In uint8_t the pattern 0x80 reads as 128, in int8_t as -128.
    EXPECT_EQ(calculator.Answers()[0].texts[tallyvox::floatView], "128.000000");
    EXPECT_EQ(calculator.Answers()[1].texts[tallyvox::floatView], "-128.000000");

    // Newest first, at most maxAnswers.
    for (int n = 1; n <= 12; ++n) {
        calculator.SetLine(std::to_string(n), 1, Edit::Replaced);
        calculator.Keep();
    }
    ASSERT_EQ(calculator.Answers().size(), Calculator::maxAnswers);
    EXPECT_EQ(calculator.Answers().front().texts[tallyvox::intView], "12");
    EXPECT_EQ(calculator.Answers().back().texts[tallyvox::intView], "3");

    // Keeping a recalled line that is not the newest brings the recall back to the draft.
    calculator.RecallOlder();
    calculator.RecallOlder();
    EXPECT_EQ(calculator.Line(), "11");
    changes = calculator.Keep();
    EXPECT_TRUE(changes.history && changes.recall);
    EXPECT_EQ(calculator.RecallPosition(), 0u);
}

TEST(CalculatorModel, AnsIsTheNewestKeptAnswerAndTheLineFollowsEachNewOne)
{
    Calculator calculator(tallyvox::history::HistoryFile(""));
    calculator.Start("ans", PrimitiveType::Int32);
    EXPECT_EQ(calculator.Result().diagnosis.reason, tallyvox::Reason::NoAnswer);

    calculator.SetLine("6*7", 3, Edit::Replaced);
    calculator.Keep();
    calculator.SetLine("ans+1", 5, Edit::Replaced);
    EXPECT_EQ(IntText(calculator), "43");

    // Each Enter on "ans*2" keeps twice the answer before and shows twice that.
    calculator.SetLine("ans*2", 5, Edit::Replaced);
    EXPECT_EQ(IntText(calculator), "84");
    EXPECT_TRUE(calculator.Keep().results);
    EXPECT_EQ(IntText(calculator), "168");
    calculator.Keep();
    EXPECT_EQ(IntText(calculator), "336");
    calculator.SetLine("ans2 + ans3", 11, Edit::Replaced);
    EXPECT_EQ(IntText(calculator), std::to_string(84 + 42));

    // An answer is its own type's value: a float answer has none in an
    // integer type, an integer answer converts as C converts.
    calculator.SetType(PrimitiveType::Float64);
    calculator.SetLine("ans/3", 5, Edit::Replaced);
    calculator.Keep();
    calculator.SetType(PrimitiveType::Int32);
    calculator.SetLine("ans", 3, Edit::Replaced);
    EXPECT_EQ(calculator.Result().status, tallyvox::SolveStatus::SyntaxError);
    EXPECT_EQ(calculator.Result().diagnosis.reason, tallyvox::Reason::FloatName);
    calculator.SetLine("ans2", 4, Edit::Replaced);
    EXPECT_EQ(IntText(calculator), "168");
    calculator.SetType(PrimitiveType::UInt8);
    calculator.SetLine("ans2 + 100", 10, Edit::Replaced);
    EXPECT_EQ(IntText(calculator), "12"); // 268 taken modulo 256

    // Another calculator (another window or session) has answers of its own.
    Calculator other(tallyvox::history::HistoryFile(""));
    other.Start("ans", PrimitiveType::Int32);
    EXPECT_EQ(other.Result().diagnosis.reason, tallyvox::Reason::NoAnswer);
}

TEST(CalculatorModel, AFlippedBitReplacesTheLineAsOneUndoStep)
{
    Calculator calculator(tallyvox::history::HistoryFile(""));
    calculator.SetType(PrimitiveType::Int32);
    Type(calculator, "5");
    Calculator::Flip flip = calculator.FlipBit(1);
    EXPECT_EQ(flip.status, tallyvox::FlipStatus::Flipped);
    EXPECT_TRUE(flip.changes.line && flip.changes.results && !flip.changes.refused);
    EXPECT_EQ(calculator.Line(), "(5)^0x2");
    EXPECT_EQ(calculator.InsertionPoint(), 7u);
    EXPECT_EQ(IntText(calculator), "7");
    // Typing after the flip is a step of its own.
    Type(calculator, "1");
    EXPECT_EQ(UndoAll(calculator), (std::vector<std::string>{"(5)^0x2", "5", ""}));
    calculator.Redo();
    calculator.Redo();
    EXPECT_EQ(IntText(calculator), "7");

    // Nothing flipped: refused, the line and its results stay.
    calculator.SetType(PrimitiveType::Int8);
    flip = calculator.FlipBit(8);
    EXPECT_EQ(flip.status, tallyvox::FlipStatus::NotFlipped);
    EXPECT_TRUE(flip.changes.refused);
    EXPECT_FALSE(flip.changes.Any());
    EXPECT_EQ(calculator.Line(), "(5)^0x2");
    calculator.SetType(PrimitiveType::Float32);
    calculator.SetLine("0.0/0.0", 7, Edit::Replaced); // NaN
    calculator.SetLine("1.0", 3, Edit::Replaced);
    flip = calculator.FlipBit(30); // 0x3f800000 ^ 1<<30 is 0x7f800000, an infinity
    EXPECT_EQ(calculator.Line(), "1e999");
    flip = calculator.FlipBit(0); // 0x7f800001 is a NaN: no literal
    EXPECT_EQ(flip.status, tallyvox::FlipStatus::NoLiteral);
    EXPECT_FALSE(flip.message.empty());
    EXPECT_EQ(calculator.Line(), "1e999");
    calculator.Clear();
    EXPECT_TRUE(calculator.FlipBit(0).changes.refused);
}

} // namespace

// The one command-line parser where the programs' own tables cannot show it:
// a start of a long name that fits several names. Both programs' options are
// run as a user types them in tests/cli/command_line_test.py.
#include "OptionParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tallyvox::commandline::Option;

// A table whose long names share starts: "base", "bits", "bitsize".
const std::vector<Option> sharedStarts = {{"base", 'b', "a base"}, {"bits", 0, {}}, {"bitsize", 0, "a size"}};

std::optional<std::string> MistakeOf(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "program");
    return tallyvox::commandline::Mistake(sharedStarts, int(arguments.size()), arguments.data());
}

TEST(OptionParser, AStartThatFitsSeveralNamesIsRefusedNamingThem)
{
    EXPECT_EQ(MistakeOf({"--b"}), "option '--b' is ambiguous: it may be '--base', '--bits' or '--bitsize'");
    EXPECT_EQ(MistakeOf({"--bit", "1"}), "option '--bit' is ambiguous: it may be '--bits' or '--bitsize'");
    EXPECT_EQ(MistakeOf({"--bits=on"}), "option '--bits' takes no value"); // the whole name is that option
    EXPECT_EQ(MistakeOf({"--bits"}), std::nullopt);
    EXPECT_EQ(MistakeOf({"--bitsi", "8"}), std::nullopt);
    EXPECT_EQ(MistakeOf({"--ba=16", "--bits"}), std::nullopt);
    EXPECT_EQ(MistakeOf({"--bitsi"}), "option '--bitsi' needs a size");
}

TEST(OptionParser, GivesTheOptionsTheirValuesAndTheWordsInOrder)
{
    const char* const argv[] = {"program", "1+", "--ba", "8", "-b16", "--bits", "-2", "--", "--bits"};
    const auto arguments = tallyvox::commandline::Parse("program", "Usage: program", sharedStarts, 9, argv);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->Value("base"), "16"); // the later value
    EXPECT_TRUE(arguments->Has("bits"));
    EXPECT_FALSE(arguments->Has("bitsize"));
    EXPECT_EQ(arguments->words, (std::vector<std::string>{"1+", "-2", "--bits"}));
}

} // namespace

// tallyvox-cli as a user runs it: the built binary, its output and exit status.
#include "TestProcess.h"

#include "Evaluation.h"
#include "Reasons.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tallyvox::test::ReadFile;
using tallyvox::test::RunCli;
using CliRun = tallyvox::test::ProgramRun;

// Malformed JSON makes parse throw, which GoogleTest reports as a failure, so calling this also
// checks that the line is valid JSON. The ordered type keeps members in the order the line gives
// them.
nlohmann::ordered_json ParseLine(const std::string& line)
{
    return nlohmann::ordered_json::parse(line);
}

// The five texts in the reading order, whether the line comes from standard
// input or the command line. The texts of every case in tests/cases run
// through CliCaseTest.cpp.
TEST(CliPlain, PrintsFiveTextsInReadingOrder)
{
    // The first row feeds standard input, the second passes arguments and leaves the input empty.
    // In u8, 200+100 is 300, which wraps to 300 - 256 = 44. In u64, -1 becomes 2^64 - 1: Int shows
    // the same bits as signed, and Float shows 2^64 because a double cannot hold 2^64 - 1 and
    // rounds it up.
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string out;
    } cases[] = {
        {{"-t", "u8"}, "200+100\n", "Hex: 0x2c\nInt: 44\nFloat: 44.000000\nuInt: +44\nBinary: 0b00101100\n"},
        {{"-t", "u64", "--", "-1"}, "",
            "Hex: 0xffffffffffffffff\nInt: -1\nFloat: 18446744073709551616.000000\nuInt: +18446744073709551615\n"
            "Binary: 0b" + std::string(64, '1') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliPlain, EachTypeOptionSelectsItsType)
{
    // 300 is 0x12c and needs nine bits, so the 8-bit types keep the low byte 0x2c, which is 44,
    // while the wider types show it whole.
    const struct {
        const char* type;
        const char* intLine;
    } cases[] = {{"i32", "Int: 300"}, {"i16", "Int: 300"}, {"i8", "Int: 44"}, {"u32", "Int: 300"},
        {"u16", "Int: 300"}, {"u8", "Int: 44"}, {"f32", "Int: 300"}, {"i64", "Int: 300"}, {"u64", "Int: 300"},
        {"f64", "Int: 300"}};
    for (const auto& c : cases) {
        const CliRun run = RunCli({"--type", c.type, "200+100"});
        EXPECT_EQ(run.status, 0) << c.type;
        // The newlines on both sides make this match a whole line: without the last one, "Int: 44"
        // would also be found in "Int: 440". The first one is there to match because Int is not
        // the first text.
        EXPECT_NE(run.out.find(std::string("\n") + c.intLine + "\n"), std::string::npos) << c.type << run.out;
    }
    // The width shows in the digits: -1 in 16 bits is exactly four f's. This also covers the
    // "--type=" spelling and a negative number directly after the options.
    EXPECT_NE(RunCli({"--type=i16", "-1"}).out.find("Hex: 0xffff\n"), std::string::npos);
    // 2.5 is 1.25 * 2^1, so the pattern is sign 0, stored exponent 127 + 1 = 128 (10000000) and a
    // fraction starting with 01. Float types carry the "*Bitwise* binary: " prefix inside the
    // Binary text.
    EXPECT_NE(RunCli({"-t", "f32", "2.5"}).out.find("Binary: *Bitwise* binary: 0b01000000001000000000000000000000\n"), std::string::npos);
}

TEST(CliPlain, ErrorsGoToStandardErrorAndSetStatus)
{
    // The message quotes the text from where reading stopped: "1" is consumed, and the "+" that
    // lacks a right operand is what remains.
    const CliRun syntax = RunCli({"1+"});
    EXPECT_EQ(syntax.status, 1);
    EXPECT_EQ(syntax.out, "");
    EXPECT_EQ(syntax.err, "Equation Error at: +\n");

    // The loop deduces its element type from the first list, which is why that one spells out its
    // vector type and the second can be plain braces. Division and remainder by zero must give the
    // same message.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"10/0"}, {"-t", "i64", "10%0"}}) {
        const CliRun division = RunCli(args);
        EXPECT_EQ(division.status, 1) << args.back();
        EXPECT_EQ(division.out, "") << args.back();
        EXPECT_EQ(division.err, "Division by zero\n") << args.back();
    }

    // Here the equation ends while an operand is still expected, so nothing remains to quote and
    // the message stops after the colon and blank.
    const CliRun early = RunCli({"~("});
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.err, "Equation Error at: \n");
}

TEST(CliPlain, ExpressionsMayStartWithMinusAndFollowOptions)
{
    // Three equations in one run: -1+2 is 1, and --5 is the prefix decrement, giving 4, not an
    // unknown long option. After the bare "--", "-t" is no longer the type option but a minus
    // before the name t.
    const CliRun run = RunCli({"-1+2", "--5", "--", "-t"});
    EXPECT_EQ(run.status, 1); // "-t" after "--" is an equation, and not a valid one
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 10u) << run.out;
    EXPECT_EQ(lines[1], "Int: 1");
    EXPECT_EQ(lines[6], "Int: 4");
    EXPECT_EQ(run.err, "Equation Error at: -t\nReason: unknown name 't'\n");
}

TEST(CliJson, PrintsOneObjectPerLineWithKeysInOrder)
{
    // The first line works out as 3<<2 = 12, 12*63 = 756, 756+5 = 761, 761%5 = 1, and 1<2 gives 1.
    // The second fails, and one failure is enough for status 1 although the other line has an
    // answer.
    const CliRun run = RunCli({"--json"}, "(((3<<2)*0x3F+0b101)%5)<2\n1+\n");
    EXPECT_EQ(run.status, 1);
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u);
    // Compared as raw text, not parsed, because parsing would hide a change in spacing between the
    // members.
    EXPECT_EQ(lines[0],
        R"({"expression": "(((3<<2)*0x3F+0b101)%5)<2", "type": "i32", "ok": true, "hex": "0x1", "int": "1", )"
        R"("float": "1.000000", "uint": "+1", "binary": "0b00000000000000000000000000000001"})");
    EXPECT_EQ(lines[1], R"({"expression": "1+", "type": "i32", "ok": false, "error": "syntax", "remainder": "+"})");
}

TEST(CliJson, ReportsEachFailureKind)
{
    // Five input lines must give five objects: the empty line and the line of blanks count as
    // equations too, which keeps output lines matched to input lines.
    const CliRun run = RunCli({"--json", "-t", "u16"}, "7/0\n\n   \n~ ( 1\n65535\n");
    EXPECT_EQ(run.status, 1);
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 5u);
    const auto division = ParseLine(lines[0]);
    EXPECT_EQ(division["type"], "u16");
    EXPECT_EQ(division["ok"], false);
    EXPECT_EQ(division["error"], "division by zero");
    // A division by zero has no unread text to report, so the member is absent rather than empty.
    EXPECT_FALSE(division.contains("remainder"));
    // The empty line, the blank line and the unclosed bracket all run out of text before the
    // equation is complete, hence a syntax error with an empty remainder.
    for (int i : {1, 2, 3}) {
        const auto failed = ParseLine(lines[i]);
        EXPECT_EQ(failed["error"], "syntax") << lines[i];
        EXPECT_EQ(failed["remainder"], "") << lines[i];
    }
    // The largest u16 value still evaluates after four failures, so a failure does not end the
    // run.
    EXPECT_EQ(ParseLine(lines[4])["uint"], "+65535");
}

TEST(CliInput, OverlongLineIsRefusedAndNextLineStillEvaluated)
{
    // A 1 and 500 zeros make 501 characters, one above the longest line accepted. The reported
    // length leaves out the newline.
    const std::string longLine = "1" + std::string(500, '0');
    const CliRun run = RunCli({"--json"}, longLine + "\n2+2\n");
    EXPECT_EQ(run.status, 1);
    const auto lines = run.OutLines();
    // Two objects, not three: the refused line is dropped as a whole, and its tail is not read as
    // a further equation.
    ASSERT_EQ(lines.size(), 2u);
    const auto refused = ParseLine(lines[0]);
    EXPECT_EQ(refused["ok"], false);
    EXPECT_EQ(refused["error"], "too long");
    EXPECT_EQ(refused["length"], 501);
    EXPECT_EQ(ParseLine(lines[1])["int"], "4");

    // The second line is exactly at the limit: 2 characters for "1+", 497 blanks and a final 1
    // make 500.
    const CliRun plain = RunCli({}, longLine + "\n" + "1+" + std::string(497, ' ') + "1\n3\n");
    EXPECT_NE(plain.err.find("too long"), std::string::npos);
    EXPECT_EQ(plain.OutLines().size(), 10u); // the 500-character line and "3" both evaluate
}

TEST(CliInput, NonUtf8BytesAreReplacedInJson)
{
    // 0xff and 0xfe cannot occur in UTF-8, and 0xc3 starts a two-byte sequence that the newline
    // cuts off. Each of the three bytes is to become one U+FFFD, which is EF BF BD in UTF-8.
    const CliRun run = RunCli({"--json"}, "1+\xff\xfe\n0x1\xc3\n");
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u);
    const auto first = ParseLine(lines[0]); // must be valid JSON
    EXPECT_EQ(first["expression"], "1+\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(first["remainder"], "+\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(ParseLine(lines[1])["remainder"], "\xef\xbf\xbd");
    EXPECT_NE(RunCli({"--help"}).out.find("U+FFFD"), std::string::npos);
}

TEST(CliInput, NulByteEndsTheEquation)
{
    // The length has to be given, since a string built from the bare literal would end at the NUL.
    // It counts 3 for "6*7", 1 for the NUL, 7 for "garbage" and 1 for the newline.
    const CliRun run = RunCli({"--json"}, std::string("6*7\0garbage\n", 12));
    // Status 0 shows that the text after the NUL is neither evaluated nor reported as an error.
    EXPECT_EQ(run.status, 0);
    const auto object = ParseLine(run.OutLines().at(0));
    EXPECT_EQ(object["expression"], "6*7");
    EXPECT_EQ(object["int"], "42");
}

TEST(CliUsage, UnknownOptionOrTypeIsNamedWithStatusTwo)
{
    // Status 2 marks a wrong command line, as distinct from status 1 for an equation that fails.
    const CliRun option = RunCli({"--frobnicate", "1"});
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.err.find("--frobnicate"), std::string::npos);
    const CliRun type = RunCli({"-t", "i128", "1"});
    EXPECT_EQ(type.status, 2);
    EXPECT_NE(type.err.find("unknown type 'i128' for '-t' (use one of i64, i32, i16, i8, u64, u32, u16, u8, f64, f32)\n"),
        std::string::npos);
    // 27 is the length of the hint with its newline, so this requires the hint to be the last
    // thing printed. Change the number together with the text.
    EXPECT_EQ(type.err.substr(type.err.size() - 27), "Try 'tallyvox-cli --help'.\n");
    const CliRun missing = RunCli({"-t"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("option '-t' needs a type"), std::string::npos); // as typed, not '--type'
    // "--ty" is accepted as a shortened "--type", and the message must quote the shortened form
    // the user typed.
    const CliRun abbreviated = RunCli({"--ty"});
    EXPECT_NE(abbreviated.err.find("option '--ty' needs a type"), std::string::npos);
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("i64, i32, i16, i8, u64, u32, u16, u8, f64, f32"), std::string::npos) << help.out;
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the start, so this is a starts-with test. It leaves
    // the version number itself open.
    EXPECT_EQ(version.out.rfind("tallyvox-cli ", 0), 0u);
}

// The help's JSON forms name every key a refused line's object has, and
// every reason code the tool can give.
TEST(CliUsage, HelpNamesTheReasonKeysAndEveryReasonCode)
{
    const std::string help = RunCli({"--help"}).out;
    // Four lines refused in the default type, each for a reason that has a code. Their objects
    // supply the keys to look for, so a key added to such an object must also be added to the
    // help.
    const CliRun refused = RunCli({"--json"}, "sqr(2)\nsqrt(2)\n1.5\nsqrt(2, 3)\n");
    const auto lines = refused.OutLines();
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) {
        const auto object = ParseLine(line);
        ASSERT_TRUE(object.contains("reasonCode")) << line;
        for (const auto& member : object.items()) {
            // The key is searched with its quotes, colon and blank, the form it has in the output,
            // so the bare word elsewhere in the help does not count.
            EXPECT_NE(help.find("\"" + member.key() + "\": "), std::string::npos) << member.key();
        }
        EXPECT_NE(help.find("\"" + object["reasonCode"].get<std::string>() + "\""), std::string::npos) << line;
    }
    for (const tallyvox::ReasonInfo& info : tallyvox::reasons) {
        // Entries without a JSON code have nothing to look up in the help and are skipped.
        if (!info.jsonCode.empty()) {
            EXPECT_NE(help.find("\"" + std::string(info.jsonCode) + "\""), std::string::npos) << info.jsonCode;
        }
    }
    EXPECT_NE(help.find(std::string("\"") + tallyvox::texts::reasonLabel + "TEXT\""), std::string::npos);
}

// --bits goes on after the five texts with the engine's anatomy items; an
// answer without --bits, and every failure, stays as it was.
TEST(CliBits, PlainLinesFollowTheFiveTexts)
{
    // The nearest double to the sum lies just above 0.3, which is 1.2 * 2^-2. The stored exponent
    // is -2 + 1023 = 1021, and the ulp is 2^(-2-52) = 2^-54. The Float text rounds the excess
    // away, while the exact value shows it.
    const CliRun f64 = RunCli({"--bits", "-t", "f64", "0.1+0.2"});
    EXPECT_EQ(f64.status, 0);
    EXPECT_EQ(f64.out,
        "Hex: 0x0\nInt: 0\nFloat: 0.300000\nuInt: +0\n"
        "Binary: *Bitwise* binary: 0b0011111111010011001100110011001100110011001100110011001100110100\n"
        "Sign: +\nExponent: -2\nStored exponent: 1021\n"
        "Significand: 1.20000000000000017763568394002504646778106689453125\nClass: normal\nPayload: none\n"
        "Exact value: 0.3000000000000000444089209850062616169452667236328125\nHex float: 0x1.3333333333334p-2\n"
        "Ulp: 0.000000000000000055511151231257827021181583404541015625\nUlp hex float: 0x1p-54\n");
    // The bit items follow their own answer instead of being gathered at the end. 0x80000001 has
    // bits 31 and 0 set; zero has no set bit, so its highest and lowest read "none".
    const CliRun u32 = RunCli({"-t", "u32", "--bits", "0x80000001", "0"});
    EXPECT_EQ(u32.out,
        "Hex: 0x80000001\nInt: -2147483647\nFloat: 2147483648.000000\nuInt: +2147483649\n"
        "Binary: 0b10000000000000000000000000000001\nSet bits: 2\nHighest set bit: 31\nLowest set bit: 0\n"
        "Hex: 0x0\nInt: 0\nFloat: 0.000000\nuInt: +0\nBinary: 0b00000000000000000000000000000000\n"
        "Set bits: 0\nHighest set bit: none\nLowest set bit: none\n");
}

TEST(CliBits, JsonMembersFollowTheFiveTexts)
{
    // The first line gives a NaN: the stored exponent is 255, all ones, and the top fraction bit
    // makes it quiet, leaving a payload of 0. Members that have no meaning for a NaN are null, not
    // left out.
    const CliRun run = RunCli({"--json", "--bits", "-t", "f32"}, "0.0/0\n-0.0\n");
    const auto lines = run.OutLines();
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0],
        R"({"expression": "0.0/0", "type": "f32", "ok": true, "hex": "0x80000000", "int": "-2147483648", )"
        R"("float": "-nan", "uint": "+2147483648", "binary": "*Bitwise* binary: 0b11111111110000000000000000000000", )"
        R"("sign": "-", "exponent": null, "stored_exponent": 255, "significand": null, "class": "quiet NaN", )"
        R"("payload": "0x0", "exact": "-nan", "hex_float": "-nan", "ulp": null, "ulp_hex_float": null})");
    const auto zero = ParseLine(lines[1]);
    EXPECT_EQ(zero["class"], "zero");
    EXPECT_EQ(zero["exact"], "-0");
    EXPECT_EQ(zero["hex_float"], "-0x0p+0");
    // Zero takes the exponent of the smallest normal f32 numbers, -126, and therefore the ulp
    // 2^(-126-23) = 2^-149.
    EXPECT_EQ(zero["exponent"], -126);
    EXPECT_EQ(zero["ulp_hex_float"], "0x1p-149");

    // The bit counts are JSON numbers, unlike the five texts, which are strings. The newline
    // stands in a separate literal because a raw string would keep the backslash and n as two
    // characters.
    const CliRun i8 = RunCli({"--json", "--bits", "-t", "i8", "--", "-1"});
    EXPECT_EQ(i8.out, R"({"expression": "-1", "type": "i8", "ok": true, "hex": "0xff", "int": "-1", )"
                      R"("float": "-1.000000", "uint": "+255", "binary": "0b11111111", )"
                      R"("set_bits": 8, "highest_set_bit": 7, "lowest_set_bit": 0})" "\n");
}

TEST(CliBits, WithoutTheOptionAndOnFailuresNothingChanges)
{
    // One answer, one syntax error and one division by zero. In i16 the last fails, but in a float
    // type it evaluates to infinity, so the two halves of the test see different results for it.
    const std::string input = "7*6\n1+\n5/0\n";
    const CliRun plain = RunCli({"-t", "i16"}, input);
    EXPECT_EQ(plain.out, "Hex: 0x2a\nInt: 42\nFloat: 42.000000\nuInt: +42\nBinary: 0b0000000000101010\n");
    EXPECT_EQ(plain.err, "Equation Error at: +\nDivision by zero\n");
    const CliRun plainBits = RunCli({"-t", "i16", "--bits"}, input);
    // 42 is 0b101010: three bits set, the highest 5, the lowest 1. Building the expectation from
    // plain.out shows that the option only adds lines at the end.
    EXPECT_EQ(plainBits.out, plain.out + "Set bits: 3\nHighest set bit: 5\nLowest set bit: 1\n");
    EXPECT_EQ(plainBits.err, plain.err);
    EXPECT_EQ(plainBits.status, plain.status);

    const CliRun json = RunCli({"-t", "f32", "--json"}, input);
    ASSERT_EQ(json.OutLines().size(), 3u);
    EXPECT_EQ(json.OutLines()[0], R"({"expression": "7*6", "type": "f32", "ok": true, "hex": "0x2a", "int": "42", )"
                                  R"("float": "42.000000", "uint": "+42", )"
                                  R"("binary": "*Bitwise* binary: 0b01000010001010000000000000000000"})");
    const CliRun jsonBits = RunCli({"-t", "f32", "--json", "--bits"}, input);
    ASSERT_EQ(jsonBits.OutLines().size(), 3u);
    EXPECT_EQ(jsonBits.OutLines()[1], json.OutLines()[1]);
    EXPECT_EQ(jsonBits.OutLines()[1], R"({"expression": "1+", "type": "f32", "ok": false, "error": "syntax", )"
                                      R"("remainder": "+"})");
    // 7*6 and 5/0 (+inf in a float type) evaluate: the same members, then the anatomy's.
    for (const std::size_t i : {0u, 2u}) {
        // Cutting the closing brace and adding the first bit member gives the exact start that the
        // longer object must have, so the earlier members are compared byte for byte.
        const std::string head = json.OutLines()[i].substr(0, json.OutLines()[i].size() - 1) + ", \"sign\": ";
        EXPECT_EQ(jsonBits.OutLines()[i].substr(0, head.size()), head);
    }
    EXPECT_EQ(ParseLine(jsonBits.OutLines()[2])["class"], "infinity");
    EXPECT_NE(RunCli({"--help"}).out.find("--bits"), std::string::npos);
}

// --views adds the More group's lines after the five and before the --bits
// items, in the view table's order whatever the list's; --group groups the
// plain texts (JSON never). Every view's text is checked in
// tests/cases/views.cases and against Python in tests/differential/views.py.
TEST(CliViews, FollowTheFiveTextsAndGroupOnlyThePlainOutput)
{
    const CliRun plain = RunCli({"-t", "u16", "--views", "shortest,BYTES", "--group", "--bits", "0x1234"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out,
        "Hex: 0x1234\nInt: 4 660\nFloat: 4 660.000000\nuInt: +4 660\nBinary: 0b0001 0010 0011 0100\n"
        "Bytes: 34 12\nSwapped: 0x3412\nShortest: \xe2\x80\x94\n"
        "Set bits: 5\nHighest set bit: 12\nLowest set bit: 2\n");
    // 200 in u8 reads as 200 - 256 = -56 when signed, and 0310 is 3*64 + 1*8. A one-byte type has
    // no bytes to reverse, so "swapped" is null, and "oct" comes first although the list names it
    // last.
    const CliRun json = RunCli({"-t", "u8", "--json", "--group", "--views", "swapped,oct", "200"});
    EXPECT_EQ(json.out, R"({"expression": "200", "type": "u8", "ok": true, "hex": "0xc8", "int": "-56", )"
                        R"("float": "200.000000", "uint": "+200", "binary": "0b11001000", "oct": "0310", )"
                        R"("swapped": null})" "\n");
    // "none" takes back what the list named before it; a failure prints no views.
    const CliRun none = RunCli({"--views", "oct,none", "--views", "all,none,char", "65"});
    EXPECT_EQ(none.out, "Hex: 0x41\nInt: 65\nFloat: 65.000000\nuInt: +65\n"
                        "Binary: 0b00000000000000000000000001000001\nChar: 'A'\n");
    const CliRun failure = RunCli({"--views", "all", "--group", "1+"});
    EXPECT_EQ(failure.out, "");
    EXPECT_EQ(failure.err, "Equation Error at: +\n");
}

TEST(CliViews, AnUnknownNameIsAUsageErrorThatListsTheViews)
{
    // "hex" is one of the five fixed texts and not a view, "octal" is not accepted for "oct", and
    // an empty list or an empty item between commas is refused as well.
    for (const char* list : {"oct,hex", "", "octal", "oct,,char"}) {
        const CliRun run = RunCli({"--views", list, "1"});
        EXPECT_EQ(run.status, 2) << list;
        // The valid equation 1 is not evaluated: a usage error stops the run before any answer is
        // printed.
        EXPECT_EQ(run.out, "") << list;
        EXPECT_NE(run.err.find("the views are oct, char, bytes, swapped, shortest, all or none\n"), std::string::npos)
            << run.err;
    }
    const CliRun run = RunCli({"--views", "oct,hex", "1"});
    EXPECT_EQ(run.err.rfind("tallyvox-cli: --views: unknown view 'hex'; ", 0), 0u) << run.err;
    const CliRun help = RunCli({"--help"});
    EXPECT_NE(help.out.find("  Swapped    swapped    The bit pattern with its bytes reversed\n"), std::string::npos)
        << help.out;
    // The terminal session's commands, which :help shows too.
    EXPECT_NE(help.out.find("  :views LIST     show more views after the five"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  :group          group the digits"), std::string::npos) << help.out;
}

// --notes ends each answer with its notes: plain, "Note: " lines after the
// views and the --bits items; in JSON a last member "notes", empty where
// there are none. Without the notes' lines and member, the output is the
// output without the option, failures and exit status included. The kinds
// and positions of every case are in tests/cases/notes.cases.
TEST(CliNotes, EndTheAnswerAndChangeNothingElse)
{
    // 2147483647 is the largest i32, so the first sum overflows, and its first number has a
    // leading zero: two notes. Then come two failures, and a plain 7 that earns no note.
    const std::string input = "0755+2147483647\n1+\n5/0\n7\n";
    const std::vector<std::string> options{"--bits", "--views", "oct"};
    const CliRun plain = RunCli(options, input);
    std::vector<std::string> withNotes = options;
    withNotes.push_back("--notes");
    const CliRun plainNotes = RunCli(withNotes, input);
    std::string others;
    std::vector<std::string> noteTexts;
    const std::string label = tallyvox::texts::noteLabel;
    // Separates the note lines from the rest. OutLines gives lines without their newline, so it is
    // put back before the comparison with the run that had no notes.
    for (const std::string& line : plainNotes.OutLines()) {
        if (line.rfind(label, 0) == 0)
            noteTexts.push_back(line.substr(label.size()));
        else
            others += line + "\n";
    }
    EXPECT_EQ(others, plain.out);
    EXPECT_EQ(plainNotes.err, plain.err);
    EXPECT_EQ(plainNotes.status, plain.status);
    // The first answer's two notes follow its last item, the lowest set bit.
    const std::vector<std::string> lines = plainNotes.OutLines();
    ASSERT_GE(lines.size(), 11u) << plainNotes.out;
    EXPECT_EQ(lines[8].rfind("Lowest set bit: ", 0), 0u) << plainNotes.out;
    EXPECT_EQ(lines[9].rfind(label, 0), 0u) << plainNotes.out;
    EXPECT_EQ(lines[10].rfind(label, 0), 0u) << plainNotes.out;

    std::vector<std::string> jsonOptions = options, jsonNotes = withNotes;
    jsonOptions.push_back("--json");
    jsonNotes.push_back("--json");
    const CliRun json = RunCli(jsonOptions, input);
    const CliRun jsonWithNotes = RunCli(jsonNotes, input);
    ASSERT_EQ(json.OutLines().size(), 4u);
    ASSERT_EQ(jsonWithNotes.OutLines().size(), 4u);
    EXPECT_EQ(jsonWithNotes.status, json.status);
    std::vector<std::string> jsonTexts;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string before = json.OutLines()[i];
        const std::string after = jsonWithNotes.OutLines()[i];
        if (!ParseLine(before)["ok"].get<bool>()) {
            EXPECT_EQ(after, before); // a failure has no notes
            continue;
        }
        // Without its closing brace, the object printed without notes must be the start of the one
        // with them, which puts "notes" last and leaves the other members untouched.
        const std::string head = before.substr(0, before.size() - 1) + ", \"notes\": [";
        ASSERT_EQ(after.substr(0, head.size()), head) << after;
        const auto object = ParseLine(after);
        for (const auto& note : object["notes"])
            jsonTexts.push_back(note["text"].get<std::string>());
    }
    // Collected over all answers, the JSON notes must have the same texts in the same order as the
    // plain ones.
    EXPECT_EQ(jsonTexts, noteTexts);
    // Taken as a copy, because the parsed object is a temporary that is gone after this statement.
    const auto first = ParseLine(jsonWithNotes.OutLines()[0])["notes"];
    ASSERT_EQ(first.size(), 2u) << jsonWithNotes.OutLines()[0];
    EXPECT_EQ(first[0]["kind"], "octal");
    EXPECT_EQ(first[0]["at"], 0);
    EXPECT_EQ(first[1]["kind"], "undefined");
    // Positions count from 0 in the equation: "0755" fills 0 to 3, so the overflow is reported at
    // the "+", position 4.
    EXPECT_EQ(first[1]["at"], 4);
    const std::string none = ", \"notes\": []}";
    const std::string last = jsonWithNotes.OutLines()[3];
    EXPECT_EQ(last.substr(last.size() - none.size()), none);
}

// The help and the manual page name the option and every kind of note
// (the engine's table), and the JSON member's form.
TEST(CliNotes, HelpAndManualPageNameEveryKind)
{
    const std::string help = RunCli({"--help"}).out;
    EXPECT_NE(help.find("  --notes "), std::string::npos) << help;
    EXPECT_NE(help.find("[--notes]"), std::string::npos) << help;
    EXPECT_NE(help.find("\"notes\": [{\"kind\": K, \"at\": N, \"text\": TEXT}, ...]"), std::string::npos) << help;
    EXPECT_NE(help.find(std::string("\"") + tallyvox::texts::noteLabel + "TEXT\""), std::string::npos) << help;
    EXPECT_NE(help.find("  :notes "), std::string::npos) << help; // the session's command
    const std::string manual = ReadFile(TALLYVOX_CLI_MAN_PAGE);
    for (const tallyvox::NoteKindInfo& info : tallyvox::noteKinds) {
        EXPECT_NE(help.find("\"" + std::string(info.jsonCode) + "\""), std::string::npos) << info.jsonCode;
        std::string roff(info.jsonCode);
        // The manual page source writes a hyphen as backslash and hyphen. Stepping by 2 passes
        // both inserted characters; otherwise the search would find the same hyphen again and
        // never end.
        for (std::size_t at = 0; (at = roff.find('-', at)) != std::string::npos; at += 2)
            roff.replace(at, 1, "\\-");
        // The newlines on both sides require the kind to stand alone on its own bold line, so a
        // mention inside running text is not enough.
        EXPECT_NE(manual.find("\n.B " + roff + "\n"), std::string::npos) << roff;
    }
}

} // namespace

// Each line that evaluates is the next line's ans (ans2 ... ans9 the older
// ones), in a pipe and with expression arguments alike; a line that fails
// is no answer, and before any answer ans is refused with the reason.
TEST(CliAnswers, AreThePreviousLinesThatEvaluatedInTheRun)
{
    struct Row {
        std::vector<std::string> arguments;
        std::string input;
        std::vector<std::string> ints; // the Int text of each line, or "!reason code"
    };
    // Some rows traced: 3, 6, 12, then ans+ans2 = 12+6 = 18. After ten answers ans is 10 and ans9
    // is 2, the oldest still reachable. In f64 the Int text of 1.5 is 1, yet ans*2 gives 3, so ans
    // keeps the full value and not the printed integer.
    const Row rows[] = {
        {{}, "6*7\nans+1\n", {"42", "43"}},
        {{"6*7", "ans+1"}, "", {"42", "43"}},
        {{}, "ans\n", {"!no answer"}},
        {{}, "ans+1\n1\nans\n", {"!no answer", "1", "1"}},
        {{}, "ans*2\n", {"!no answer"}},
        {{}, "5\n1+\nans\n", {"5", "!", "5"}},
        {{}, "5\n1/0\nans\n", {"5", "!", "5"}},
        {{}, "1\n2\nans2\n", {"1", "2", "1"}},
        {{}, "1\n2\nans3\n", {"1", "2", "!no answer"}},
        {{}, "3\nans*2\nans*2\nans+ans2\n", {"3", "6", "12", "18"}},
        {{}, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nans9\n", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "2"}},
        {{"-t", "u8"}, "200\nans+100\n", {"-56", "44"}},
        {{"-t", "f64"}, "1.5\nans*2\nsqrt(ans+1)\n", {"1", "3", "2"}},
    };
    // Each row is a run of its own, so no answer carries over from the row before; the rows that
    // expect "no answer" rely on this.
    for (const Row& row : rows) {
        std::vector<std::string> arguments{"--json"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const CliRun run = RunCli(arguments, row.input);
        const auto lines = run.OutLines();
        const std::string where = row.input + " " + (row.arguments.empty() ? "" : row.arguments.back());
        ASSERT_EQ(lines.size(), row.ints.size()) << where << run.out << run.err;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto object = ParseLine(lines[i]);
            const std::string& want = row.ints[i];
            // A bare "!" accepts any failure, while text after it must equal the reason code.
            if (want[0] == '!') {
                EXPECT_FALSE(object["ok"].get<bool>()) << where << lines[i];
                if (want.size() > 1) {
                    // value() falls back to an empty string when the object has no such key, so
                    // the check fails with a readable message. Indexing a const object with an
                    // absent key is not allowed.
                    EXPECT_EQ(object.value("reasonCode", ""), want.substr(1)) << where << lines[i];
                }
            } else {
                EXPECT_EQ(object.value("int", ""), want) << where << lines[i];
            }
        }
    }
}

// Before any answer the plain output says why ans has no value.
TEST(CliAnswers, BeforeAnyAnswerTheErrorSaysSo)
{
    const CliRun run = RunCli({}, "ans+1\n");
    EXPECT_EQ(run.status, 1);
    // The remainder is the whole equation because reading stops at the name ans itself. Only the
    // start is compared, which leaves the rest of the reason's wording free.
    EXPECT_EQ(run.err.rfind("Equation Error at: ans+1\nReason: no answer yet", 0), 0u) << run.err;
}

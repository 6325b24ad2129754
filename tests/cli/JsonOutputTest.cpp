// The JSON text of tallyvox-cli: its strings byte for byte as nlohmann::json
// dumps them, for every kind of input byte; its lines parsed by nlohmann::json
// and checked member by member.
#include "JsonWriter.h"
#include "Output.h"
#include "Printer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tallyvox::PrimitiveType;

// Both tests take their reference bytes from here, so a string, number or null is always measured
// against the same dump settings.
std::string Dumped(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Pieces of text that exercise the escaping and the UTF-8 decoder: valid
// sequences of every length, truncated ones, overlong forms, surrogates,
// code points beyond U+10FFFF, stray continuation bytes, the escaped
// characters and the other control characters.
const char* const pieces[] = {"1", "+", "0x7F", " ", "(", ")", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
    "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\xc0\xaf", "\xc1\xbf", "\xe0\x80\xaf", "\xf0\x80\x80\xaf", "\xed\xa0\x80",
    "\xed\xbf\xbf", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "\xfe", "\x80",
    "\xbf", "\"", "\\", "/", "\x7f", "\x01", "\x1f", "\b", "\f", "\n", "\r", "\t", "\v"};

// Joins from zero to maxPieces random pieces, so the text may be empty. Neighbours can merge into
// something new: "\xc3" followed by "\x80" is one valid character.
std::string RandomText(std::mt19937& random, std::size_t maxPieces)
{
    std::string text;
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, maxPieces)(random);
    for (std::size_t i = 0; i < count; ++i)
        text += pieces[random() % std::size(pieces)];
    return text;
}

std::vector<std::string> Texts()
{
    std::vector<std::string> texts;
    // All 65536 pairs of bytes. The brace form builds the string from two characters, so a zero
    // byte stays in the text instead of ending it.
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second)
            texts.push_back({static_cast<char>(first), static_cast<char>(second)});
    for (int byte = 0; byte < 256; ++byte) {
        texts.push_back(std::string(1, static_cast<char>(byte)));
        // The byte is followed by 0xE2, which is no continuation byte, and the text ends inside a
        // three-byte sequence.
        texts.push_back("1+" + std::string(1, static_cast<char>(byte)) + "\xe2\x82");
    }
    // The fixed seed makes each run produce the same texts, so an index in a failure message can
    // be looked up again.
    std::mt19937 random(20261215);
    for (int i = 0; i < 20000; ++i)
        texts.push_back(RandomText(random, 40));
    // The serializer escapes through a buffer of 512 bytes: multi-byte
    // characters, escapes and invalid bytes that straddle its end.
    for (std::size_t fill = 490; fill < 520; ++fill)
        for (const char* tail : {"\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x01", "\xe2\x82", "\xff\xfe", "\""}) {
            // With fill at 510, the three bytes of "\xe2\x82\xac" are bytes 510 to 512 of the
            // text. The "b" makes a truncated tail meet an ordinary character rather than the end.
            texts.push_back(std::string(fill, 'a') + tail + "b");
            texts.push_back(std::string(fill / 6, '\x1f') + tail);
        }
    // Up to 3000 pieces, enough to run past a 512-byte buffer many times in one string.
    for (int i = 0; i < 200; ++i)
        texts.push_back(RandomText(random, 3000));
    return texts;
}

TEST(JsonStringWriter, WritesEveryTextAsNlohmannDumpsIt)
{
    const std::vector<std::string> texts = Texts();
    std::string out;
    tallyvox::cli::JsonStringWriter writer(out);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Two texts in a row: nothing of one string's decoding carries into the next.
        const std::string& next = texts[(i + 1) % texts.size()];
        // Write appends to the string the writer was built on, so it is emptied once per pair and
        // the two results are compared joined together.
        out.clear();
        writer.Write(texts[i]);
        writer.Write(next);
        const std::string expected = Dumped(texts[i]) + Dumped(next);
        // The counter rises on every mismatch, but only the first five are printed. The message
        // dumps the text with non-ASCII characters escaped, so it stays readable.
        if (out != expected && mismatches++ < 5)
            ADD_FAILURE() << "text " << i << ": " << nlohmann::json(texts[i]).dump(-1, ' ', true,
                nlohmann::json::error_handler_t::replace) << "\n  written:  " << out << "\n  expected: " << expected;
    }
    EXPECT_EQ(mismatches, 0u) << "of " << texts.size() << " texts";
}

using Json = nlohmann::ordered_json;

// `text` as a JSON string holds it: invalid UTF-8 replaced as nlohmann
// replaces it.
std::string AsJsonString(const std::string& text)
{
    return Json::parse(Dumped(text)).get<std::string>();
}

bool IsUtf8(const std::string& text)
{
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// The members of an answer after "ok", written out: the five texts, and with
// --bits the anatomy of a float or of an integer.
const std::vector<std::string> textKeys = {"hex", "int", "float", "uint", "binary"};
const std::vector<std::string> floatAnatomyKeys = {"sign", "exponent", "stored_exponent", "significand", "class",
    "payload", "exact", "hex_float", "ulp", "ulp_hex_float"};
const std::vector<std::string> integerAnatomyKeys = {"set_bits", "highest_set_bit", "lowest_set_bit"};

// The faults of one printed line for `text` in `type`; empty when it is one
// JSON object whose members are those of its kind of answer, in order, with
// the line and the type as given and texts of the type's form.
std::string Faults(const std::string& printed, const std::string& text, std::size_t length,
    const tallyvox::PrimitiveTypeInfo& info, bool bits)
{
    if (printed.empty() || printed.back() != '\n' || printed.find('\n') != printed.size() - 1)
        return "not one line";
    Json object;
    try {
        object = Json::parse(printed); // strict: invalid UTF-8 fails
    } catch (const Json::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!object.is_object())
        return "not an object";
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    if (keys.size() < 4 || keys[0] != "expression" || keys[1] != "type" || keys[2] != "ok")
        return "does not start with expression, type, ok";
    if (object["expression"] != AsJsonString(text))
        return "the expression is not the line";
    if (object["type"] != std::string(info.name))
        return "the type is not " + std::string(info.name);
    if (length > tallyvox::maxEquationLength) {
        if (keys != std::vector<std::string>{"expression", "type", "ok", "error", "length"}
            || object["ok"] != false || object["error"] != "too long" || object["length"] != length)
            return "a line too long is not refused with its length";
        return "";
    }
    if (!object["ok"].is_boolean())
        return "ok is not a boolean";
    if (object["ok"] == false) {
        const Json& error = object["error"];
        if (error == "division by zero")
            return keys.size() == 4 ? "" : "members after a division by zero";
        // A syntax error has its remainder, and where a reason is known its
        // text, its code and the name concerned.
        const std::vector<std::string> reasonKeys{"reason", "reasonCode", "name"};
        const bool withReason = keys.size() == 8 && std::equal(reasonKeys.begin(), reasonKeys.end(), keys.begin() + 5)
            && object["reason"].is_string() && object["reasonCode"].is_string() && object["name"].is_string();
        if (error != "syntax" || (keys.size() != 5 && !withReason) || keys[4] != "remainder"
            || !object["remainder"].is_string())
            return "a failure that is neither a syntax error with its remainder (and reason) nor a division by zero";
        const std::string remainder = object["remainder"];
        const std::string expression = object["expression"];
        if (IsUtf8(text) && expression.compare(expression.size() - std::min(remainder.size(), expression.size()),
                                std::string::npos, remainder) != 0)
            return "the remainder is not the end of the line";
        return "";
    }
    std::vector<std::string> expected = {"expression", "type", "ok"};
    expected.insert(expected.end(), textKeys.begin(), textKeys.end());
    if (bits) {
        const auto& anatomy = info.isFloat ? floatAnatomyKeys : integerAnatomyKeys;
        expected.insert(expected.end(), anatomy.begin(), anatomy.end());
    }
    if (keys != expected)
        return "the members of an answer are not those expected, in order";
    for (const std::string& key : textKeys)
        if (!object[key].is_string())
            return key + " is not a string";
    const std::string binaryStart = info.isFloat ? "*Bitwise* binary: 0b" : "0b";
    const std::string binary = object["binary"];
    if (object["hex"].get<std::string>().rfind("0x", 0) != 0 || object["uint"].get<std::string>().rfind("+", 0) != 0
        || binary.rfind(binaryStart, 0) != 0 || binary.size() != binaryStart.size() + info.bits)
        return "the texts are not of the type's form";
    return "";
}

// The answers of the printer as JSON, for lines of every kind of byte and
// every outcome, in every type, with and without --bits. Their values are
// checked against the case files in CliCaseTest.cpp.
TEST(JsonLines, AreOneObjectEachWithTheMembersOfTheirAnswer)
{
    struct Equation {
        std::string text;
        std::size_t length;
    };
    std::vector<Equation> equations = {{"(((3<<2)*0x3F+0b101)%5)<2", 25}, {"7/0", 3}, {"1%0", 3}, {"", 0},
        {"~(", 2}, {"-1", 2}, {"2.5e3", 5}, {"0/0", 3}, {"1/0", 3}, {"1+\xff\xfe", 4},
        {"1+" + std::string(497, ' ') + "1", 500}, {std::string(501, '1'), 501},
        {"\"\\\xe2\x82" + std::string(997, '1'), 70000}};
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        std::string text = RandomText(random, 12);
        equations.push_back({text, text.size()});
    }

    const int devNull = open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    for (const bool bits : {false, true})
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes()) {
        SCOPED_TRACE(std::string(info.name) + (bits ? " --bits" : ""));
        tallyvox::cli::Output output(devNull, devNull);
        tallyvox::cli::Printer printer(info.type, true, output, false);
        printer.ShowAnatomy(bits);
        std::map<std::string, std::size_t> outcomes;
        std::size_t faults = 0;
        for (const Equation& equation : equations) {
            output.Text().clear();
            printer.Evaluate(equation.text, equation.length);
            const std::string fault = Faults(output.Text(), equation.text, equation.length, info, bits);
            if (!fault.empty() && faults++ < 3)
                ADD_FAILURE() << fault << ": " << Dumped(equation.text) << "\n  written: " << output.Text();
            if (fault.empty()) {
                const Json object = Json::parse(output.Text());
                ++outcomes[object["ok"] == true ? "ok" : object["error"].get<std::string>()];
            }
        }
        EXPECT_EQ(faults, 0u);
        // The lines give every kind of answer.
        for (const char* outcome : {"ok", "syntax", "too long"})
            EXPECT_GT(outcomes[outcome], 0u) << outcome;
        if (!info.isFloat) {
            EXPECT_GT(outcomes["division by zero"], 0u);
        }
    }
    close(devNull);
}

// What the printer writes for lines whose answer does not depend on the type.
TEST(JsonLines, GiveTheValuesOfTheirAnswer)
{
    const int devNull = open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes()) {
        SCOPED_TRACE(std::string(info.name));
        tallyvox::cli::Output output(devNull, devNull);
        tallyvox::cli::Printer printer(info.type, true, output, false);
        const auto answer = [&](const std::string& text, std::size_t length) {
            output.Text().clear();
            printer.Evaluate(text, length);
            return Json::parse(output.Text());
        };
        const Json invalid = answer("1+\xff\xfe", 4);
        EXPECT_EQ(invalid["expression"], "1+\xef\xbf\xbd\xef\xbf\xbd");
        EXPECT_EQ(invalid["remainder"], "+\xef\xbf\xbd\xef\xbf\xbd");
        // In the integer types the line ends too early; the float grammar has no "~".
        EXPECT_EQ(answer("~(", 2)["remainder"], info.isFloat ? "~(" : "");
        const Json longest = answer("1+" + std::string(497, ' ') + "1", 500);
        EXPECT_EQ(longest["int"], "2");
        EXPECT_EQ(longest["float"], "2.000000");
        const Json refused = answer("\"\\\xe2\x82" + std::string(997, '1'), 70000);
        EXPECT_EQ(refused["length"], 70000);
        EXPECT_EQ(refused["expression"].get<std::string>().substr(0, 5), "\"\\\xef\xbf\xbd");
        EXPECT_EQ(answer("-1", 2)["int"], "-1");
    }
    close(devNull);
}

} // namespace

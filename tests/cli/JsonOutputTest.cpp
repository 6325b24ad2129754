// The JSON text of tallyvox-cli against what nlohmann::json writes when it
// builds the same values as a JSON object and dumps them: byte for byte, for
// every kind of input byte, every result and every type.
#include "BitAnatomy.h"
#include "JsonWriter.h"
#include "Output.h"
#include "Printer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tallyvox::PrimitiveType;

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
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second)
            texts.push_back({static_cast<char>(first), static_cast<char>(second)});
    for (int byte = 0; byte < 256; ++byte) {
        texts.push_back(std::string(1, static_cast<char>(byte)));
        texts.push_back("1+" + std::string(1, static_cast<char>(byte)) + "\xe2\x82");
    }
    std::mt19937 random(20261215);
    for (int i = 0; i < 20000; ++i)
        texts.push_back(RandomText(random, 40));
    // The serializer escapes through a buffer of 512 bytes: multi-byte
    // characters, escapes and invalid bytes that straddle its end.
    for (std::size_t fill = 490; fill < 520; ++fill)
        for (const char* tail : {"\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x01", "\xe2\x82", "\xff\xfe", "\""}) {
            texts.push_back(std::string(fill, 'a') + tail + "b");
            texts.push_back(std::string(fill / 6, '\x1f') + tail);
        }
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
        out.clear();
        writer.Write(texts[i]);
        writer.Write(next);
        const std::string expected = Dumped(texts[i]) + Dumped(next);
        if (out != expected && mismatches++ < 5)
            ADD_FAILURE() << "text " << i << ": " << nlohmann::json(texts[i]).dump(-1, ' ', true,
                nlohmann::json::error_handler_t::replace) << "\n  written:  " << out << "\n  expected: " << expected;
    }
    EXPECT_EQ(mismatches, 0u) << "of " << texts.size() << " texts";
}

// The line as an ordered JSON object dumped member by member, with ": " and
// ", " between the parts.
std::string ObjectLine(const nlohmann::ordered_json& object)
{
    std::string line = "{";
    for (const auto& item : object.items()) {
        if (line.size() > 1)
            line += ", ";
        line += Dumped(item.key()) + ": " + Dumped(item.value());
    }
    return line + "}\n";
}

std::string ExpectedLine(tallyvox::EquationSolver& solver, PrimitiveType type, const std::string& equation,
    std::size_t length, bool bits)
{
    nlohmann::ordered_json object;
    object["expression"] = equation;
    object["type"] = std::string(tallyvox::PrimitiveTypeName(type));
    if (length > tallyvox::maxEquationLength) {
        object["ok"] = false;
        object["error"] = "too long";
        object["length"] = length;
        return ObjectLine(object);
    }
    const tallyvox::Evaluation result = tallyvox::EvaluateEquation(solver, type, equation);
    object["ok"] = result.status == tallyvox::SolveStatus::Success;
    switch (result.status) {
    case tallyvox::SolveStatus::Success:
        object["hex"] = result.texts[tallyvox::hexView];
        object["int"] = result.texts[tallyvox::intView];
        object["float"] = result.texts[tallyvox::floatView];
        object["uint"] = result.texts[tallyvox::uintView];
        object["binary"] = result.texts[tallyvox::binaryView];
        if (bits)
            for (const tallyvox::AnatomyItem& item : tallyvox::AnatomyItems(tallyvox::AnatomyOf(type, result.bits))) {
                auto& member = object[std::string(item.jsonKey)];
                switch (item.json) {
                case tallyvox::AnatomyJson::String:
                    member = item.text;
                    break;
                case tallyvox::AnatomyJson::Number:
                    member = std::stoll(item.text);
                    break;
                case tallyvox::AnatomyJson::Null:
                    member = nullptr;
                    break;
                }
            }
        break;
    case tallyvox::SolveStatus::SyntaxError:
        object["error"] = "syntax";
        object["remainder"] = result.remainder;
        break;
    case tallyvox::SolveStatus::DivisionByZero:
        object["error"] = "division by zero";
        break;
    case tallyvox::SolveStatus::TooLong: // refused above by its length
        break;
    }
    return ObjectLine(object);
}

TEST(JsonLines, MatchTheDumpedObjectInEveryType)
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
        const PrimitiveType type = info.type;
        tallyvox::EquationSolver solver;
        tallyvox::cli::Output output(devNull, devNull);
        tallyvox::cli::Printer printer(type, true, output, false);
        printer.ShowAnatomy(bits);
        std::size_t mismatches = 0;
        for (const Equation& equation : equations) {
            output.Text().clear();
            printer.Evaluate(equation.text, equation.length);
            const std::string expected = ExpectedLine(solver, type, equation.text, equation.length, bits);
            if (output.Text() != expected && mismatches++ < 3)
                ADD_FAILURE() << "written:  " << output.Text() << "expected: " << expected;
        }
        EXPECT_EQ(mismatches, 0u);
    }
    close(devNull);
}

} // namespace

// The case files (tests/cases/*.cases) through tallyvox-cli, as a script runs
// it: the lines of a file in one type on standard input, with --json (each
// output line parsed as JSON) and plain ("Label: text" lines on standard
// output, one message per failure on standard error). A line with a line
// break in it goes on the command line instead. The cases that give a text
// of a view of the More group run with "--views all": every view is then
// printed, and one that does not apply is null (in plain output
// notApplicableText), which a case file writes as null. The cases that give
// notes run with "--notes": the JSON object's last member is then "notes",
// and the plain output's "Note: " lines after the views give the same texts.
#include "CaseFile.h"
#include "Evaluation.h"
#include "TestProcess.h"
#include "Views.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tallyvox::test {
namespace {

using Json = nlohmann::ordered_json;

// `text` as a JSON string holds it: invalid UTF-8 replaced as nlohmann
// replaces it.
std::string AsJsonString(const std::string& text)
{
    return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
}

// The case with its expected texts as the JSON output carries them.
Case InJson(Case c)
{
    for (Expected& e : c.expected)
        e.value = AsJsonString(e.value);
    return c;
}

// Whether a case gives a text of a view that only --views prints.
bool AsksMoreViews(const Case& c)
{
    for (const Expected& e : c.expected)
        if (const auto view = ViewOfKey(e.key); view && views[*view].group != ViewGroup::Main)
            return true;
    return false;
}

// Whether a case gives the notes of its line, which only --notes prints.
bool AsksNotes(const Case& c)
{
    return c.Get("notes").has_value();
}

// The views a run prints: the Main group's, and with --views all every one.
bool Printed(const ViewInfo& view, bool more)
{
    return view.group == ViewGroup::Main || more;
}

void Report(const Case& c, const std::string& mode, const std::string& difference)
{
    ADD_FAILURE_AT(c.file.c_str(), c.lineNumber)
        << PrimitiveTypeName(c.type) << " " << Quoted(c.line) << " (" << mode << "): " << difference;
}

// What one JSON line of the tool says about the case `c`.
Observed FromJson(const Case& c, const std::string& text, const std::string& mode, bool more, bool notes)
{
    Observed observed;
    Json object;
    try {
        object = Json::parse(text);
    } catch (const Json::exception& e) {
        Report(c, mode, std::string("not JSON: ") + e.what() + ": " + text);
        observed.error = "(no JSON)";
        return observed;
    }
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    const auto expression = object.value("expression", Json());
    if (!expression.is_string() || expression.get<std::string>() != AsJsonString(c.line))
        Report(c, mode, "\"expression\" is " + expression.dump());
    if (object.value("type", Json()) != std::string(PrimitiveTypeName(c.type)))
        Report(c, mode, "\"type\" is " + object.value("type", Json()).dump());
    const Json ok = object.value("ok", Json());
    if (!ok.is_boolean()) {
        Report(c, mode, "\"ok\" is " + ok.dump());
        return observed;
    }
    std::vector<std::string> expectedKeys{"expression", "type", "ok"};
    if (ok.get<bool>()) {
        for (const ViewInfo& view : views)
            if (Printed(view, more)) {
                expectedKeys.push_back(view.jsonKey);
                if (object.contains(view.jsonKey) && object[view.jsonKey].is_string())
                    observed.texts[view.jsonKey] = object[view.jsonKey].get<std::string>();
                else if (object.contains(view.jsonKey) && object[view.jsonKey].is_null()
                    && view.group != ViewGroup::Main)
                    observed.texts[view.jsonKey] = "null";
            }
        if (notes) {
            expectedKeys.push_back("notes");
            const Json array = object.value("notes", Json());
            if (!array.is_array()) {
                Report(c, mode, "\"notes\" is not an array: " + text);
            } else {
                std::vector<std::pair<std::string, std::size_t>> pairs;
                for (const Json& note : array) {
                    std::vector<std::string> noteKeys;
                    if (note.is_object())
                        for (const auto& item : note.items())
                            noteKeys.push_back(item.key());
                    if (noteKeys != std::vector<std::string>{"kind", "at", "text"} || !note["kind"].is_string()
                        || !note["at"].is_number_unsigned() || !note["text"].is_string()) {
                        Report(c, mode, "a note is not {\"kind\": K, \"at\": N, \"text\": T}: " + note.dump());
                        continue;
                    }
                    pairs.emplace_back(note["kind"].get<std::string>(), note["at"].get<std::size_t>());
                    observed.noteTexts.push_back(note["text"].get<std::string>());
                }
                observed.notes = NotesValue(pairs);
            }
        }
    } else {
        observed.error = object.value("error", "(no error)");
        expectedKeys.push_back("error");
        if (observed.error == "syntax") {
            expectedKeys.push_back("remainder");
            if (object.value("remainder", Json()).is_string())
                observed.remainder = object["remainder"].get<std::string>();
            // A reason comes with its text, its code and the name concerned.
            observed.reason = "";
            if (object.contains("reasonCode")) {
                expectedKeys.insert(expectedKeys.end(), {"reason", "reasonCode", "name"});
                for (const char* key : {"reason", "reasonCode", "name"})
                    if (!object.value(key, Json()).is_string())
                        Report(c, mode, std::string("\"") + key + "\" is not a text: " + text);
                observed.reasonText = object.value("reason", "");
                observed.reason = object.value("reasonCode", "");
                observed.name = object.value("name", "");
            }
        } else if (observed.error == "too long") {
            expectedKeys.push_back("length");
        }
    }
    if (keys != expectedKeys)
        Report(c, mode, "members in the wrong order or missing: " + text);
    return observed;
}

// What the plain output of the tool says: for a line that evaluated, a
// "Label: text" line per view of the window's first start (with --views all,
// per view), in the order of the view table.
// With --notes, a "Note: text" line per note follows.
Observed FromPlainOut(const Case& c, const std::vector<std::string>& lines, std::size_t& next, bool more,
    bool notes)
{
    Observed observed;
    for (const ViewInfo& view : views) {
        if (!Printed(view, more))
            continue;
        const std::string label = std::string(view.label) + ": ";
        if (next >= lines.size() || lines[next].rfind(label, 0) != 0) {
            Report(c, "plain", "expected a line \"" + label + "...\", got "
                + (next < lines.size() ? Quoted(lines[next]) : std::string("none")));
            return observed;
        }
        observed.texts[view.jsonKey] = lines[next++].substr(label.size());
        if (view.group != ViewGroup::Main && observed.texts[view.jsonKey] == notApplicableText)
            observed.texts[view.jsonKey] = "null";
    }
    const std::string label = texts::noteLabel;
    while (notes && next < lines.size() && lines[next].rfind(label, 0) == 0)
        observed.noteTexts.push_back(lines[next++].substr(label.size()));
    return observed;
}

// What a message of the tool on standard error says: its first line, and
// the "Reason: " line after it, which `next` passes too.
Observed FromPlainError(const std::vector<std::string>& lines, std::size_t& next)
{
    Observed observed;
    const std::string message = lines[next++];
    if (next < lines.size() && lines[next].rfind(texts::reasonLabel, 0) == 0)
        observed.reasonText = lines[next++].substr(std::string(texts::reasonLabel).size());
    const std::string syntax = "Equation Error at: ";
    if (message.rfind(syntax, 0) == 0) {
        observed.error = "syntax";
        observed.remainder = message.substr(syntax.size());
    } else if (message == "Division by zero") {
        observed.error = "division by zero";
    } else if (message.rfind("Equation too long: ", 0) == 0) {
        observed.error = "too long";
    } else {
        observed.error = "(unknown message " + Quoted(message) + ")";
    }
    return observed;
}

void Check(const Case& c, const Observed& observed, const std::string& mode, bool json)
{
    for (const std::string& difference : Compare(json ? InJson(c) : c, observed, false))
        Report(c, mode, difference);
}

// The lines that a line reader takes as they are; the others go on the command line.
bool FitsOnStandardInput(const std::string& line)
{
    return line.find_first_of("\n\r") == std::string::npos;
}

// The options of a run: the type, --views all where `more` and --notes
// where `notes`.
std::vector<std::string> Options(const std::string& type, bool more, bool notes)
{
    std::vector<std::string> options{"-t", type};
    if (more)
        options.insert(options.end(), {"--views", "all"});
    if (notes)
        options.push_back("--notes");
    return options;
}

// The plain output's notes are the JSON output's texts, in the same order.
void CheckNoteTexts(const Case& c, const std::string& mode, const Observed& plain, const Observed& json)
{
    if (plain.noteTexts != json.noteTexts) {
        std::string both;
        for (const auto* texts : {&plain.noteTexts, &json.noteTexts}) {
            both += both.empty() ? "" : ", in JSON";
            for (const std::string& text : *texts)
                both += " " + Quoted(text);
        }
        Report(c, mode, "notes" + both);
    }
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The cases of one type that go on standard input, through one JSON and one plain run.
void RunOnStandardInput(const std::vector<const Case*>& cases, bool more, bool notes)
{
    if (cases.empty())
        return;
    const std::string type(PrimitiveTypeName(cases.front()->type));
    std::string input;
    for (const Case* c : cases)
        input += c->line + "\n";

    const ProgramRun json = RunCli(Joined({"--json"}, Options(type, more, notes)), input);
    const std::vector<std::string> jsonLines = json.OutLines();
    ASSERT_EQ(jsonLines.size(), cases.size()) << cases.front()->file << " in " << type << ": " << json.err;
    EXPECT_EQ(json.err, "") << type;
    std::vector<bool> evaluated;
    std::vector<std::string> reasonTexts;
    std::vector<Observed> jsonObserved;
    bool allEvaluated = true;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Observed observed = FromJson(*cases[i], jsonLines[i], "--json", more, notes);
        Check(*cases[i], observed, "--json", true);
        evaluated.push_back(observed.error.empty());
        reasonTexts.push_back(observed.reasonText);
        jsonObserved.push_back(observed);
        allEvaluated = allEvaluated && observed.error.empty();
    }
    EXPECT_EQ(json.status, allEvaluated ? 0 : 1) << type;

    // The plain run: blocks of view lines and messages, in the order of the
    // lines, told apart by what the JSON run said of each line.
    const ProgramRun plain = RunCli(Options(type, more, notes), input);
    const std::vector<std::string> out = plain.OutLines(), err = Lines(plain.err);
    std::size_t nextOut = 0, nextErr = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (evaluated[i]) {
            const Observed observed = FromPlainOut(*cases[i], out, nextOut, more, notes);
            Check(*cases[i], observed, "plain", false);
            CheckNoteTexts(*cases[i], "plain", observed, jsonObserved[i]);
        } else if (nextErr < err.size()) {
            const Observed observed = FromPlainError(err, nextErr);
            Check(*cases[i], observed, "plain", false);
            // The same reason as the JSON output gives, in the same words.
            if (observed.reasonText != reasonTexts[i])
                Report(*cases[i], "plain", "reason " + Quoted(observed.reasonText) + ", in JSON " + Quoted(reasonTexts[i]));
        } else {
            Report(*cases[i], "plain", "no message on standard error");
        }
    }
    EXPECT_EQ(nextOut, out.size()) << type << ": lines left over on standard output";
    EXPECT_EQ(nextErr, err.size()) << type << ": lines left over on standard error";
    EXPECT_EQ(plain.status, allEvaluated ? 0 : 1) << type;
}

// A case whose line goes on the command line, after "--".
void RunOnCommandLine(const Case& c)
{
    const std::string type(PrimitiveTypeName(c.type));
    const bool more = AsksMoreViews(c), notes = AsksNotes(c);
    const ProgramRun json = RunCli(Joined(Joined({"--json"}, Options(type, more, notes)), {"--", c.line}));
    const std::vector<std::string> lines = json.OutLines();
    ASSERT_EQ(lines.size(), 1u) << c.Where() << ": " << json.out << json.err;
    const Observed observed = FromJson(c, lines[0], "--json, on the command line", more, notes);
    Check(c, observed, "--json, on the command line", true);

    const ProgramRun plain = RunCli(Joined(Options(type, more, notes), {"--", c.line}));
    std::size_t next = 0;
    if (observed.error.empty()) {
        const Observed plainObserved = FromPlainOut(c, plain.OutLines(), next, more, notes);
        Check(c, plainObserved, "plain, on the command line", false);
        CheckNoteTexts(c, "plain, on the command line", plainObserved, observed);
        EXPECT_EQ(next, plain.OutLines().size()) << c.Where();
    } else {
        const std::vector<std::string> err = Lines(plain.err);
        ASSERT_FALSE(err.empty()) << c.Where();
        std::size_t nextErr = 0;
        const Observed plainObserved = FromPlainError(err, nextErr);
        ASSERT_EQ(err.size(), nextErr) << c.Where() << ": " << plain.err;
        Check(c, plainObserved, "plain, on the command line", false);
        if (plainObserved.reasonText != observed.reasonText)
            Report(c, "plain, on the command line",
                "reason " + Quoted(plainObserved.reasonText) + ", in JSON " + Quoted(observed.reasonText));
    }
}

class CliCaseFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(CliCaseFiles, GiveTheirTextsInBothOutputs)
{
    std::vector<Case> cases;
    try {
        cases = ReadCases(GetParam());
    } catch (const MalformedCases& malformed) {
        FAIL() << malformed.what();
    }
    // By type, and apart the cases that need --views all or --notes.
    std::map<std::tuple<PrimitiveType, bool, bool>, std::vector<const Case*>> byRun;
    for (const Case& c : cases) {
        if (FitsOnStandardInput(c.line))
            byRun[{c.type, AsksMoreViews(c), AsksNotes(c)}].push_back(&c);
        else
            RunOnCommandLine(c);
    }
    for (const auto& [run, runCases] : byRun) {
        const auto [type, more, notes] = run;
        SCOPED_TRACE(std::string(PrimitiveTypeName(type)) + (more ? " --views all" : "") + (notes ? " --notes" : ""));
        RunOnStandardInput(runCases, more, notes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliCaseFiles, ::testing::ValuesIn(CaseFiles(TALLYVOX_CASE_FILES)),
    [](const ::testing::TestParamInfo<std::string>& info) { return CaseFileTestName(info.param); });

} // namespace
} // namespace tallyvox::test

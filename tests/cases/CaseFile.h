// Cases of evaluation as plain data: the lines of tests/cases/*.cases, read
// once here and checked by the engine tests (EvaluateEquation) and by the
// command-line tests (tallyvox-cli, plain and JSON), so that one table of
// expected texts serves both.
//
// The format, line by line ("#" outside quotes starts a comment):
//
//   i32 "1+2*3" int=7                      a case: types, the line, what it gives
//   i32,u8 "1 && x" error=syntax remainder=" && x"
//   i16 "300" hex=0x12c int=300 float=300.000000 uint=+300 binary=0b0000000100101100
//   let ones="1"*64                        a named text, used as $ones
//   columns i32:int u32:uint               a table: each row a line and one value per column
//   "2147483648" -2147483648 +2147483648
//   "0x100000000" error=syntax error=syntax
//   end
//
// Types are the short names of the type table, separated by commas; each
// type is a case of its own. The keys are the JSON keys of the view table
// (hex, int, float, uint, binary, and the More group's oct, char, bytes,
// swapped, shortest), "error" (syntax, "division by zero", "too long"),
// "remainder" (with error=syntax), "reason" (with error=syntax: the code of
// why the line was refused, as the JSON output's "reasonCode" gives it:
// reason="unknown name"; reason="" for a refusal without one) and "name"
// (with reason: the name or literal concerned) and "notes" (for a line that
// evaluates: the notes of the evaluation, in the order of the line, each as
// its kind's JSON code and its position, "kind@at" separated by commas:
// notes=undefined@10 or notes=octal@0,undefined@4; notes=none for a line
// without notes; a case without the key checks no notes). A More view that does not
// apply to the type is the bare word null (JSON's null, the plain output's
// dash). A case gives any of them:
// all five texts, a status, only some views. Without an error the line must
// evaluate; view keys beside an error are the texts the window shows for it
// ("Equation Error at:" ...).
//
// A value is a bare word (300, +300, 0x2c), or a text built of parts joined
// by "+": a quoted string with C's escapes ("\t", "\xe9", "\\", "\""), a
// named text $name, or ieee(0x3f800000), the Binary text of the float with
// that IEEE 754 pattern (8 hexadecimal digits for 32 bits, 16 for 64); a
// part followed by *N is repeated N times. Lines are always written as such
// texts, so that blanks at either end are seen.
#ifndef TALLYVOX_TESTS_CASES_CASEFILE_H
#define TALLYVOX_TESTS_CASES_CASEFILE_H

#include "Notes.h"
#include "PrimitiveTypes.h"

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tallyvox::test {

// What a case expects: a value per key, in the order written.
struct Expected {
    std::string key;
    std::string value;
};

// One line in one type, and where the case file gives it.
struct Case {
    std::string file;
    int lineNumber = 0;
    PrimitiveType type = defaultPrimitiveType;
    std::string line;
    std::vector<Expected> expected;

    // The value given for `key`, if any.
    std::optional<std::string> Get(const std::string& key) const;
    // The expected error ("syntax", ...), or empty when the line must evaluate.
    std::string Error() const { return Get("error").value_or(""); }
    // "file:line type "line"", for messages.
    std::string Where() const;
};

// A case file that cannot be read: the message starts with file:line.
struct MalformedCases : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The cases of the file at `path`, one per type; throws MalformedCases.
std::vector<Case> ReadCases(const std::string& path);

// The case files the build lists, in `list`, separated by "|".
std::vector<std::string> CaseFiles(const std::string& list);

// A test's name for the case file at `path`: "c_forms" for ".../c-forms.cases".
std::string CaseFileTestName(const std::string& path);

// What a front end produced for a case's line.
struct Observed {
    std::string error;                         // empty when the line evaluated
    std::optional<std::string> remainder;      // for a syntax error, where one is reported
    // For a syntax error, the code of its reason ("" for none) and the name
    // concerned, where the front end reports codes; nothing where it does not.
    std::optional<std::string> reason;
    std::optional<std::string> name;
    std::string reasonText; // the reason's words, where the front end shows them
    // For a line that evaluated, its notes as a "notes" key writes them
    // (NotesValue), where the front end gives kinds and positions (the plain
    // output gives the texts only), and their texts.
    std::optional<std::string> notes;
    std::vector<std::string> noteTexts;
    std::map<std::string, std::string> texts;  // by view key; the views a front end shows
};

// The differences between what `c` expects and `observed`, one text each;
// empty when they agree. Keys that `observed` has no text for are reported
// as missing; with `viewsOnFailure` false the view keys of a failing case
// are not compared (the command-line tool prints no views for a failure).
std::vector<std::string> Compare(const Case& c, const Observed& observed, bool viewsOnFailure = true);

// The value of a "notes" key for notes of these kinds (JSON codes) at these
// positions: "undefined@10,wrapped@3", or "none".
std::string NotesValue(const std::vector<std::pair<std::string, std::size_t>>& notes);
std::string NotesValue(const Notes& notes);

// The view key `key` names, or nullopt for the other keys.
std::optional<std::size_t> ViewOfKey(const std::string& key);

// A C string literal of `text` for messages: blanks and bytes outside ASCII escaped.
std::string Quoted(const std::string& text);

} // namespace tallyvox::test

#endif

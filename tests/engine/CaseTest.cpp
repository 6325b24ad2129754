// The case files (tests/cases/*.cases) through the engine: each line
// evaluated with EvaluateEquation in its type, and a line that fails solved
// once more into a variable of the type's C type, which must keep its value.
#include "CaseFile.h"
#include "Evaluation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace tallyvox::test {
namespace {

// Brings an evaluation into the form that Compare holds against a case. The error words must be
// spelled as the case files spell them. Notes are taken over only on success; remainder, reason
// and name only for a syntax error.
Observed Observe(const Evaluation& evaluation)
{
    Observed observed;
    switch (evaluation.status) {
    case SolveStatus::Success: observed.notes = NotesValue(evaluation.notes); break;
    case SolveStatus::SyntaxError:
        observed.error = "syntax";
        observed.remainder = evaluation.remainder;
        observed.reason = std::string(JsonCodeOf(evaluation.diagnosis.reason));
        observed.name = evaluation.diagnosis.name;
        break;
    case SolveStatus::DivisionByZero: observed.error = "division by zero"; break;
    case SolveStatus::TooLong: observed.error = "too long"; break;
    }
    // The main texts are copied even after a failure, so a case can state what they show then. The
    // other views need a value to format, so after a failure they get no entry at all.
    for (const ViewInfo& view : views) {
        if (view.group == ViewGroup::Main) {
            observed.texts[view.jsonKey] = evaluation.texts[view.index];
        } else if (evaluation.status == SolveStatus::Success) {
            // Formatted on request; null where the view does not apply.
            std::string text;
            observed.texts[view.jsonKey] = FormatView(evaluation.Value(), view.index, text) ? text : "null";
        }
    }
    return observed;
}

// Whether Solve, failing on `line`, wrote to its result.
bool FailureWritesResult(EquationSolver& solver, PrimitiveType type, const std::string& line)
{
    // Turns the type known at run time into a C++ type, so that Solve is called with a variable of
    // exactly that type.
    return WithPrimitiveType(type, [&](auto types) {
        using Value = typename decltype(types)::Value;
        // 99 fits every primitive type, i8 included, whose largest value is 127.
        const Value sentinel = Value(99);
        Value result = sentinel;
        solver.Solve(line, result);
        // A success is meant to write its result, so a changed value counts only when the status
        // says that Solve failed.
        return solver.LastStatus() != SolveStatus::Success && !(result == sentinel);
    });
}

class CaseFiles : public ::testing::TestWithParam<std::string> {};

TEST_P(CaseFiles, GiveTheirTextsInTheEngine)
{
    std::vector<Case> cases;
    // A malformed file ends this one test with the file and line of the fault; the tests of the
    // other files still run.
    try {
        cases = ReadCases(GetParam());
    } catch (const MalformedCases& malformed) {
        FAIL() << malformed.what();
    }
    // One solver serves the whole file, so anything a line left behind in it could show up in the
    // cases after it.
    EquationSolver solver;
    for (const Case& c : cases) {
        const Evaluation evaluation = EvaluateEquation(solver, c.type, c.line);
        // The failure is reported at the case's own file and line, not at this one. It does not
        // end the test, so a single run lists the differences of all the cases.
        for (const std::string& difference : Compare(c, Observe(evaluation)))
            ADD_FAILURE_AT(c.file.c_str(), c.lineNumber) << PrimitiveTypeName(c.type) << " " << Quoted(c.line) << ": "
                                                         << difference;
        // Lines refused as too long are not solved a second time.
        if (evaluation.status == SolveStatus::SyntaxError || evaluation.status == SolveStatus::DivisionByZero)
            if (FailureWritesResult(solver, c.type, c.line))
                ADD_FAILURE_AT(c.file.c_str(), c.lineNumber)
                    << PrimitiveTypeName(c.type) << " " << Quoted(c.line) << ": the failing Solve wrote its result";
    }
    std::printf("%s: %zu cases\n", GetParam().c_str(), cases.size());
}

// The qualified name picks the function that lists the files. Unqualified, CaseFiles would mean
// the fixture class above, which hides it.
INSTANTIATE_TEST_SUITE_P(Cases, CaseFiles, ::testing::ValuesIn(tallyvox::test::CaseFiles(TALLYVOX_CASE_FILES)),
    [](const ::testing::TestParamInfo<std::string>& info) { return CaseFileTestName(info.param); });

// A malformed case file is refused with the file and line of the fault.
TEST(CaseFileFormat, NamesTheFileAndLineOfAFault)
{
    const std::string path = ::testing::TempDir() + "malformed.cases";
    const struct {
        const char* text;
        const char* message;
    } faults[] = {
        {"i32 \"1\" int=1\ni33 \"1\" int=1\n", ":2: unknown type \"i33\""},
        {"# a comment\n\ni32 \"1\" size=1\n", ":3: unknown key \"size\""},
        {"i32 \"1 int=1\n", ":1: a quote is not closed"},
        {"i32 1 int=1\n", ":1: the line is a quoted text"},
        {"i32 \"1\" error=overflow\n", ":1: unknown error \"overflow\""},
        {"i32 \"1\" remainder=\"\"\n", ":1: \"remainder\" without error=syntax"},
        {"i32 \"1/0\" error=\"division by zero\" reason=\"\"\n", ":1: \"reason\" without error=syntax"},
        {"i32 \"x\" error=syntax name=x\n", ":1: \"name\" without reason"},
        {"i32 \"1\"\n", ":1: a case is"},
        {"i32 \"1/0\" error=\"division by zero\" notes=none\n", ":1: \"notes\" beside an error"},
        {"i32 \"2147483647+1\" notes=overflows@10\n", ":1: unknown kind of note \"overflows\""},
        {"i32 \"2147483647+1\" notes=undefined@10,\n", ":1: a note is kind@position"},
        {"i32 \"2147483647+1\" notes=undefined\n", ":1: a note is kind@position"},
        {"columns i32:int u8:uint\n\"1\" 1 +1\n\"2\" 2\nend\n", ":3: the row has 1 values for 2 columns"},
        {"columns i32:int\n\"1\" 1\n", ":2: the table started at line 1 has no \"end\""},
        {"i32 $x int=1\n", ":1: no text named \"x\""},
        {"f32 \"1\" binary=ieee(0x3f80)\n", ":1: ieee() takes 0x and 8 or 16"},
        {"", ":0: no cases"},
    };
    for (const auto& fault : faults) {
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(fault.text, file);
        // Closing the file writes out what is still buffered, so ReadCases sees the whole text.
        std::fclose(file);
        try {
            ReadCases(path);
            ADD_FAILURE() << "accepted " << fault.text;
        } catch (const MalformedCases& malformed) {
            // rfind with position 0 matches only at the start, so this tests for a prefix: the
            // table may leave off the end of a longer message.
            EXPECT_EQ(std::string(malformed.what()).rfind(path + fault.message, 0), 0u) << malformed.what();
        }
    }
    std::remove(path.c_str());
}

TEST(CaseFileFormat, ReadsTextsTablesAndRepeats)
{
    const std::string path = ::testing::TempDir() + "format.cases";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Gives four cases: the second line counts once for i8 and once for u64, and the table's row
    // once for each of its two columns.
    std::fputs("let z=\"0\"*3  # three zeros\n"
               "i8,u64 \"\\t1#\\x41\\\"\" binary=\"0b\"+$z*2+\"1\" int=+1\n"
               "columns f32:binary i16:error\n"
               "\" x \" ieee(0x3f800001) syntax\n"
               "end\n",
        file);
    std::fclose(file);
    const std::vector<Case> cases = ReadCases(path);
    // Removed before the checks, since a failing ASSERT leaves the test at once.
    std::remove(path.c_str());
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(cases[0].type, PrimitiveType::Int8);
    EXPECT_EQ(cases[1].type, PrimitiveType::UInt64);
    EXPECT_EQ(cases[1].lineNumber, 2);
    EXPECT_EQ(cases[1].line, "\t1#A\"");
    // $z is "000", and the repeat binds tighter than the joining: "0b", then six zeros, then "1".
    EXPECT_EQ(cases[1].Get("binary"), "0b0000001");
    EXPECT_EQ(cases[1].Get("int"), "+1");
    EXPECT_EQ(cases[2].line, " x ");
    EXPECT_EQ(cases[2].Get("binary"), "*Bitwise* binary: 0b00111111100000000000000000000001");
    EXPECT_EQ(cases[3].type, PrimitiveType::Int16);
    EXPECT_EQ(cases[3].Error(), "syntax");
    // A case from a table carries the line of its row, not that of the "columns" line.
    EXPECT_EQ(cases[3].lineNumber, 4);
}

} // namespace
} // namespace tallyvox::test

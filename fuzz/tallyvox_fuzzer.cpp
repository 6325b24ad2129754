// libFuzzer target for the expression engine and the five result texts.
//
// Every input (at most 2000 bytes: 500 characters of up to four bytes) is one
// equation line. It is evaluated in all
// ten primitive types through the evaluation code that the window and the
// command-line tool share, and the outcome is checked against properties that
// hold for every line. A violated property aborts with a description, which
// libFuzzer reports as a crash and saves as a reproducer.
#include "Arithmetic.h"
#include "BitPattern.h"
#include "CharacterCount.h"
#include "Comments.h"
#include "Evaluation.h"
#include "Names.h"
#include "Notes.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using tallyvox::EquationSolver;
using tallyvox::Evaluation;
using tallyvox::PrimitiveType;
using tallyvox::SolveStatus;

namespace {

using TypeInfo = tallyvox::PrimitiveTypeInfo;
constexpr const auto& allTypes = tallyvox::primitiveTypes;

const char* StatusName(SolveStatus status)
{
    switch (status) {
    case SolveStatus::Success:
        return "success";
    case SolveStatus::SyntaxError:
        return "syntax error";
    case SolveStatus::DivisionByZero:
        return "division by zero";
    case SolveStatus::TooLong:
        return "too long";
    }
    return "?";
}

void PrintEscaped(const std::string& text)
{
    std::fputc('"', stderr);
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", c);
    }
    std::fputc('"', stderr);
}

[[noreturn]] void Fail(const char* property, const std::string& line, const TypeInfo& info, const Evaluation& e)
{
    std::fprintf(stderr, "\nProperty violated: %s\n  type %s, line ", property,
        std::string(tallyvox::PrimitiveTypeName(info.type)).c_str());
    PrintEscaped(line);
    std::fprintf(stderr, "\n  status %s, remainder ", StatusName(e.status));
    PrintEscaped(e.remainder);
    std::fprintf(stderr, "\n  hex ");
    PrintEscaped(e.texts[tallyvox::hexView]);
    std::fprintf(stderr, ", int ");
    PrintEscaped(e.texts[tallyvox::intView]);
    std::fprintf(stderr, ", float ");
    PrintEscaped(e.texts[tallyvox::floatView]);
    std::fprintf(stderr, ", uint ");
    PrintEscaped(e.texts[tallyvox::uintView]);
    std::fprintf(stderr, ", binary ");
    PrintEscaped(e.texts[tallyvox::binaryView]);
    std::fprintf(stderr, "\n");
    for (const tallyvox::Note& note : e.notes) {
        std::fprintf(stderr, "  note %s at %zu, length %zu: ", std::string(tallyvox::JsonCodeOf(note.kind)).c_str(),
            note.at, note.length);
        PrintEscaped(note.text);
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

#define CHECK(condition)                                                                                          \
    do {                                                                                                          \
        if (!(condition))                                                                                         \
            Fail(#condition, line, info, e);                                                                      \
    } while (0)

bool SameEvaluation(const Evaluation& a, const Evaluation& b)
{
    return a.status == b.status && a.remainder == b.remainder && a.texts[tallyvox::hexView] == b.texts[tallyvox::hexView]
        && a.texts[tallyvox::intView] == b.texts[tallyvox::intView] && a.texts[tallyvox::floatView] == b.texts[tallyvox::floatView]
        && a.texts[tallyvox::uintView] == b.texts[tallyvox::uintView] && a.texts[tallyvox::binaryView] == b.texts[tallyvox::binaryView];
}

bool IsSuffix(const std::string& suffix, const std::string& text)
{
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads "digits" in `radix` from `text` starting at `from` into `value`;
// false for an empty run, a foreign character or a value above 2^64.
bool ReadDigits(const std::string& text, std::size_t from, unsigned radix, std::uint64_t& value)
{
    if (from >= text.size())
        return false;
    value = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else
            return false;
        if (digit >= radix || value > (UINT64_MAX - digit) / radix)
            return false;
        value = value * radix + digit;
    }
    return true;
}

std::string FormatFloat(double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// The value written by a direct Solve call as the pattern of its promoted
// value (the IEEE pattern for float and double); false when Solve failed or
// its status disagrees with whether the preset result changed.
template <typename T>
bool SolveBits(EquationSolver& solver, const std::string& line, std::uint64_t& bits, SolveStatus& status)
{
    // A preset that no line can produce would be ideal; any fixed value shows
    // a write on failure unless the write happens to store that same value.
    T result = T(0x5a);
    const std::string remainder = solver.Solve(line, result);
    status = solver.LastStatus();
    if (status != SolveStatus::Success)
        return result == T(0x5a);
    if (!remainder.empty())
        return false;
    if constexpr (std::is_same<T, float>::value) {
        std::uint32_t pattern;
        std::memcpy(&pattern, &result, sizeof pattern);
        bits = pattern;
    } else if constexpr (std::is_same<T, double>::value)
        std::memcpy(&bits, &result, sizeof bits);
    else
        bits = tallyvox::Bits(result);
    return true;
}

bool SolveDirect(EquationSolver& solver, PrimitiveType type, const std::string& line, std::uint64_t& bits,
    SolveStatus& status)
{
    return tallyvox::WithPrimitiveType(type, [&](auto types) {
        return SolveBits<typename decltype(types)::Value>(solver, line, bits, status);
    });
}

// Checks that the five texts of a success show one value, and that Solve
// writes that value.
void CheckSuccess(const std::string& line, const TypeInfo& info, const Evaluation& e, EquationSolver& solver)
{
    const std::uint64_t mask = tallyvox::WidthMask(info.bits);
    CHECK(e.remainder.empty());

    // Hex: "0x", lower-case digits; two for 8-bit views, no leading zeros otherwise.
    std::uint64_t hex = 0;
    CHECK(e.texts[tallyvox::hexView].compare(0, 2, "0x") == 0 && ReadDigits(e.texts[tallyvox::hexView], 2, 16, hex));
    CHECK(hex <= mask);
    if (info.bits == 8)
        CHECK(e.texts[tallyvox::hexView].size() == 4);
    else
        CHECK(e.texts[tallyvox::hexView].size() == 3 || e.texts[tallyvox::hexView][2] != '0');

    // uInt: "+" and the same pattern read as unsigned.
    std::uint64_t uintValue = 0;
    CHECK(e.texts[tallyvox::uintView].size() >= 2 && e.texts[tallyvox::uintView][0] == '+' && ReadDigits(e.texts[tallyvox::uintView], 1, 10, uintValue));
    CHECK(e.texts[tallyvox::uintView].size() == 2 || e.texts[tallyvox::uintView][1] != '0');
    CHECK(uintValue == hex);

    // Int: the same pattern read as two's complement at the view's width.
    const std::string& intText = e.texts[tallyvox::intView];
    const bool negative = !intText.empty() && intText[0] == '-';
    std::uint64_t magnitude = 0;
    CHECK(ReadDigits(intText, negative ? 1 : 0, 10, magnitude));
    CHECK(intText.size() == (negative ? 2u : 1u) || intText[negative ? 1 : 0] != '0');
    CHECK(!(negative && magnitude == 0));
    const std::uint64_t half = std::uint64_t(1) << (info.bits - 1);
    CHECK(negative ? magnitude <= half : magnitude < half);
    const std::int64_t intValue = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    CHECK((std::uint64_t(intValue) & mask) == hex);

    // Binary: exactly the width's digits after the prefix.
    const std::string prefix = info.isFloat ? "*Bitwise* binary: 0b" : "0b";
    const unsigned binaryDigits = info.bits;
    std::uint64_t binary = 0;
    CHECK(e.texts[tallyvox::binaryView].size() == prefix.size() + binaryDigits);
    CHECK(e.texts[tallyvox::binaryView].compare(0, prefix.size(), prefix) == 0 && ReadDigits(e.texts[tallyvox::binaryView], prefix.size(), 2, binary));

    std::uint64_t valueBits;
    if (info.isFloat) {
        // The Binary text is the IEEE pattern; Float and the integer view
        // (truncated to 32 or 64 bits) follow from it.
        valueBits = binary;
        double value;
        if (info.bits == 32) {
            const auto pattern = static_cast<std::uint32_t>(binary);
            float single;
            std::memcpy(&single, &pattern, sizeof single);
            value = single;
        } else {
            std::memcpy(&value, &binary, sizeof value);
        }
        CHECK(e.texts[tallyvox::floatView] == FormatFloat(value));
        const double truncated = std::trunc(value);
        const double limit = info.bits == 32 ? 2147483648.0 : 9223372036854775808.0;
        const bool fits = !std::isnan(value) && truncated >= -limit && truncated < limit;
        const std::int64_t smallest = info.bits == 32 ? std::int64_t(INT32_MIN) : INT64_MIN;
        CHECK(intValue == (fits ? std::int64_t(truncated) : smallest));
    } else {
        // Binary shows the same pattern; Float is the value (signed or unsigned
        // by the type) as a float, or as a double for the 64-bit types.
        CHECK(binary == hex);
        valueBits = hex;
        if (info.bits == 64)
            CHECK(e.texts[tallyvox::floatView]
                == FormatFloat(info.isSigned ? static_cast<double>(intValue) : static_cast<double>(uintValue)));
        else
            CHECK(e.texts[tallyvox::floatView] == FormatFloat(static_cast<float>(info.isSigned ? intValue : std::int64_t(uintValue))));
    }

    // Evaluated again, the line gives the same value: the same solver, asked
    // directly, writes the value the texts show.
    std::uint64_t solvedBits = 0;
    SolveStatus status;
    CHECK(SolveDirect(solver, info.type, line, solvedBits, status));
    CHECK(status == SolveStatus::Success);
    if (info.isFloat)
        CHECK(solvedBits == valueBits);
    else
        CHECK((solvedBits & mask) == valueBits);
}

void CheckFailure(const std::string& line, const std::string& equation, const TypeInfo& info, const Evaluation& e,
    EquationSolver& solver)
{
    if (e.status == SolveStatus::SyntaxError) {
        // The remainder is where parsing stopped: a suffix of the text before any NUL.
        CHECK(IsSuffix(e.remainder, equation));
        CHECK(e.texts[tallyvox::intView] == tallyvox::texts::equationError);
        CHECK(e.texts[tallyvox::binaryView] == e.remainder);

        // Unless nothing matched (parsing then stops at the first non-blank,
        // or inside an operand of a leading "~", "!" for floats), the grammar
        // matched the text before the stop, which on its own parses completely.
        const std::size_t stop = equation.size() - e.remainder.size();
        // The first token: past blanks and comments, as the skipper passes them.
        std::size_t first = 0;
        while (first < equation.size()) {
            if (tallyvox::IsBlankByte(equation[first])) {
                ++first;
                continue;
            }
            const char* at = equation.data() + first;
            const char* end = tallyvox::CommentEnd(at, equation.data() + equation.size());
            if (end == at)
                break;
            first = static_cast<std::size_t>(end - equation.data());
        }
        if (first < stop && equation[first] != (info.isFloat ? '!' : '~')) {
            const Evaluation head = tallyvox::EvaluateEquation(solver, info.type, equation.substr(0, stop));
            CHECK(head.status != SolveStatus::SyntaxError);
        }
    } else if (e.status == SolveStatus::TooLong) {
        // Refused as a whole, in characters, before any parsing.
        const std::size_t length = tallyvox::CountCharacters(equation);
        CHECK(length > tallyvox::maxEquationLength);
        CHECK(e.remainder.empty());
        CHECK(e.texts[tallyvox::intView] == tallyvox::texts::EquationTooLong(length));
        CHECK(e.texts[tallyvox::binaryView].empty());
    } else {
        CHECK(!info.isFloat);
        CHECK(e.remainder.empty());
        CHECK(e.texts[tallyvox::intView] == tallyvox::texts::divisionByZero);
        CHECK(e.texts[tallyvox::binaryView].empty());
    }
    CHECK(e.texts[tallyvox::hexView].empty() && e.texts[tallyvox::floatView].empty() && e.texts[tallyvox::uintView].empty());

    // Solve returns an empty string for these failures too ("~(", a division
    // by zero); the caller's result must stay untouched all the same.
    if (e.remainder.empty()) {
        std::uint64_t bits = 0;
        SolveStatus status;
        CHECK(SolveDirect(solver, info.type, line, bits, status));
        CHECK(status == e.status);
    }
}

// Whether `text` is one whole real-number literal: digits with an optional
// "." and fraction digits, or "." and digits; then optionally "e" or "E", an
// optional sign and digits.
bool IsRealLiteral(const std::string& text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    const std::size_t integerDigits = digits();
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fractionDigits = digits();
    }
    if (integerDigits == 0 && fractionDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

// A literal made of the input's digits, points, exponent marks and signs
// has the value that C gives its text as a double literal: in double that
// double, in float that double converted to float (strtof, rounding once,
// would differ near float midpoints).
void CheckLiteral(const std::string& input, EquationSolver& solver)
{
    std::string text;
    for (char c : input)
        if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')
            text += c;
    if (!IsRealLiteral(text) || text.size() > tallyvox::maxEquationLength)
        return;
    const double reference = std::strtod(text.c_str(), nullptr);
    float single = 0.0f;
    solver.Solve(text, single);
    const float expected = static_cast<float>(reference);
    const bool singleRight = solver.LastStatus() == SolveStatus::Success && std::memcmp(&single, &expected, sizeof single) == 0;
    double wide = 0.0;
    solver.Solve(text, wide);
    const bool wideRight = solver.LastStatus() == SolveStatus::Success && std::memcmp(&wide, &reference, sizeof wide) == 0;
    if (!singleRight || !wideRight) {
        std::fprintf(stderr, "\nProperty violated: a literal's value is its nearest double rounded to float\n  literal ");
        PrintEscaped(text);
        std::fprintf(stderr, "\n  float %a (expected %a), double %a (expected %a)\n", static_cast<double>(single),
            static_cast<double>(expected), wide, reference);
        std::abort();
    }
}

// A line wrapped into calls of the name table that give its own value
// again, each ")" on a line of its own (past a "//" comment the line may
// end with): in an integer type min, rotations there and back and two byte
// swaps, in a float type fmax and two truncations (of which the first
// equals one).
void CheckCallWrappers(const std::string& equation, const TypeInfo& info, const Evaluation& e, EquationSolver& solver)
{
    const std::string line = equation;
    const std::string x = equation + "\n";
    const std::string same[] = {
        info.isFloat ? "fmax(" + x + "," + x + ")" : "min(" + x + "," + x + ")",
        info.isFloat ? "fmin(" + x + "," + x + ")" : "rotr(rotl(" + x + ",5),5)",
        info.isFloat ? "copysign(" + x + "," + x + ")" : "bswap(bswap(" + x + "))",
    };
    for (const std::string& wrapped : same)
        CHECK(SameEvaluation(e, tallyvox::EvaluateEquation(solver, info.type, wrapped)));
    if (info.isFloat && e.status == SolveStatus::Success) {
        const Evaluation once = tallyvox::EvaluateEquation(solver, info.type, "trunc(" + x + ")");
        CHECK(once.status == SolveStatus::Success);
        CHECK(SameEvaluation(once, tallyvox::EvaluateEquation(solver, info.type, "trunc(trunc(" + x + "))")));
        CHECK(SameEvaluation(tallyvox::EvaluateEquation(solver, info.type, "fabs(" + x + ")"),
            tallyvox::EvaluateEquation(solver, info.type, "copysign(" + x + ",1)")));
    }
}

// A refusal's reason names what it refused where it stands in the line.
void CheckDiagnosis(const std::string& line, const std::string& equation, const TypeInfo& info, const Evaluation& e)
{
    if (e.status != SolveStatus::SyntaxError || !e.diagnosis)
        return;
    const tallyvox::Diagnosis& d = e.diagnosis;
    CHECK(d.position <= equation.size() && equation.compare(d.position, d.name.size(), d.name) == 0);
    CHECK(d.type == info.type);
    CHECK(!tallyvox::ReasonText(d).empty());
}

// The notes of a line: only on a success; each of a kind of the table that
// the type's kind can have, with a text of one line, on the line, in the
// line's order; in a line of ASCII (the grammar reads only ASCII, so only a
// comment could hold other bytes) each starts and ends on a character of an
// operator, literal or name.
void CheckNotes(const std::string& line, const std::string& equation, const TypeInfo& info, const Evaluation& e)
{
    if (e.status != SolveStatus::Success) {
        CHECK(e.notes.empty());
        return;
    }
    const std::size_t characters = tallyvox::CountCharacters(equation);
    const bool ascii = characters == equation.size();
    std::size_t previous = 0;
    for (const tallyvox::Note& note : e.notes) {
        using tallyvox::NoteKind;
        CHECK(!tallyvox::JsonCodeOf(note.kind).empty());
        const bool floatKind = note.kind == NoteKind::Overflow || note.kind == NoteKind::Underflow
            || note.kind == NoteKind::DivideByZero || note.kind == NoteKind::Invalid;
        const bool integerKind = note.kind == NoteKind::Undefined || note.kind == NoteKind::Wrapped
            || note.kind == NoteKind::ImplementationDefined;
        CHECK(info.isFloat ? !integerKind : !floatKind);
        CHECK(!note.text.empty() && note.text.find('\n') == std::string::npos);
        CHECK(note.length >= 1 && note.at + note.length <= characters);
        CHECK(note.at >= previous);
        previous = note.at;
        if (ascii) {
            const auto onToken = [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_'.+-*/%<>=!~&|^?", c) != nullptr;
            };
            CHECK(onToken(equation[note.at]) && onToken(equation[note.at + note.length - 1]));
        }
    }
}

// Whether `b` has the notes of `a`, each `shift` characters further on.
bool NotesShifted(const Evaluation& a, const Evaluation& b, std::size_t shift)
{
    if (a.notes.size() != b.notes.size())
        return false;
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        tallyvox::Note moved = a.notes[i];
        moved.at += shift;
        if (!(moved == b.notes[i]))
            return false;
    }
    return true;
}

} // namespace

// With TALLYVOX_FUZZ_PRINT_NAMES set, the fuzzer prints the name table's
// spellings as libFuzzer dictionary entries and ends: fuzz/run.sh adds them
// to tallyvox.dict, so that the table stays the one list of names.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::getenv("TALLYVOX_FUZZ_PRINT_NAMES") != nullptr) {
        for (const tallyvox::Spelling& spelling : tallyvox::Spellings())
            std::printf("\"%s\"\n\"%s(\"\n", spelling.spelling.c_str(), spelling.spelling.c_str());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > tallyvox::maxEquationLength * tallyvox::maxBytesPerCharacter)
        return 0;
    // One solver lives across inputs, as in the window. Lines that parse are
    // evaluated again with a fresh one, so that nothing of earlier lines (a
    // value, a division by zero) leaks into a result.
    static EquationSolver solver;
    std::optional<EquationSolver> fresh;

    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string equation = line.substr(0, line.find('\0'));

    CheckLiteral(line, solver);

    // Grammars that differ only in their slot type accept the same lines and
    // stop at the same place: the six integer types of at most 32 bits, the
    // two 64-bit integer types (whose literals have a wider range), and the
    // two float types.
    bool haveParse[3] = {false, false, false};
    Evaluation firstParses[3];
    for (const TypeInfo& info : allTypes) {
        const Evaluation e = tallyvox::EvaluateEquation(solver, info.type, line);

        // Every line of at most 500 characters is parsed; every longer one refused.
        CHECK((e.status == SolveStatus::TooLong)
            == (tallyvox::CountCharacters(equation) > tallyvox::maxEquationLength));
        if (e.status == SolveStatus::Success)
            CheckSuccess(line, info, e, solver);
        else
            CheckFailure(line, equation, info, e, solver);
        CheckNotes(line, equation, info, e);
        if (e.status != SolveStatus::SyntaxError) {
            if (!fresh)
                fresh.emplace();
            const Evaluation again = tallyvox::EvaluateEquation(*fresh, info.type, line);
            CHECK(SameEvaluation(e, again) && again.notes == e.notes);
        }

        // A NUL ends the equation: the text before it gives exactly the same outcome.
        if (equation.size() != line.size()) {
            const Evaluation before = tallyvox::EvaluateEquation(solver, info.type, equation);
            CHECK(SameEvaluation(e, before) && before.notes == e.notes);
        }

        // C's order of evaluation: a line that evaluates, put where C does not
        // evaluate it, is parsed but neither computed nor able to divide by
        // zero; a trailing ";" changes nothing. The ")" goes on a line of its
        // own, after the end of a "//" comment the equation may end with.
        if (e.status != SolveStatus::SyntaxError && e.status != SolveStatus::TooLong
            && equation.find(';') == std::string::npos
            && tallyvox::CountCharacters(equation) + 10 <= tallyvox::maxEquationLength) {
            // Nor has it any note there, as C evaluates nothing of it.
            const Evaluation skippedAnd = tallyvox::EvaluateEquation(solver, info.type, "0&&(" + equation + "\n)");
            CHECK(skippedAnd.status == SolveStatus::Success && skippedAnd.texts[tallyvox::uintView] == "+0");
            CHECK(skippedAnd.notes.empty());
            const Evaluation skippedBranch = tallyvox::EvaluateEquation(solver, info.type, "1?1:(" + equation + "\n)");
            CHECK(skippedBranch.status == SolveStatus::Success && skippedBranch.texts[tallyvox::uintView] == "+1");
            CHECK(skippedBranch.notes.empty());
            const Evaluation withSemicolon = tallyvox::EvaluateEquation(solver, info.type, equation + ";");
            CHECK(SameEvaluation(e, withSemicolon) && withSemicolon.notes == e.notes);
            // Notes never change the value: the line in brackets, and as
            // the branch of "?:" that C evaluates, has the same value and
            // texts, and the same notes, as many characters further on as
            // the line moved.
            const Evaluation bracketed = tallyvox::EvaluateEquation(solver, info.type, "(" + equation + "\n)");
            CHECK(SameEvaluation(e, bracketed) && NotesShifted(e, bracketed, 1));
            const Evaluation takenBranch = tallyvox::EvaluateEquation(solver, info.type, "1?(" + equation + "\n):0");
            CHECK(SameEvaluation(e, takenBranch) && NotesShifted(e, takenBranch, 3));
        }
        if (e.status != SolveStatus::SyntaxError && e.status != SolveStatus::TooLong
            && equation.find(';') == std::string::npos
            && 2 * tallyvox::CountCharacters(equation) + 30 <= tallyvox::maxEquationLength)
            CheckCallWrappers(equation, info, e, solver);
        CheckDiagnosis(line, equation, info, e);

        const int family = info.isFloat ? 2 : info.bits == 64 ? 1 : 0;
        Evaluation& firstParse = firstParses[family];
        const bool syntaxError = e.status == SolveStatus::SyntaxError;
        if (!haveParse[family]) {
            firstParse = e;
            haveParse[family] = true;
        } else {
            CHECK(syntaxError == (firstParse.status == SolveStatus::SyntaxError));
            CHECK(!syntaxError || e.remainder == firstParse.remainder);
        }
    }
    return 0;
}

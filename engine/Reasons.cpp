/*
 * Builds the one-line text for a refused line and works out the reason when a literal is to blame.
 * DiagnoseStop goes from the place where a parse stopped back to the start of the literal around
 * it and hands that to DiagnoseLiteral, which tests first for a float literal in an integer type,
 * then for too many bits. The resulting Diagnosis carries name, position and type, from which
 * ReasonText later fills its message. LiteralWidth serves both the size test and the message, so
 * the limit reported is the limit applied.
 */
#include "Reasons.h"

#include "IntegerLiteral.h"
#include "Names.h"
#include "RealLiteral.h"

#include <boost/format.hpp>
#include <boost/spirit/include/classic_core.hpp>

#include <optional>

namespace tallyvox {

namespace {

// Zero takes the plural form, as in "0 arguments".
std::string Plural(unsigned count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "a 32-bit" or "a 64-bit": the literal width of a type.
unsigned LiteralWidth(PrimitiveType type)
{
    const PrimitiveTypeInfo& info = InfoOf(type);
    // Float types count as 64 whatever their own size; an integer type of any width but 64 counts
    // as 32.
    return info.isFloat || info.bits == 64 ? 64 : 32;
}

} // namespace

std::string ReasonText(const Diagnosis& diagnosis)
{
    const std::string typeName(PrimitiveTypeName(diagnosis.type));
    switch (diagnosis.reason) {
    case Reason::None:
        return {};
    case Reason::UnknownName: {
        std::string text = (boost::format("unknown name '%1%'") % diagnosis.name).str();
        const std::vector<std::string> nearest = NearestNames(diagnosis.name);
        // The first name is tested before the last, so a single suggestion gets no " or ". Three
        // names a, b and c give "; did you mean a, b or c?".
        for (std::size_t i = 0; i < nearest.size(); ++i)
            text += (i == 0 ? "; did you mean " : i + 1 == nearest.size() ? " or " : ", ") + nearest[i];
        return text + (nearest.empty() ? "" : "?");
    }
    case Reason::WrongArity:
        return (boost::format("%1% takes %2%, not %3%") % diagnosis.name
            % Plural(diagnosis.expected, "argument", "arguments") % diagnosis.given)
            .str();
    case Reason::NotCalled: {
        // The name is looked up again for its parameter list; "..." stands in when the look-up
        // finds nothing.
        const std::optional<Spelling> spelling = LookUpName(diagnosis.name);
        const std::string parameters = spelling ? std::string(spelling->name->parameters) : "...";
        return (boost::format("%1% is a function: write %1%(%2%)") % diagnosis.name % parameters).str();
    }
    case Reason::FloatName: {
        // An answer has its own type to report, so it is handled before the name table is asked.
        if (diagnosis.answerType)
            return (boost::format("%1% is a float answer (%2%): it has no value in the integer type %3%")
                % diagnosis.name % PrimitiveTypeName(*diagnosis.answerType) % typeName)
                .str();
        const std::optional<Spelling> spelling = LookUpName(diagnosis.name);
        const bool function = spelling && spelling->name->role == NameRole::FloatCall;
        return (boost::format("%1% is a float %2%: it has no value in the integer type %3%") % diagnosis.name
            % (function ? "function" : "macro") % typeName)
            .str();
    }
    case Reason::IntegerFunction:
        return (boost::format("%1% is an integer function: it has no value in the float type %2%")
            % diagnosis.name % typeName)
            .str();
    case Reason::FloatLiteral:
        return (boost::format("%1% is a float literal: it has no value in the integer type %2%") % diagnosis.name
            % typeName)
            .str();
    case Reason::LiteralTooLarge:
        return (boost::format("%1% is too large: literals in %2% have at most %3% bits") % diagnosis.name
            % typeName % LiteralWidth(diagnosis.type))
            .str();
    case Reason::NoAnswer:
        if (diagnosis.expected == 0)
            return (boost::format("no answer yet: %1% is the result of an earlier line") % diagnosis.name).str();
        // With `given` 5 and `expected` 2 this reads "ans5 needs 5 answers; there are 2 so far".
        return (boost::format("%1% needs %2%; there %3% so far") % diagnosis.name
            % Plural(diagnosis.given, "answer", "answers")
            % (diagnosis.expected == 1 ? std::string("is 1") : "are " + std::to_string(diagnosis.expected)))
            .str();
    case Reason::NotATypeName:
        return (boost::format("%1% needs a C type name: %1%(int), %1%(long double), %1%(uint32_t), %1%(char*)")
            % diagnosis.name)
            .str();
    }
    return {};
}

Diagnosis DiagnoseLiteral(char const* line, char const* at, char const* last, PrimitiveType type)
{
    using namespace boost::spirit::classic;
    Diagnosis diagnosis;
    if (at == last || !((*at >= '0' && *at <= '9') || *at == '.'))
        return diagnosis;
    // The whole token: a literal runs on into letters, digits, "_", "." and
    // digit separators.
    char const* end = at;
    while (end != last
        && (literal::IsIdentifierCharacter(*end) || *end == '.'
            || (*end == '\'' && end != at && literal::IsIdentifierCharacter(end[-1]) && end + 1 != last
                && literal::IsIdentifierCharacter(end[1]))))
        ++end;
    // These fields are filled before a reason is known, so a result with Reason::None may still
    // hold a name and position; test the reason, not the name.
    diagnosis.position = static_cast<std::size_t>(at - line);
    diagnosis.name.assign(at, end);
    diagnosis.type = type;
    const PrimitiveTypeInfo& info = InfoOf(type);
    if (!info.isFloat) {
        bool separated = false;
        const std::size_t real = DecimalLiteralLength(at, last, separated);
        // Digits with separators, such as "1'000", go on to the size test below; a point or an
        // exponent, as in "1.5" or "1e5", makes a float literal.
        const bool digitsOnly
            = std::all_of(at, at + real, [](char c) { return (c >= '0' && c <= '9') || c == '\''; });
        if (HexFloatLiteralLength(at, last, separated) != 0 || (real != 0 && !digitsOnly)) {
            diagnosis.reason = Reason::FloatLiteral;
            return diagnosis;
        }
    }
    // An integer literal: its digits in its radix, too many for the width.
    char const* p = at;
    unsigned radix = 10;
    // A prefix counts only with something after it: a bare "0x" stays decimal and is read as "0".
    if (end - at > 2 && at[0] == '0') {
        switch (at[1]) {
        case 'x': case 'X': radix = 16; break;
        case 'b': case 'B': radix = 2; break;
        case 'o': case 'O': radix = 8; break;
        default: break;
        }
        if (radix != 10)
            p += 2;
    }
    if (info.isFloat && radix == 10)
        return diagnosis; // decimal digits are a float literal there, of any size
    char const* digitsEnd = p;
    const std::optional<std::uint64_t> value = literal::ReadDigits<std::uint64_t>(digitsEnd, last, radix, true);
    // Checked before the value, so that text without digits, such as a lone ".", is not reported
    // as too large.
    if (digitsEnd == p)
        return diagnosis;
    // In a 32-bit type 4294967295 passes and 4294967296 is too large, signed or not. A missing
    // value counts as too large for either width.
    const bool tooLarge = !value || (LiteralWidth(type) == 32 && *value > 0xFFFFFFFFu);
    if (tooLarge)
        diagnosis.reason = Reason::LiteralTooLarge;
    return diagnosis;
}

Diagnosis DiagnoseStop(char const* line, char const* stop, char const* last, PrimitiveType type)
{
    // In "3+12.75" with the stop at ".", the walk back ends at "1", since "+" belongs to no
    // literal; the diagnosis then gets position 2 and name "12.75".
    char const* start = stop;
    while (start != line
        && (literal::IsIdentifierCharacter(start[-1]) || start[-1] == '.'
            || (start[-1] == '\'' && start - 1 != line && literal::IsIdentifierCharacter(start[-2])
                && start != last && literal::IsIdentifierCharacter(start[0]))))
        --start;
    // The token that holds the stop starts with the first digit or "." of it.
    while (start != stop && !((*start >= '0' && *start <= '9') || *start == '.'))
        ++start;
    // A digit right after a letter or "_" belongs to a name: for "x1.5" stopped at ".", no literal
    // is diagnosed.
    if (start != stop && start != line && (literal::IsIdentifierCharacter(start[-1])))
        return {};
    return DiagnoseLiteral(line, start, last, type);
}

} // namespace tallyvox

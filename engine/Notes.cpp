/*
 * Words the notes for two cases where C would differ or complain: integer literals with a leading
 * zero, and floating-point exceptions raised by an operator. Both functions change no value; they
 * pass a kind, a position, a length and a text to the scope's Note. The literal path collects the
 * digits once, then reads them in base 8 and base 10 to decide whether a note is due.
 */
#include "NoteRecording.h"

#include "IntegerLiteral.h"

#include <optional>

namespace tallyvox {
namespace notes {

std::string_view TypeName(PrimitiveType type)
{
    return InfoOf(type).name;
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal digits from `p`, with their separators left out; `p` is left after them.
std::string Digits(const char*& p, const char* last)
{
    std::string digits;
    for (; p != last; ++p) {
        if (!digits.empty() && literal::AtDigitSeparator(p, last, 10))
            ++p;
        if (!IsDigit(*p))
            break;
        digits += *p;
    }
    return digits;
}

} // namespace

void NoteOctalLiteral(NameScope& scope, const char* first, const char* last)
{
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (p != last && (*p == '-' || *p == '+'))
        ++p;
    const char* const literal = p;
    // Without a leading zero, C reads the literal as decimal too, so there is nothing to note.
    if (p == last || *p != '0')
        return;
    const std::string digits = Digits(p, last);
    // A float literal's digits ("0755.0", "0755e1") are decimal in C too.
    if (digits.size() < 2 || (p != last && (*p == '.' || *p == 'e' || *p == 'E')))
        return;
    // The span starts at `first` and so covers a sign, while `written` starts after it and keeps
    // any separators.
    const std::size_t at = static_cast<std::size_t>(first - scope.line);
    const std::size_t length = static_cast<std::size_t>(last - first);
    const std::string written(literal, static_cast<std::size_t>(p - literal));
    // For "089" C has no octal value to show, so this case must return before the base 8 reading.
    if (digits.find_first_of("89") != std::string::npos) {
        scope.Note(NoteKind::Octal, at, length, "decimal here; C refuses " + written + ": not an octal digit");
        return;
    }
    // All zeros, as in "000", mean zero in either base.
    const std::size_t significant = digits.find_first_not_of('0');
    if (significant == std::string::npos)
        return;
    const std::string octalDigits = digits.substr(significant);
    const char* q = octalDigits.data();
    const std::optional<std::uint64_t> octal = literal::ReadDigits<std::uint64_t>(q, q + octalDigits.size(), 8);
    const char* r = octalDigits.data();
    const std::optional<std::uint64_t> decimal = literal::ReadDigits<std::uint64_t>(r, r + octalDigits.size(), 10);
    // "07" is 7 both ways and gets no note; "-0755" goes on, giving "C reads octal -493; write
    // -0o755".
    if (octal && decimal && *octal == *decimal)
        return;
    const std::string sign = negative ? "-" : "";
    std::string text = "decimal here; C reads octal ";
    text += octal ? sign + std::to_string(*octal) : std::string("a number too large for any type");
    text += "; write " + sign + "0o" + octalDigits;
    scope.Note(NoteKind::Octal, at, length, std::move(text));
}

void NoteFloatExceptions(NameScope& scope, std::size_t at, std::string_view op, unsigned raised, bool isDouble,
    std::string_view invalidWhat)
{
    const std::string where = " at `" + std::string(op) + "`";
    const std::string type = isDouble ? "double" : "float";
    // `raised` is a bit mask, so the tests are independent and one operator can get several notes.
    if (raised & invalidException)
        scope.Note(NoteKind::Invalid, at, op.size(),
            "floating-point invalid" + where + (invalidWhat.empty() ? std::string() : ": " + std::string(invalidWhat)));
    if (raised & divideByZeroException)
        scope.Note(NoteKind::DivideByZero, at, op.size(), "floating-point divide-by-zero" + where);
    if (raised & overflowException)
        scope.Note(NoteKind::Overflow, at, op.size(), "floating-point overflow" + where + ": too large for " + type);
    if (raised & underflowException)
        scope.Note(NoteKind::Underflow, at, op.size(),
            "floating-point underflow" + where + ": tiny and inexact in " + type);
}

} // namespace notes
} // namespace tallyvox

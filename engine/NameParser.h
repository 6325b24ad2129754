// The names of a line in the grammars: a macro, ans, sizeof(type) or a
// function call, looked up in the name table (Names.h) and valued in the
// slot type T. A name that the table does not know, or that has no value in
// T, does not match; the first such refusal of a parse is kept in the name
// scope with its reason.
#ifndef TALLYVOX_ENGINE_NAMEPARSER_H
#define TALLYVOX_ENGINE_NAMEPARSER_H

#include "Arithmetic.h"
#include "FloatArithmetic.h"
#include "FloatFunctions.h"
#include "IntegerFunctions.h"
#include "IntegerLiteral.h"
#include "NameScope.h"
#include "Names.h"
#include "NoteRecording.h"

#include <boost/spirit/include/classic_core.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tallyvox {

namespace names {

constexpr bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A macro's value in T, as C converts it; nothing for a float value in an
// integer type.
template <typename T>
std::optional<T> ConstantIn(const ConstantValue& value)
{
    if constexpr (std::is_floating_point<T>::value) {
        switch (value.kind) {
        case ConstantValue::Signed:
            return static_cast<T>(static_cast<long long>(value.bits));
        case ConstantValue::Unsigned:
            return static_cast<T>(value.bits);
        case ConstantValue::Floating:
            if constexpr (std::is_same<T, float>::value)
                return DoubleToFloat(value.floating);
            else
                return value.floating;
        }
        return std::nullopt;
    } else {
        if (value.kind == ConstantValue::Floating)
            return std::nullopt;
        return Store<T>(value.bits);
    }
}

// An answer's value in T, as C converts a value of the answer's type;
// nothing for a float answer in an integer type.
template <typename T>
std::optional<T> AnswerIn(const Answer& answer)
{
    const PrimitiveTypeInfo& info = InfoOf(answer.type);
    if (info.isFloat) {
        double value;
        if (info.bits == 32) {
            const std::uint32_t pattern = static_cast<std::uint32_t>(answer.bits);
            float single;
            std::memcpy(&single, &pattern, sizeof single);
            value = single;
        } else {
            std::memcpy(&value, &answer.bits, sizeof value);
        }
        return ConstantIn<T>(ConstantValue{ConstantValue::Floating, 0, value});
    }
    const std::uint64_t bits = integer_functions::Extend(answer.bits, info.bits, info.isSigned);
    return ConstantIn<T>(ConstantValue{info.isSigned ? ConstantValue::Signed : ConstantValue::Unsigned, bits, 0});
}

} // namespace names

// ArgumentRuleT is the grammar's rule of a whole expression: each argument
// of a call is one.
template <typename T, typename ArgumentRuleT>
struct NameParser : public boost::spirit::classic::parser<NameParser<T, ArgumentRuleT>> {
    typedef NameParser<T, ArgumentRuleT> self_t;
    static constexpr PrimitiveType type = PrimitiveTypeOfValue<T>();

    NameParser(ArgumentRuleT const& argument, NameScope* const& scope) : m_argument(&argument), m_scope(&scope) {}

    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::match_result<ScannerT, T>::type type;
    };

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        typedef typename ScannerT::iterator_t iterator_t;
        // Asking for the end lets the scanner's skipper pass the blanks in front.
        if (scan.at_end() || !names::IsNameStart(*scan.first))
            return scan.no_match();
        const iterator_t start = scan.first;
        iterator_t end = start;
        while (end != scan.last && literal::IsIdentifierCharacter(*end))
            ++end;
        const std::string_view spelling(&*start, static_cast<std::size_t>(end - start));
        NameScope& scope = **m_scope;
        auto refuse = [&](Diagnosis refusal) {
            refusal.position = static_cast<std::size_t>(&*start - scope.line);
            refusal.name = std::string(spelling);
            refusal.type = type;
            scope.Refuse(std::move(refusal));
            scan.first = start;
            return scan.no_match();
        };
        const std::optional<Spelling> found = LookUpName(spelling);
        if (!found)
            return refuse(Diagnosis(Reason::UnknownName));
        const Name& name = *found->name;
        if (!name.AppliesTo(type))
            return refuse(Diagnosis(InfoOf(type).isFloat ? Reason::IntegerFunction : Reason::FloatName));
        scan.first = end;
        std::optional<T> value;
        std::array<T, 3> arguments{};
        switch (name.role) {
        case NameRole::Constant:
            value = names::ConstantIn<T>(name.value);
            break;
        case NameRole::Answer: {
            if (name.answer >= scope.answers.size()) {
                Diagnosis refusal(Reason::NoAnswer);
                refusal.expected = static_cast<unsigned>(scope.answers.size());
                refusal.given = name.answer + 1u;
                return refuse(refusal);
            }
            const Answer& answer = scope.answers[name.answer];
            value = names::AnswerIn<T>(answer);
            if (!value) {
                Diagnosis refusal(Reason::FloatName);
                refusal.answerType = answer.type;
                return refuse(refusal);
            }
            break;
        }
        case NameRole::Sizeof: {
            const std::optional<unsigned> size = TypeName(scan);
            if (!size)
                return refuse(Diagnosis(Reason::NotATypeName));
            value = names::ConstantIn<T>(ConstantValue{ConstantValue::Unsigned, *size, 0});
            break;
        }
        case NameRole::IntegerCall:
        case NameRole::FloatCall: {
            if (scan.at_end() || *scan.first != '(')
                return refuse(Diagnosis(Reason::NotCalled));
            ++scan.first;
            unsigned count = 0;
            if (!scan.at_end() && *scan.first == ')') {
                ++scan.first;
            } else {
                for (;;) {
                    const auto argument = m_argument->parse(scan);
                    // An argument that does not parse is the line's syntax error.
                    if (!argument || scan.at_end() || (*scan.first != ',' && *scan.first != ')')) {
                        scan.first = start;
                        return scan.no_match();
                    }
                    if (count < arguments.size())
                        arguments[count] = argument.value();
                    ++count;
                    if (*scan.first++ == ')')
                        break;
                }
            }
            if (count != name.arity) {
                Diagnosis refusal(Reason::WrongArity);
                refusal.expected = name.arity;
                refusal.given = count;
                return refuse(refusal);
            }
            value = Call(name, found->inFloat, arguments);
            break;
        }
        }
        if (!value) {
            scan.first = start;
            return scan.no_match();
        }
        if (scope.Evaluated())
            NoteName(scope, name, found->inFloat, static_cast<std::size_t>(&*start - scope.line), spelling, arguments,
                *value);
        return scan.create_match(static_cast<std::size_t>(scan.first - start), *value, start, scan.first);
    }

private:
    // Where C would not give the value of the name at `at` (NoteRecording.h):
    // an integer value that does not fit T, an argument C does not allow, the
    // floating-point exceptions of a float function.
    static void NoteName(NameScope& scope, const Name& name, bool inFloat, std::size_t at, std::string_view spelling,
        const std::array<T, 3>& arguments, T value)
    {
        if constexpr (std::is_floating_point<T>::value) {
            if constexpr (std::is_same<T, float>::value) {
                // A double answer is converted to float, as C converts a double variable.
                if (name.role == NameRole::Answer && InfoOf(scope.answers[name.answer].type).bits == 64) {
                    double answer;
                    std::memcpy(&answer, &scope.answers[name.answer].bits, sizeof answer);
                    const unsigned raised = NarrowingExceptions(answer);
                    if (raised != 0)
                        notes::NoteFloatExceptions(scope, at, spelling, raised, false, "");
                    return;
                }
            }
            if (name.role != NameRole::FloatCall)
                return;
            unsigned raised = 0;
            if constexpr (std::is_same<T, double>::value) {
                if (inFloat) {
                    // The f spelling's arguments are converted to float first.
                    FloatArguments<float> narrowed{};
                    for (unsigned i = 0; i < name.arity && i < narrowed.size(); ++i) {
                        narrowed[i] = DoubleToFloat(arguments[i]);
                        raised |= NarrowingExceptions(arguments[i]);
                    }
                    raised |= FloatFunctionExceptions<float>(name.floatFunction, narrowed, DoubleToFloat(value));
                    notes::NoteFloatExceptions(scope, at, spelling, raised, false, "outside its domain");
                    return;
                }
            }
            raised = FloatFunctionExceptions<T>(name.floatFunction, arguments, value);
            if (raised != 0)
                notes::NoteFloatExceptions(scope, at, spelling, raised, std::is_same<T, double>::value,
                    "outside its domain");
        } else {
            using N = notes::IntNotes<T>;
            switch (name.role) {
            case NameRole::Constant:
            case NameRole::Answer: {
                std::uint64_t bits = 0;
                bool isSigned = false;
                if (name.role == NameRole::Constant) {
                    bits = name.value.bits;
                    isSigned = name.value.kind == ConstantValue::Signed;
                } else {
                    const Answer& answer = scope.answers[name.answer];
                    const PrimitiveTypeInfo& info = InfoOf(answer.type);
                    bits = integer_functions::Extend(answer.bits, info.bits, info.isSigned);
                    isSigned = info.isSigned;
                }
                const bool negative = isSigned && (bits >> 63) != 0;
                N::Conversion(scope, at, spelling.size(), spelling, negative, negative ? 0 - bits : bits, true, value);
                break;
            }
            case NameRole::IntegerCall: {
                const integer_functions::Argument x = integer_functions::Convert(arguments[0], name.parameter);
                const std::string what = std::string(spelling) + "(" + notes::Decimal(arguments[0]) + ")";
                // An argument out of the range of a signed parameter (abs's
                // int) is converted as implementation-defined.
                // (A u64 value from 2^63 up has the pattern of a negative one
                // and fits no signed parameter.)
                const std::uint64_t argument = integer_functions::Value64(arguments[0]);
                if (name.parameter.width != 0 && name.parameter.isSigned
                    && (integer_functions::Extend(x.bits, x.width, true) != argument
                        || (!std::is_signed<T>::value && (argument >> 63) != 0))) {
                    scope.Note(NoteKind::ImplementationDefined, at, spelling.size(),
                        notes::Decimal(arguments[0]) + " does not fit the parameter of " + std::string(spelling)
                            + ", taken as " + std::to_string(static_cast<long long>(
                                integer_functions::Extend(x.bits, x.width, true)))
                            + "; implementation-defined in C");
                }
                // The argument as converted: abs of the minimum it became is
                // undefined all the same.
                if (name.integerFunction == IntegerFunction::Abs
                    && x.bits == (std::uint64_t(1) << (x.width - 1))) {
                    scope.Note(NoteKind::Undefined, at, spelling.size(),
                        "undefined in C: " + what + ", the minimum of its type has no absolute value; shown as "
                            + notes::Decimal(value));
                } else if ((name.integerFunction == IntegerFunction::LeadingZeros
                               || name.integerFunction == IntegerFunction::TrailingZeros)
                    && x.bits == 0 && spelling.substr(0, 10) == "__builtin_") {
                    scope.Note(NoteKind::Undefined, at, spelling.size(),
                        "undefined in C: " + what + ", 0 is not a valid argument; shown as " + notes::Decimal(value));
                } else {
                    // The value C's function returns, taken in T.
                    CallResult result;
                    CallIntegerFunction<T>(name.integerFunction, name.parameter, arguments, &result);
                    const bool negative = result.isSigned && (result.bits >> 63) != 0;
                    N::Conversion(scope, at, spelling.size(), what, negative, negative ? 0 - result.bits : result.bits,
                        true, value);
                }
                break;
            }
            default:
                break;
            }
        }
    }

    // The exceptions of a double's conversion to float: overflow to an
    // infinity, or a tiny result that is inexact.
    static unsigned NarrowingExceptions(double value)
    {
        const float narrowed = DoubleToFloat(value);
        if (std::isinf(narrowed) && std::isfinite(value))
            return overflowException;
        if (std::fabs(narrowed) < std::numeric_limits<float>::min() && static_cast<double>(narrowed) != value
            && !std::isnan(value))
            return underflowException;
        return 0;
    }

    static T Call(const Name& name, bool inFloat, const std::array<T, 3>& arguments)
    {
        if constexpr (std::is_floating_point<T>::value) {
            if constexpr (std::is_same<T, double>::value) {
                if (inFloat) {
                    const FloatArguments<float> narrowed{DoubleToFloat(arguments[0]), DoubleToFloat(arguments[1]),
                        DoubleToFloat(arguments[2])};
                    return ComputeFloatFunction<float>(name.floatFunction, narrowed);
                }
            }
            return ComputeFloatFunction<T>(name.floatFunction, arguments);
        } else {
            return CallIntegerFunction<T>(name.integerFunction, name.parameter, arguments);
        }
    }

    // The "(type name)" of sizeof: its size, with the scanner after ")";
    // nothing when it names no C type.
    template <typename ScannerT>
    static std::optional<unsigned> TypeName(ScannerT const& scan)
    {
        if (scan.at_end() || *scan.first != '(')
            return std::nullopt;
        ++scan.first;
        std::vector<std::string> words;
        unsigned pointers = 0;
        for (;;) {
            if (scan.at_end())
                return std::nullopt;
            const char c = *scan.first;
            if (c == ')') {
                ++scan.first;
                break;
            }
            if (c == '*') {
                ++pointers;
                ++scan.first;
            } else if (names::IsNameStart(c) && pointers == 0) {
                std::string word;
                while (scan.first != scan.last && literal::IsIdentifierCharacter(*scan.first)) {
                    word += *scan.first;
                    ++scan.first;
                }
                words.push_back(std::move(word));
            } else {
                return std::nullopt;
            }
        }
        return SizeOfTypeName(words, pointers);
    }

    ArgumentRuleT const* m_argument;
    NameScope* const* m_scope;
};

// A primary that never matches: reached where no literal, parenthesis or
// name was read, it keeps why a literal there is refused (one too large for
// the type's literal width; in an integer type a float literal).
struct RefusedLiteralParser : public boost::spirit::classic::parser<RefusedLiteralParser> {
    typedef RefusedLiteralParser self_t;

    RefusedLiteralParser(NameScope* const& scope, PrimitiveType type) : m_scope(&scope), m_type(type) {}

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        if (scan.at_end())
            return scan.no_match();
        const char c = *scan.first;
        if ((c >= '0' && c <= '9') || c == '.') {
            NameScope& scope = **m_scope;
            Diagnosis diagnosis = DiagnoseLiteral(scope.line, &*scan.first, &*scan.last, m_type);
            if (diagnosis)
                scope.Refuse(std::move(diagnosis));
        }
        return scan.no_match();
    }

private:
    NameScope* const* m_scope;
    PrimitiveType m_type;
};

// The alternatives of a primary after its literals, chosen by the next
// character: the bracketed expression at "(", else `other` (a name, a
// refused literal). Chosen by one character, a bracket tries no parser more
// than before names, and a bracket that does not close leaves the scanner
// where it gave up, which is where the line stops ("~(1+" at "+"): as
// alternatives after the bracket, the name parsers would put it back.
template <typename BracketT, typename OtherT>
struct BracketOrParser : public boost::spirit::classic::parser<BracketOrParser<BracketT, OtherT>> {
    typedef BracketOrParser<BracketT, OtherT> self_t;

    BracketOrParser(BracketT const& bracket, OtherT const& other) : m_bracket(bracket), m_other(other) {}

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        // Asking for the end lets the scanner's skipper pass the blanks in front.
        if (scan.at_end())
            return scan.no_match();
        const typename ScannerT::iterator_t start = scan.first;
        const char c = *scan.first;
        // Only a name or a literal's digits may start what the others read:
        // at an operator (the "=" after a "<" that began "<=") nothing is tried.
        if (c != '(' && !names::IsNameStart(c) && !(c >= '0' && c <= '9') && c != '.')
            return scan.no_match();
        const bool hit = c == '(' ? bool(m_bracket.parse(scan)) : bool(m_other.parse(scan));
        if (!hit)
            return scan.no_match();
        return scan.create_match(static_cast<std::size_t>(scan.first - start), boost::spirit::classic::nil_t(),
            start, scan.first);
    }

private:
    typename BracketT::embed_t m_bracket;
    typename OtherT::embed_t m_other;
};

template <typename BracketT, typename OtherT>
BracketOrParser<BracketT, OtherT> BracketOr(BracketT const& bracket, OtherT const& other)
{
    return BracketOrParser<BracketT, OtherT>(bracket, other);
}

} // namespace tallyvox

#endif

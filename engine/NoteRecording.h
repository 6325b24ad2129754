// How the grammars record notes (Notes.h) while they evaluate: which
// operator an action belongs to, and the checks of each operation, literal
// and name against what C does with it. A check never changes a value; it
// only looks at the operands and keeps a note in the parse's NameScope.
#ifndef TALLYVOX_ENGINE_NOTERECORDING_H
#define TALLYVOX_ENGINE_NOTERECORDING_H

#include "Arithmetic.h"
#include "FloatArithmetic.h"
#include "NameScope.h"

#include <boost/spirit/include/classic_core.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <xmmintrin.h>

namespace tallyvox {

// An operator and its right operand, as `op >> operand[action]` reads them:
// while the operand is parsed, and its action computes the operation, the
// operator's position is the innermost of the scope's operators. Nesting
// follows the parse's own recursion, and an operand that fails takes its
// position off again, so a backtracking parse leaves nothing behind. An
// operator that does not match costs what it did before.
template <typename OperatorT, typename OperandT>
struct OperatorAtParser : public boost::spirit::classic::parser<OperatorAtParser<OperatorT, OperandT>> {
    typedef OperatorAtParser<OperatorT, OperandT> self_t;
    OperatorAtParser(OperatorT const& op, OperandT const& operand, NameScope* const& scope)
        : m_operator(op), m_operand(operand), m_scope(&scope)
    {
    }
    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        typedef typename boost::spirit::classic::parser_result<self_t, ScannerT>::type result_t;
        result_t op = m_operator.parse(scan);
        if (!op)
            return scan.no_match();
        // An operator is one token, without blanks: it ends where the scanner is.
        NameScope& scope = **m_scope;
        scope.operators.push_back(static_cast<std::size_t>(&*scan.first - scope.line) - op.length());
        result_t operand = m_operand.parse(scan);
        scope.operators.pop_back();
        if (!operand)
            return scan.no_match();
        scan.concat_match(op, operand);
        return op;
    }

private:
    typename OperatorT::embed_t m_operator;
    typename OperandT::embed_t m_operand;
    NameScope* const* m_scope;
};

// Notes on a literal, checked once it matched (`subject` reads it, with its
// action): through `check(scope, first, last, value)`, of its text and the
// value the literal parser read.
template <typename SubjectT, typename CheckT>
struct LiteralNotesParser : public boost::spirit::classic::parser<LiteralNotesParser<SubjectT, CheckT>> {
    typedef LiteralNotesParser<SubjectT, CheckT> self_t;
    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::parser_result<SubjectT, ScannerT>::type type;
    };
    LiteralNotesParser(SubjectT const& subject, NameScope* const& scope, CheckT check)
        : m_subject(subject), m_scope(&scope), m_check(check)
    {
    }
    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        auto hit = m_subject.parse(scan);
        if (!hit)
            return hit;
        // A literal is one token, without blanks: it ends where the scanner is.
        NameScope& scope = **m_scope;
        if (scope.Evaluated()) {
            const char* const last = &*scan.first;
            m_check(scope, last - hit.length(), last, hit.value());
        }
        return hit;
    }

private:
    typename SubjectT::embed_t m_subject;
    NameScope* const* m_scope;
    CheckT m_check;
};

namespace notes {

// A note on a decimal integer literal with a leading zero, which C reads as
// octal ("0755") or refuses ("08"); nothing for any other literal, nor for a
// decimal float literal ("0755.0", "0755e1"). `first` may hold a sign.
void NoteOctalLiteral(NameScope& scope, const char* first, const char* last);

// The same, asking first whether the literal starts with a zero and another
// digit, which few do.
inline void NoteOctal(NameScope& scope, const char* first, const char* last)
{
    const char* p = first;
    if (p != last && (*p == '-' || *p == '+'))
        ++p;
    if (p == last || *p != '0' || ++p == last)
        return;
    if ((*p >= '0' && *p <= '9') || *p == '\'')
        NoteOctalLiteral(scope, first, last);
}

// The check of a float grammar's literal: only its digits can matter.
struct FloatLiteralNotes {
    template <typename F>
    void operator()(NameScope& scope, const char* first, const char* last, F) const
    {
        NoteOctal(scope, first, last);
    }
};

// The C name of the type an integer type's arithmetic is done in.
template <typename T>
constexpr std::string_view PromotedName()
{
    using P = typename IntTraits<T>::Promoted;
    if constexpr (std::is_same<P, int>::value)
        return "int";
    else if constexpr (std::is_same<P, unsigned int>::value)
        return "unsigned int";
    else if constexpr (std::is_signed<P>::value)
        return "long long";
    else
        return "unsigned long long";
}

std::string_view TypeName(PrimitiveType type);

template <typename T>
std::string Decimal(T value)
{
    return std::to_string(Promote(value));
}

// The checks of the integer operations of T, each on C's promoted operands.
template <typename T>
struct IntNotes {
    using Traits = IntTraits<T>;
    using P = typename Traits::Promoted;
    using Word = typename Traits::Word;
    static constexpr bool narrow = Traits::width < 32;
    static constexpr bool promotedSigned = std::is_signed<P>::value;
    static constexpr unsigned promotedWidth = Traits::wordWidth;
    static constexpr PrimitiveType type = PrimitiveTypeOfValue<T>();

    static std::string Quoted(std::string_view op) { return "`" + std::string(op) + "`"; }

    static bool Fits(P value) { return Promote(Store<T>(static_cast<Word>(value))) == value; }

    // A result of the promoted type converted back to an 8- or 16-bit T.
    static void Narrowing(NameScope& scope, std::size_t at, std::string_view op, P result)
    {
        if constexpr (narrow) {
            if (Fits(result))
                return;
            const std::string converted = std::string(", converted back to ") + std::string(TypeName(type));
            if constexpr (Traits::isSigned)
                scope.Note(NoteKind::ImplementationDefined, at, op.size(),
                    "wrapped at " + Quoted(op) + "; implementation-defined in C: computed in int" + converted);
            else
                scope.Note(NoteKind::Wrapped, at, op.size(), "wrapped at " + Quoted(op) + " (computed in int" + converted + ")");
        } else {
            (void)scope, (void)at, (void)op, (void)result;
        }
    }

    // "+", "-", "*" and the prefix "++", "--" (`sign` of +1 or -1 for those).
    static void Arithmetic(NameScope& scope, std::size_t at, std::string_view op, char which, T a, T b)
    {
        P result;
        bool overflow = false;
        switch (which) {
        case '+': overflow = __builtin_add_overflow(Promote(a), Promote(b), &result); break;
        case '-': overflow = __builtin_sub_overflow(Promote(a), Promote(b), &result); break;
        default: overflow = __builtin_mul_overflow(Promote(a), Promote(b), &result); break;
        }
        if (!overflow) {
            Narrowing(scope, at, op, result);
            return;
        }
        if constexpr (!promotedSigned) {
            scope.Note(NoteKind::Wrapped, at, op.size(), "wrapped at " + Quoted(op));
        } else if constexpr (narrow) {
            const char* what = which == '*' ? "the product" : which == '+' ? "the sum" : "the difference";
            scope.Note(NoteKind::Undefined, at, op.size(),
                std::string("undefined in C: ") + what + " at " + Quoted(op)
                    + " overflows int (both operands are promoted to int); shown wrapped");
        } else {
            scope.Note(NoteKind::Undefined, at, op.size(),
                "undefined in C: signed overflow at " + Quoted(op) + "; shown wrapped");
        }
    }

    static void Negation(NameScope& scope, std::size_t at, T b)
    {
        if constexpr (Traits::isSigned) {
            const P x = Promote(b);
            if (x == std::numeric_limits<P>::min()) {
                scope.Note(NoteKind::Undefined, at, 1,
                    "undefined in C: signed overflow at `-` (the minimum of " + std::string(PromotedName<T>())
                        + " negated); shown wrapped");
                return;
            }
            Narrowing(scope, at, "-", static_cast<P>(-x));
        } else {
            (void)scope, (void)at, (void)b;
        }
    }

    static void Division(NameScope& scope, std::size_t at, bool remainder, T a, T b)
    {
        if constexpr (promotedSigned) {
            const P x = Promote(a);
            const P y = Promote(b);
            if (y == 0)
                return;
            const std::string_view op = remainder ? "%" : "/";
            if (x == std::numeric_limits<P>::min() && y == -1) {
                scope.Note(NoteKind::Undefined, at, 1,
                    "undefined in C: overflow at " + Quoted(op) + " (the minimum of " + std::string(PromotedName<T>())
                        + " divided by -1); " + (remainder ? "shown as 0" : "shown wrapped"));
                return;
            }
            if (!remainder)
                Narrowing(scope, at, op, static_cast<P>(x / y));
        } else {
            (void)scope, (void)at, (void)remainder, (void)a, (void)b;
        }
    }

    static void Shift(NameScope& scope, std::size_t at, bool left, T a, T b)
    {
        const std::string_view op = left ? "<<" : ">>";
        const P count = Promote(b);
        const std::string width = std::to_string(promotedWidth);
        if (promotedSigned && count < P(0)) {
            scope.Note(NoteKind::Undefined, at, 2,
                "undefined in C: shift count " + Decimal(b) + " at " + Quoted(op) + " is negative; taken modulo " + width);
            return;
        }
        if (static_cast<Word>(count) >= promotedWidth) {
            scope.Note(NoteKind::Undefined, at, 2,
                "undefined in C: shift count " + Decimal(b) + " at " + Quoted(op) + " is not less than the width "
                    + width + " of " + std::string(PromotedName<T>()) + "; taken modulo " + width);
            return;
        }
        if (!left)
            return;
        const unsigned n = static_cast<unsigned>(count);
        const P x = Promote(a);
        if constexpr (promotedSigned) {
            if (x < 0) {
                scope.Note(NoteKind::Undefined, at, 2,
                    "undefined in C: left shift of the negative value " + Decimal(a) + " at `<<`; shown wrapped");
                return;
            }
            if (n > 0 && (x >> (promotedWidth - 1 - n)) != 0) {
                scope.Note(NoteKind::Undefined, at, 2,
                    "undefined in C: the result of `<<` does not fit " + std::string(PromotedName<T>()) + "; shown wrapped");
                return;
            }
            Narrowing(scope, at, op, static_cast<P>(x << n));
        } else {
            if (n > 0 && (x >> (promotedWidth - n)) != 0)
                scope.Note(NoteKind::Wrapped, at, 2, "wrapped at `<<`: set bits shifted out");
        }
    }

    // Whether a value of another C type (a literal's, a macro's, an
    // answer's), `negative` or not, of `magnitude`, is within T's range.
    static bool Fits(bool negative, std::uint64_t magnitude)
    {
        if constexpr (Traits::isSigned) {
            constexpr std::uint64_t max = static_cast<std::uint64_t>(std::numeric_limits<typename Traits::Signed>::max());
            return negative ? magnitude <= max + 1 : magnitude <= max;
        } else {
            // A negative value (a macro's, an answer's, a call's) is outside
            // an unsigned type's range whatever its magnitude; a literal's
            // sign comes here as not negative, as it negates the literal.
            return (!negative || magnitude == 0) && magnitude <= std::numeric_limits<typename Traits::Unsigned>::max();
        }
    }

    // Such a value taken in T: `spelling` is how the line names it, `taken`
    // the value shown.
    static void Conversion(NameScope& scope, std::size_t at, std::size_t length, std::string_view spelling,
        bool negative, std::uint64_t magnitude, bool named, T taken)
    {
        if (!Fits(negative, magnitude))
            NoteConversion(scope, at, length, spelling, negative, magnitude, named, taken);
    }

    [[gnu::noinline]] static void NoteConversion(NameScope& scope, std::size_t at, std::size_t length,
        std::string_view spelling, bool negative, std::uint64_t magnitude, bool named, T taken)
    {
        std::string text(spelling);
        if (named)
            text += std::string(" (") + (negative ? "-" : "") + std::to_string(magnitude) + ")";
        text += " does not fit " + std::string(TypeName(type)) + ", taken as " + Decimal(taken);
        if constexpr (Traits::isSigned)
            scope.Note(NoteKind::ImplementationDefined, at, length, text + "; implementation-defined in C");
        else
            scope.Note(NoteKind::Wrapped, at, length, text);
    }

    // An integer literal, of which the literal parser read `value`: its
    // digits' number, negated modulo its width where a sign touches it.
    template <typename LiteralWord>
    static void Literal(NameScope& scope, const char* first, const char* last, LiteralWord value)
    {
        // A character constant is a char's value, which fits every type as C programs use it.
        if (*first == '\'')
            return;
        NoteOctal(scope, first, last);
        const bool signedLiteral = *first == '-';
        const std::uint64_t magnitude = signedLiteral ? LiteralWord(LiteralWord(0) - value) : value;
        // A sign that touches a literal in an unsigned type negates it, as
        // masks are written ("-1"): only its digits must fit.
        const bool negative = signedLiteral && Traits::isSigned;
        Conversion(scope, static_cast<std::size_t>(first - scope.line), static_cast<std::size_t>(last - first),
            std::string_view(first, static_cast<std::size_t>(last - first)), negative, magnitude, false,
            Store<T>(value));
    }
};

// The operators of the integer grammar whose operands C may not allow.
enum class IntOperator { Add, Subtract, Multiply, Divide, Remainder, ShiftLeft, ShiftRight };

// The checks of T's binary operator Op, at the innermost operator's position.
template <typename T, IntOperator Op>
void NoteIntOperation(NameScope& scope, T a, T b)
{
    const std::size_t at = scope.operators.back();
    using N = IntNotes<T>;
    switch (Op) {
    case IntOperator::Add: N::Arithmetic(scope, at, "+", '+', a, b); break;
    case IntOperator::Subtract: N::Arithmetic(scope, at, "-", '-', a, b); break;
    case IntOperator::Multiply: N::Arithmetic(scope, at, "*", '*', a, b); break;
    case IntOperator::Divide: N::Division(scope, at, false, a, b); break;
    case IntOperator::Remainder: N::Division(scope, at, true, a, b); break;
    case IntOperator::ShiftLeft: N::Shift(scope, at, true, a, b); break;
    case IntOperator::ShiftRight: N::Shift(scope, at, false, a, b); break;
    }
}

// The exceptions that one operation, `op(a, b)` in F, raises on this
// machine: the status flags are cleared in front of it and read after it,
// then put back. The empty statements in between keep the operation where
// it is: its operands come out of the first, its result goes into the
// second, and the compiler keeps both in their order with the flags'
// instructions.
template <typename F, typename Op>
F Raising(F a, F b, Op op, unsigned& raised)
{
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved & ~0x3Fu);
    asm volatile("" : "+x"(a), "+x"(b));
    F result = op(a, b);
    asm volatile("" : "+x"(result));
    raised = _mm_getcsr() & (invalidException | divideByZeroException | overflowException | underflowException);
    _mm_setcsr(saved);
    // Of two NaN operands the first one's, quieted, as x86-64's instruction
    // gives it with the left operand first, and as the math functions pass
    // NaNs through: whichever order the compiler chose.
    if (std::isnan(a) && std::isnan(result)) {
        using Bits = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
        constexpr Bits quiet = Bits(1) << (std::numeric_limits<F>::digits - 2);
        Bits bits;
        std::memcpy(&bits, &a, sizeof bits);
        bits |= quiet;
        std::memcpy(&result, &bits, sizeof bits);
    }
    return result;
}

// The notes of the exceptions `raised` at the operator or function `op`:
// `invalidWhat` says which invalid operation it was ("0/0").
void NoteFloatExceptions(NameScope& scope, std::size_t at, std::string_view op, unsigned raised, bool isDouble,
    std::string_view invalidWhat);

} // namespace notes

// Phoenix actions that compute an integer operation as the plain ones do and
// note it where C would not give that value.
template <typename T, T (*Op)(T, T), notes::IntOperator Check>
struct NotedAction {
    NameScope* const* scope;
    template <typename Arg1, typename Arg2>
    struct result {
        typedef T type;
    };
    T operator()(T a, T b) const
    {
        NameScope& s = **scope;
        if (s.Evaluated())
            notes::NoteIntOperation<T, Check>(s, a, b);
        return Op(a, b);
    }
};

// The same for the division and remainder, which raise the division flag;
// inside an operand that is not evaluated they are not computed at all.
template <typename T, T (*Op)(T, T, bool&), notes::IntOperator Check>
struct NotedFlaggingAction {
    bool* flag;
    NameScope* const* scope;
    template <typename Arg1, typename Arg2>
    struct result {
        typedef T type;
    };
    T operator()(T a, T b) const
    {
        NameScope& s = **scope;
        if (!s.Evaluated())
            return T(0);
        notes::NoteIntOperation<T, Check>(s, a, b);
        return Op(a, b, *flag);
    }
};

// The prefix operators "-", "++" and "--" of an integer type.
enum class IntPrefix { Negate, Increment, Decrement };
template <typename T, T (*Op)(T), IntPrefix Check>
struct NotedPrefixAction {
    NameScope* const* scope;
    template <typename Arg>
    struct result {
        typedef T type;
    };
    T operator()(T b) const
    {
        NameScope& s = **scope;
        if (s.Evaluated()) {
            const std::size_t at = s.operators.back();
            using N = notes::IntNotes<T>;
            switch (Check) {
            case IntPrefix::Negate: N::Negation(s, at, b); break;
            case IntPrefix::Increment: N::Arithmetic(s, at, "++", '+', b, T(1)); break;
            case IntPrefix::Decrement: N::Arithmetic(s, at, "--", '-', b, T(1)); break;
            }
        }
        return Op(b);
    }
};

// A float operation with the exceptions it raises noted at its operator.
enum class FloatOperator { Add, Subtract, Multiply, Divide, Increment, Decrement, Compare };
template <typename F, F (*Op)(F, F), FloatOperator Check>
struct NotedFloatAction {
    NameScope* const* scope;
    template <typename Arg1, typename Arg2>
    struct result {
        typedef F type;
    };
    static constexpr std::string_view Spelling()
    {
        switch (Check) {
        case FloatOperator::Add: return "+";
        case FloatOperator::Subtract: return "-";
        case FloatOperator::Multiply: return "*";
        case FloatOperator::Divide: return "/";
        case FloatOperator::Increment: return "++";
        case FloatOperator::Decrement: return "--";
        case FloatOperator::Compare: break;
        }
        return "";
    }
    F operator()(F a, F b) const
    {
        NameScope& s = **scope;
        if (!s.Evaluated())
            return Op(a, b);
        const std::size_t at = s.operators.back();
        if constexpr (Check == FloatOperator::Compare) {
            // C's "<", "<=", ">" and ">=" are signalling comparisons.
            if (std::isnan(a) || std::isnan(b)) {
                const char* line = s.line + at;
                const std::string_view op(line, line[1] == '=' ? 2 : 1);
                notes::NoteFloatExceptions(s, at, op, invalidException, std::is_same<F, double>::value,
                    "a comparison with a NaN");
            }
            return Op(a, b);
        } else {
            unsigned raised = 0;
            const F result = notes::Raising(a, b, Op, raised);
            if (raised != 0) {
                std::string_view what;
                if (raised & invalidException) {
                    if (Check == FloatOperator::Divide)
                        what = std::isinf(a) ? "inf/inf" : "0/0";
                    else if (Check == FloatOperator::Multiply)
                        what = "0*inf";
                    else if (Check == FloatOperator::Add || Check == FloatOperator::Subtract)
                        what = "inf-inf";
                    else
                        what = "a signalling NaN";
                }
                notes::NoteFloatExceptions(s, at, Spelling(), raised, std::is_same<F, double>::value, what);
            }
            return result;
        }
    }
};

template <typename F>
struct FloatSteps {
    static F Increment(F a, F) { return a + F(1); }
    static F Decrement(F a, F) { return a - F(1); }
};

// The same for one operand: "++" and "--" of a float type.
template <typename F, FloatOperator Check>
struct NotedFloatPrefixAction {
    NameScope* const* scope;
    template <typename Arg>
    struct result {
        typedef F type;
    };
    F operator()(F b) const
    {
        constexpr F (*op)(F, F) = Check == FloatOperator::Increment ? &FloatSteps<F>::Increment : &FloatSteps<F>::Decrement;
        return NotedFloatAction<F, op, Check>{scope}(b, F(1));
    }
};

template <typename OperatorT, typename OperandT>
OperatorAtParser<OperatorT, OperandT> OperatorAt(OperatorT const& op, OperandT const& operand, NameScope* const& scope)
{
    return OperatorAtParser<OperatorT, OperandT>(op, operand, scope);
}

template <typename SubjectT, typename CheckT>
LiteralNotesParser<SubjectT, CheckT> LiteralNotes(SubjectT const& subject, NameScope* const& scope, CheckT check)
{
    return LiteralNotesParser<SubjectT, CheckT>(subject, scope, check);
}

} // namespace tallyvox

#endif

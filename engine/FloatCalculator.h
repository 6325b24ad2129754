// The floating-point expression grammar, instantiated for `float` and for
// `double`. Same construction as the integer grammar, without the bitwise and
// shift levels, "%" and "~", and with C's float literals besides its integer
// literals.
#ifndef TALLYVOX_ENGINE_FLOATCALCULATOR_H
#define TALLYVOX_ENGINE_FLOATCALCULATOR_H

#include "Actions.h"
#include "FloatArithmetic.h"
#include "IntegerLiteral.h"
#include "NameParser.h"
#include "NoteRecording.h"
#include "PrefixTokens.h"
#include "RealLiteral.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_closure.hpp>
#include <boost/spirit/include/classic_if.hpp>

#include <cstdint>

namespace tallyvox {

// Two literals that start alike: Main's match, or Longer's where Main
// matches too and Longer reads further, its value converted to Main's by
// `convert`. Each is parsed at most once, and only the value taken reaches a
// semantic action (Spirit's longest_d would run the actions of both, and its
// difference `a - b` keeps no value). A literal runs on into letters, digits
// and "_" as one token (a prefix's or a suffix's letters), so Longer can
// read further only where one of them follows Main's match: elsewhere it is
// not tried.
template <typename Main, typename Longer, typename Convert>
struct OrLongerParser : public boost::spirit::classic::parser<OrLongerParser<Main, Longer, Convert>> {
    typedef OrLongerParser<Main, Longer, Convert> self_t;

    OrLongerParser(Main const& main, Longer const& longer, Convert convert)
        : m_main(main), m_longer(longer), m_convert(convert)
    {
    }

    template <typename ScannerT>
    struct result {
        typedef typename boost::spirit::classic::parser_result<Main, ScannerT>::type type;
    };

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(ScannerT const& scan) const
    {
        typedef typename ScannerT::iterator_t iterator_t;
        const iterator_t start = scan.first;
        auto main = m_main.parse(scan);
        if (!main)
            return scan.no_match();
        const iterator_t mainEnd = scan.first;
        if (mainEnd == scan.last || !literal::IsIdentifierCharacter(*mainEnd))
            return main;
        scan.first = start;
        const auto longer = m_longer.parse(scan);
        if (longer && longer.length() > main.length())
            return scan.create_match(longer.length(), m_convert(longer.value()), start, scan.first);
        scan.first = mainEnd;
        return main;
    }

private:
    Main m_main;
    Longer m_longer;
    Convert m_convert;
};

template <typename Main, typename Longer, typename Convert>
OrLongerParser<Main, Longer, Convert> OrLonger(Main const& main, Longer const& longer, Convert convert)
{
    return OrLongerParser<Main, Longer, Convert>(main, longer, convert);
}

template <typename ContextT>
struct FloatCalculator : public boost::spirit::classic::grammar<FloatCalculator<ContextT>, ContextT> {
    // The names' scope of the parse: the answers, where a refusal is kept,
    // the notes, and the count of operands that C would not evaluate.
    NameScope* m_names = nullptr;

    template <typename ScannerT>
    struct definition {
        typedef boost::spirit::classic::rule<ScannerT, ContextT> valued_rule;

        boost::spirit::classic::rule<ScannerT> expression;
        valued_rule conditional, branches, logicalAnd, equality, relational, additive, multiplicative, unary,
            operand, primary;

        explicit definition(FloatCalculator const& self)
        {
            using namespace boost::spirit::classic;
            using phoenix::arg1;
            typedef typename ContextT::attr_t F;
            typedef FloatArithmetic<F> A;

            const BinaryFunction<F, &A::Equal> equal;
            const BinaryFunction<F, &A::NotEqual> notEqual;
            // The operations that may raise a floating-point exception, each
            // noted (NoteRecording.h) at its operator, which OperatorAt keeps
            // while its right operand is parsed.
            NameScope* const& scope = self.m_names;
            const phoenix::function<NotedFloatAction<F, &A::Less, FloatOperator::Compare>> less(
                NotedFloatAction<F, &A::Less, FloatOperator::Compare>{&scope});
            const phoenix::function<NotedFloatAction<F, &A::LessEqual, FloatOperator::Compare>> lessEqual(
                NotedFloatAction<F, &A::LessEqual, FloatOperator::Compare>{&scope});
            const phoenix::function<NotedFloatAction<F, &A::Greater, FloatOperator::Compare>> greater(
                NotedFloatAction<F, &A::Greater, FloatOperator::Compare>{&scope});
            const phoenix::function<NotedFloatAction<F, &A::GreaterEqual, FloatOperator::Compare>> greaterEqual(
                NotedFloatAction<F, &A::GreaterEqual, FloatOperator::Compare>{&scope});
            const phoenix::function<NotedFloatAction<F, &A::Add, FloatOperator::Add>> add(
                NotedFloatAction<F, &A::Add, FloatOperator::Add>{&scope});
            const phoenix::function<NotedFloatAction<F, &A::Subtract, FloatOperator::Subtract>> subtract(
                NotedFloatAction<F, &A::Subtract, FloatOperator::Subtract>{&scope});
            const phoenix::function<NotedFloatAction<F, &A::Multiply, FloatOperator::Multiply>> multiply(
                NotedFloatAction<F, &A::Multiply, FloatOperator::Multiply>{&scope});
            const phoenix::function<NotedFloatAction<F, &A::Divide, FloatOperator::Divide>> divide(
                NotedFloatAction<F, &A::Divide, FloatOperator::Divide>{&scope});
            const UnaryFunction<F, F, &A::Negate> negate;
            const phoenix::function<NotedFloatPrefixAction<F, FloatOperator::Increment>> increment(
                NotedFloatPrefixAction<F, FloatOperator::Increment>{&scope});
            const phoenix::function<NotedFloatPrefixAction<F, FloatOperator::Decrement>> decrement(
                NotedFloatPrefixAction<F, FloatOperator::Decrement>{&scope});
            const UnaryFunction<F, F, &A::LogicalNot> logicalNot;
            const UnaryFunction<F, int, &A::FromCharacter> fromCharacter;
            const HexFloatLiteralParser<F> hexFloatLiteral_p;
            const RealLiteralParser<F> realLiteral_p;
            // Integer literals are read as in the 64-bit integer types.
            const IntegerLiteralParser<std::uint64_t> integerLiteral_p;
            const NameParser<F, valued_rule> name_p(conditional, self.m_names);
            const RefusedLiteralParser refusedLiteral_p(self.m_names, PrimitiveTypeOfValue<F>());

            // A trailing ";", as code is written, is taken when nothing follows it.
            expression = conditional[self.val = arg1] >> !(ch_p(';') >> end_p);

            // "&&" and "||" evaluate their right operand only when the left
            // one does not decide, "?:" only the branch it chooses: the
            // others are parsed, their values discarded, and nothing in them
            // is noted, as the integer grammar does.
            const ShortCircuitActions<F> shortCircuit(&self.m_names->unevaluated);
            const auto& [andStep, andAbandon, andResult, orStep, orAbandon, orResult, countIn, countOut] = shortCircuit;
            const auto skippedBranch = eps_p[countIn] >> (conditional[countOut] | (eps_p[countOut] >> nothing_p));

            // The "||" level, then optionally "?" and two branches, grouping
            // from the right.
            conditional = logicalAnd[conditional.val = arg1]
                >> *(str_p("||")[orStep(conditional.val)]
                    >> (logicalAnd[conditional.val = orResult(conditional.val, arg1)]
                        | (eps_p[orAbandon(conditional.val)] >> nothing_p)))
                >> !(ch_p('?') >> branches(conditional.val)[conditional.val = arg1]);

            // Starts with the condition in its slot (NaN counts as true) and
            // ends with the chosen branch's value.
            branches = if_p(branches.val != F(0))[conditional[branches.val = arg1] >> ch_p(':') >> skippedBranch]
                           .else_p[skippedBranch >> ch_p(':') >> conditional[branches.val = arg1]];

            logicalAnd = equality[logicalAnd.val = arg1]
                >> *(str_p("&&")[andStep(logicalAnd.val)]
                    >> (equality[logicalAnd.val = andResult(logicalAnd.val, arg1)]
                        | (eps_p[andAbandon(logicalAnd.val)] >> nothing_p)));

            equality = relational[equality.val = arg1]
                >> *((str_p("==") >> relational[equality.val = equal(equality.val, arg1)])
                    | (str_p("!=") >> relational[equality.val = notEqual(equality.val, arg1)]));

            relational = additive[relational.val = arg1]
                >> *(OperatorAt(ch_p('<'), additive[relational.val = less(relational.val, arg1)], scope)
                    | OperatorAt(str_p("<="), additive[relational.val = lessEqual(relational.val, arg1)], scope)
                    | OperatorAt(ch_p('>'), additive[relational.val = greater(relational.val, arg1)], scope)
                    | OperatorAt(str_p(">="), additive[relational.val = greaterEqual(relational.val, arg1)], scope));

            additive = multiplicative[additive.val = arg1]
                >> *(OperatorAt(ch_p('+'), multiplicative[additive.val = add(additive.val, arg1)], scope)
                    | OperatorAt(ch_p('-'), multiplicative[additive.val = subtract(additive.val, arg1)], scope));

            multiplicative = unary[multiplicative.val = arg1]
                >> *(OperatorAt(ch_p('*'), unary[multiplicative.val = multiply(multiplicative.val, arg1)], scope)
                    | OperatorAt(ch_p('/'), unary[multiplicative.val = divide(multiplicative.val, arg1)], scope));

            // Any number of prefix operators before a primary. A primary never
            // begins with a sign, so "++" and "--" tried first change nothing
            // for one operator ("--5" is 4), and "- -5" is 5.
            auto const& plusAlone = PlusAlone();
            auto const& minusAlone = MinusAlone();
            auto prefixed = [&](valued_rule& r) {
                return OperatorAt(str_p("++"), operand[r.val = increment(arg1)], scope)
                    | OperatorAt(str_p("--"), operand[r.val = decrement(arg1)], scope)
                    | (minusAlone >> operand[r.val = negate(arg1)])
                    | (plusAlone >> operand[r.val = arg1])
                    | (ch_p('!') >> operand[r.val = logicalNot(arg1)]);
            };
            // When nothing matches, parsing stops where "!" gave up (unary)
            // or where the primary gave up (operand, after an operator).
            unary = primary[unary.val = arg1] | prefixed(unary);
            operand = prefixed(operand) | primary[operand.val = arg1];

            // C's literals. A hexadecimal float needs its "p" exponent
            // ("0x1p4"); without one, "0x10" is an integer literal. A decimal
            // float literal is read as an integer literal where that reads
            // further: with a prefix or a suffix after the float literal's
            // digits ("0x10", "0b101", "0o17", "10u", "1ll"). Digits alone
            // stay a float literal, which "10" and "1e3" are and "2e" is
            // not. No float literal starts with a sign, so no integer literal
            // does either: the sign is the negation operator's, as for every
            // other operand ("-0x10" is minus 16).
            // After the literals a bracketed expression, or else a name (a
            // macro, a call, sizeof, ans); refusedLiteral_p never matches and
            // only keeps why a literal is refused. BracketOr chooses by the
            // next character, so that parsing stops where a bracket gave up
            // ("!(1+" stops at "+").
            primary = hexFloatLiteral_p[primary.val = arg1]
                | characterConstant_p[primary.val = fromCharacter(arg1)]
                | LiteralNotes(OrLonger(realLiteral_p, integerLiteral_p, &A::FromInteger)[primary.val = arg1], scope,
                    notes::FloatLiteralNotes())
                | BracketOr(ch_p('(') >> conditional[primary.val = arg1] >> ch_p(')'),
                    name_p[primary.val = arg1] | refusedLiteral_p);
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return expression; }
    };
};

} // namespace tallyvox

#endif

// The integer expression grammar, instantiated once per integer slot type.
//
// Values are computed by the semantic actions while the text is parsed; each
// valued rule carries the slot of the closure in ContextT. Alternatives are
// listed in the order they are tried, which fixes both what is accepted and
// where parsing stops on failure.
#ifndef TALLYVOX_ENGINE_INTCALCULATOR_H
#define TALLYVOX_ENGINE_INTCALCULATOR_H

#include "Actions.h"
#include "Arithmetic.h"
#include "IntegerLiteral.h"
#include "NameParser.h"
#include "NoteRecording.h"
#include "PrefixTokens.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_closure.hpp>
#include <boost/spirit/include/classic_if.hpp>

namespace tallyvox {

template <typename ContextT>
struct IntCalculator : public boost::spirit::classic::grammar<IntCalculator<ContextT>, ContextT> {
    typedef typename ContextT::attr_t value_type;

    // Raised by a division or remainder by zero anywhere in a parse; the
    // caller clears it before each parse.
    mutable bool m_divisionByZero = false;
    // The names' scope of the parse: the answers, where a refusal is kept,
    // the notes, and the count of operands that C would not evaluate.
    NameScope* m_names = nullptr;

    template <typename ScannerT>
    struct definition {
        typedef boost::spirit::classic::rule<ScannerT, ContextT> valued_rule;

        boost::spirit::classic::rule<ScannerT> expression;
        valued_rule conditional, branches, logicalAnd, bitwiseOr, bitwiseXor, bitwiseAnd, equality, relational,
            shift, additive, multiplicative, unary, operand, signedLiteral, primary;

        explicit definition(IntCalculator const& self)
        {
            using namespace boost::spirit::classic;
            using phoenix::arg1;
            typedef value_type T;
            typedef IntArithmetic<T> A;

            const BinaryFunction<T, &A::BitOr> bitOr;
            const BinaryFunction<T, &A::BitXor> bitXor;
            const BinaryFunction<T, &A::BitAnd> bitAnd;
            const BinaryFunction<T, &A::Equal> equal;
            const BinaryFunction<T, &A::NotEqual> notEqual;
            const BinaryFunction<T, &A::Less> less;
            const BinaryFunction<T, &A::LessEqual> lessEqual;
            const BinaryFunction<T, &A::Greater> greater;
            const BinaryFunction<T, &A::GreaterEqual> greaterEqual;
            // The operations that C may not allow, each noted (NoteRecording.h)
            // at its operator, which OperatorAt keeps while its right operand
            // is parsed.
            NameScope* const& scope = self.m_names;
            using notes::IntOperator;
            const phoenix::function<NotedAction<T, &A::ShiftRight, IntOperator::ShiftRight>> shiftRight(
                NotedAction<T, &A::ShiftRight, IntOperator::ShiftRight>{&scope});
            const phoenix::function<NotedAction<T, &A::ShiftLeft, IntOperator::ShiftLeft>> shiftLeft(
                NotedAction<T, &A::ShiftLeft, IntOperator::ShiftLeft>{&scope});
            const phoenix::function<NotedAction<T, &A::Add, IntOperator::Add>> add(
                NotedAction<T, &A::Add, IntOperator::Add>{&scope});
            const phoenix::function<NotedAction<T, &A::Subtract, IntOperator::Subtract>> subtract(
                NotedAction<T, &A::Subtract, IntOperator::Subtract>{&scope});
            const phoenix::function<NotedAction<T, &A::Multiply, IntOperator::Multiply>> multiply(
                NotedAction<T, &A::Multiply, IntOperator::Multiply>{&scope});
            const phoenix::function<NotedFlaggingAction<T, &A::Divide, IntOperator::Divide>> divide(
                NotedFlaggingAction<T, &A::Divide, IntOperator::Divide>{&self.m_divisionByZero, &scope});
            const phoenix::function<NotedFlaggingAction<T, &A::Remainder, IntOperator::Remainder>> remainder(
                NotedFlaggingAction<T, &A::Remainder, IntOperator::Remainder>{&self.m_divisionByZero, &scope});
            const phoenix::function<NotedPrefixAction<T, &A::Increment, IntPrefix::Increment>> increment(
                NotedPrefixAction<T, &A::Increment, IntPrefix::Increment>{&scope});
            const phoenix::function<NotedPrefixAction<T, &A::Decrement, IntPrefix::Decrement>> decrement(
                NotedPrefixAction<T, &A::Decrement, IntPrefix::Decrement>{&scope});
            const phoenix::function<NotedPrefixAction<T, &A::Negate, IntPrefix::Negate>> negate(
                NotedPrefixAction<T, &A::Negate, IntPrefix::Negate>{&scope});
            const UnaryFunction<T, T, &A::LogicalNot> logicalNot;
            const UnaryFunction<T, T, &A::Complement> complement;
            typedef typename A::PrefixedLiteral Word;
            const UnaryFunction<T, Word, &A::FromUnsigned> fromLiteral;
            // Literals are read at the slot's literal width: 32 bits, or 64 for the 64-bit types.
            const IntegerLiteralParser<Word> literal_p;
            const NameParser<T, valued_rule> name_p(conditional, self.m_names);
            const RefusedLiteralParser refusedLiteral_p(self.m_names, PrimitiveTypeOfValue<T>());

            // "&&" and "||" evaluate their right operand only when the left
            // one does not decide; "?:" only the branch it chooses.
            const ShortCircuitActions<T> shortCircuit(&self.m_names->unevaluated);
            const auto& [andStep, andAbandon, andResult, orStep, orAbandon, orResult, countIn, countOut] = shortCircuit;
            // A branch of "?:" that is parsed and not evaluated.
            const auto skippedBranch = eps_p[countIn] >> (conditional[countOut] | (eps_p[countOut] >> nothing_p));

            // A trailing ";", as code is written, is taken when nothing follows it.
            expression = conditional[self.val = arg1] >> !(ch_p(';') >> end_p);

            // The "||" level, then optionally "?" and the two branches: the
            // first is a whole conditional, the second again this level with
            // its own "?:", so that "?:" groups from the right.
            conditional = logicalAnd[conditional.val = arg1]
                >> *(str_p("||")[orStep(conditional.val)]
                    >> (logicalAnd[conditional.val = orResult(conditional.val, arg1)]
                        | (eps_p[orAbandon(conditional.val)] >> nothing_p)))
                >> !(ch_p('?') >> branches(conditional.val)[conditional.val = arg1]);

            // Starts with the condition in its slot and ends with the chosen branch's value.
            branches = if_p(branches.val != T(0))[conditional[branches.val = arg1] >> ch_p(':') >> skippedBranch]
                           .else_p[skippedBranch >> ch_p(':') >> conditional[branches.val = arg1]];

            logicalAnd = bitwiseOr[logicalAnd.val = arg1]
                >> *(str_p("&&")[andStep(logicalAnd.val)]
                    >> (bitwiseOr[logicalAnd.val = andResult(logicalAnd.val, arg1)]
                        | (eps_p[andAbandon(logicalAnd.val)] >> nothing_p)));

            bitwiseOr = bitwiseXor[bitwiseOr.val = arg1]
                >> *(ch_p('|') >> bitwiseXor[bitwiseOr.val = bitOr(bitwiseOr.val, arg1)]);

            bitwiseXor = bitwiseAnd[bitwiseXor.val = arg1]
                >> *(ch_p('^') >> bitwiseAnd[bitwiseXor.val = bitXor(bitwiseXor.val, arg1)]);

            bitwiseAnd = equality[bitwiseAnd.val = arg1]
                >> *(ch_p('&') >> equality[bitwiseAnd.val = bitAnd(bitwiseAnd.val, arg1)]);

            equality = relational[equality.val = arg1]
                >> *((str_p("==") >> relational[equality.val = equal(equality.val, arg1)])
                    | (str_p("!=") >> relational[equality.val = notEqual(equality.val, arg1)]));

            relational = shift[relational.val = arg1]
                >> *((ch_p('<') >> shift[relational.val = less(relational.val, arg1)])
                    | (str_p("<=") >> shift[relational.val = lessEqual(relational.val, arg1)])
                    | (ch_p('>') >> shift[relational.val = greater(relational.val, arg1)])
                    | (str_p(">=") >> shift[relational.val = greaterEqual(relational.val, arg1)]));

            shift = additive[shift.val = arg1]
                >> *(OperatorAt(str_p(">>"), additive[shift.val = shiftRight(shift.val, arg1)], scope)
                    | OperatorAt(str_p("<<"), additive[shift.val = shiftLeft(shift.val, arg1)], scope));

            additive = multiplicative[additive.val = arg1]
                >> *(OperatorAt(ch_p('+'), multiplicative[additive.val = add(additive.val, arg1)], scope)
                    | OperatorAt(ch_p('-'), multiplicative[additive.val = subtract(additive.val, arg1)], scope));

            multiplicative = unary[multiplicative.val = arg1]
                >> *(OperatorAt(ch_p('*'), unary[multiplicative.val = multiply(multiplicative.val, arg1)], scope)
                    | OperatorAt(ch_p('/'), unary[multiplicative.val = divide(multiplicative.val, arg1)], scope)
                    | OperatorAt(ch_p('%'), unary[multiplicative.val = remainder(multiplicative.val, arg1)], scope));

            // The prefix operators, each applied to an `operand`, itself any
            // number of prefix operators and a primary: "!!1", "-~1". "++"
            // and "--" are tried before "+" and "-", so "--5" is 5 minus 1.
            auto const& plusAlone = PlusAlone();
            auto const& minusAlone = MinusAlone();
            auto prefixed = [&](valued_rule& r) {
                return OperatorAt(str_p("++"), operand[r.val = increment(arg1)], scope)
                    | OperatorAt(str_p("--"), operand[r.val = decrement(arg1)], scope)
                    | OperatorAt(minusAlone, operand[r.val = negate(arg1)], scope)
                    | (plusAlone >> operand[r.val = arg1])
                    | (ch_p('!') >> operand[r.val = logicalNot(arg1)])
                    | (ch_p('~') >> operand[r.val = complement(arg1)]);
            };
            // A primary is tried first, so a sign that touches a literal is
            // the literal's ("-5"). When nothing matches, parsing stops where
            // "~" gave up, as the last alternative.
            unary = primary[unary.val = arg1] | prefixed(unary);
            // After a prefix operator the primary comes last: when nothing
            // matches, parsing stops where the primary gave up ("~(1+" stops at "+").
            // A sign that touches a literal is the literal's there too ("~-5"
            // is the complement of -5, as "-5" alone is that literal), for
            // the literal's notes; "--5" stays 5 minus 1.
            operand = signedLiteral[operand.val = arg1] | prefixed(operand) | primary[operand.val = arg1];
            signedLiteral = eps_p(ch_p('-') | ch_p('+'))
                >> LiteralNotes(literal_p[signedLiteral.val = fromLiteral(arg1)], scope,
                    &notes::IntNotes<T>::template Literal<Word>);

            // After the literal a bracketed expression, or else a name (a
            // macro, a call, sizeof, ans); refusedLiteral_p never matches and
            // only keeps why a literal that literal_p did not read is
            // refused. BracketOr chooses by the next character, so that
            // parsing stops where a bracket gave up ("~(1+" stops at "+").
            primary = LiteralNotes(
                          literal_p[primary.val = fromLiteral(arg1)], scope, &notes::IntNotes<T>::template Literal<Word>)
                | BracketOr(ch_p('(') >> conditional[primary.val = arg1] >> ch_p(')'),
                    name_p[primary.val = arg1] | refusedLiteral_p);
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return expression; }
    };
};

} // namespace tallyvox

#endif

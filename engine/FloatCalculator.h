// The floating-point expression grammar, instantiated for `float` and for
// `double`. Same construction as the integer grammar, without the bitwise and
// shift levels, "%" and "~", and with one unsigned real-number literal in
// place of the integer literals.
#ifndef TALLYVOX_ENGINE_FLOATCALCULATOR_H
#define TALLYVOX_ENGINE_FLOATCALCULATOR_H

#include "Actions.h"
#include "Arithmetic.h"
#include "PrefixTokens.h"
#include "RealLiteral.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_closure.hpp>
#include <boost/spirit/include/classic_if.hpp>

namespace tallyvox {

// IEEE 754 arithmetic in F, every result rounded to F.
template <typename F>
struct FloatArithmetic {
    static F LogicalOr(F a, F b) { return (a != F(0) || b != F(0)) ? F(1) : F(0); }
    static F LogicalAnd(F a, F b) { return (a != F(0) && b != F(0)) ? F(1) : F(0); }
    static F Equal(F a, F b) { return a == b ? F(1) : F(0); }
    static F NotEqual(F a, F b) { return a != b ? F(1) : F(0); }
    static F Less(F a, F b) { return a < b ? F(1) : F(0); }
    static F LessEqual(F a, F b) { return a <= b ? F(1) : F(0); }
    static F Greater(F a, F b) { return a > b ? F(1) : F(0); }
    static F GreaterEqual(F a, F b) { return a >= b ? F(1) : F(0); }
    static F Add(F a, F b) { return a + b; }
    static F Subtract(F a, F b) { return a - b; }
    static F Multiply(F a, F b) { return a * b; }
    // IEEE division: x/0 is an infinity, 0/0 the default NaN.
    static F Divide(F a, F b) { return a / b; }
    static F Negate(F b) { return -b; }
    static F Increment(F b) { return b + F(1); }
    static F Decrement(F b) { return b - F(1); }
    static F LogicalNot(F b) { return b == F(0) ? F(1) : F(0); }

    // A literal's value: the double nearest to its text, rounded to F.
    static F FromLiteral(double value)
    {
        if constexpr (std::is_same<F, float>::value)
            return DoubleToFloat(value);
        else
            return value;
    }
};

template <typename ContextT>
struct FloatCalculator : public boost::spirit::classic::grammar<FloatCalculator<ContextT>, ContextT> {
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

            const BinaryFunction<F, &A::LogicalOr> logicalOrOp;
            const BinaryFunction<F, &A::LogicalAnd> logicalAndOp;
            const BinaryFunction<F, &A::Equal> equal;
            const BinaryFunction<F, &A::NotEqual> notEqual;
            const BinaryFunction<F, &A::Less> less;
            const BinaryFunction<F, &A::LessEqual> lessEqual;
            const BinaryFunction<F, &A::Greater> greater;
            const BinaryFunction<F, &A::GreaterEqual> greaterEqual;
            const BinaryFunction<F, &A::Add> add;
            const BinaryFunction<F, &A::Subtract> subtract;
            const BinaryFunction<F, &A::Multiply> multiply;
            const BinaryFunction<F, &A::Divide> divide;
            const UnaryFunction<F, F, &A::Negate> negate;
            const UnaryFunction<F, F, &A::Increment> increment;
            const UnaryFunction<F, F, &A::Decrement> decrement;
            const UnaryFunction<F, F, &A::LogicalNot> logicalNot;
            const UnaryFunction<F, double, &A::FromLiteral> fromLiteral;
            const HexFloatLiteralParser<F> hexFloatLiteral_p;

            // A trailing ";", as code is written, is taken when nothing follows it.
            expression = conditional[self.val = arg1] >> !(ch_p(';') >> end_p);

            // The "||" level, then optionally "?" and two branches, grouping
            // from the right. No float operation fails or traps, so the
            // operands that C would not evaluate are parsed and their values
            // simply discarded.
            conditional = logicalAnd[conditional.val = arg1]
                >> *(str_p("||") >> logicalAnd[conditional.val = logicalOrOp(conditional.val, arg1)])
                >> !(ch_p('?') >> branches(conditional.val)[conditional.val = arg1]);

            // Starts with the condition in its slot (NaN counts as true) and
            // ends with the chosen branch's value.
            branches = if_p(branches.val != F(0))[conditional[branches.val = arg1] >> ch_p(':') >> conditional]
                           .else_p[conditional >> ch_p(':') >> conditional[branches.val = arg1]];

            logicalAnd = equality[logicalAnd.val = arg1]
                >> *(str_p("&&") >> equality[logicalAnd.val = logicalAndOp(logicalAnd.val, arg1)]);

            equality = relational[equality.val = arg1]
                >> *((str_p("==") >> relational[equality.val = equal(equality.val, arg1)])
                    | (str_p("!=") >> relational[equality.val = notEqual(equality.val, arg1)]));

            relational = additive[relational.val = arg1]
                >> *((ch_p('<') >> additive[relational.val = less(relational.val, arg1)])
                    | (str_p("<=") >> additive[relational.val = lessEqual(relational.val, arg1)])
                    | (ch_p('>') >> additive[relational.val = greater(relational.val, arg1)])
                    | (str_p(">=") >> additive[relational.val = greaterEqual(relational.val, arg1)]));

            additive = multiplicative[additive.val = arg1]
                >> *((ch_p('+') >> multiplicative[additive.val = add(additive.val, arg1)])
                    | (ch_p('-') >> multiplicative[additive.val = subtract(additive.val, arg1)]));

            multiplicative = unary[multiplicative.val = arg1]
                >> *((ch_p('*') >> unary[multiplicative.val = multiply(multiplicative.val, arg1)])
                    | (ch_p('/') >> unary[multiplicative.val = divide(multiplicative.val, arg1)]));

            // Any number of prefix operators before a primary. A primary never
            // begins with a sign, so "++" and "--" tried first change nothing
            // for one operator ("--5" is 4), and "- -5" is 5.
            auto const& plusAlone = PlusAlone();
            auto const& minusAlone = MinusAlone();
            auto prefixed = [&](valued_rule& r) {
                return (str_p("++") >> operand[r.val = increment(arg1)])
                    | (str_p("--") >> operand[r.val = decrement(arg1)])
                    | (minusAlone >> operand[r.val = negate(arg1)])
                    | (plusAlone >> operand[r.val = arg1])
                    | (ch_p('!') >> operand[r.val = logicalNot(arg1)]);
            };
            // When nothing matches, parsing stops where "!" gave up (unary)
            // or where the primary gave up (operand, after an operator).
            unary = primary[unary.val = arg1] | prefixed(unary);
            operand = prefixed(operand) | primary[operand.val = arg1];

            // A hexadecimal literal needs its "p" exponent; without one the
            // "0" is a decimal literal and the rest is not read ("0x10" leaves "x10").
            primary = hexFloatLiteral_p[primary.val = arg1]
                | realLiteral_p[primary.val = fromLiteral(arg1)]
                | (ch_p('(') >> conditional[primary.val = arg1] >> ch_p(')'));
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return expression; }
    };
};

} // namespace tallyvox

#endif

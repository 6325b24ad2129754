// The floating-point expression grammar, instantiated for `float` and for
// `double`. Same construction as the integer grammar, without the bitwise and
// shift levels, "%" and "~", and with one unsigned real-number literal in
// place of the integer literals.
#ifndef TALLYVOX_ENGINE_FLOATCALCULATOR_H
#define TALLYVOX_ENGINE_FLOATCALCULATOR_H

#include "Actions.h"
#include "Arithmetic.h"
#include "RealLiteral.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_closure.hpp>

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
        valued_rule logicalOr, logicalAnd, equality, relational, additive, multiplicative, unary, primary;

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

            expression = logicalOr[self.val = arg1];

            logicalOr = logicalAnd[logicalOr.val = arg1]
                >> *(str_p("||") >> logicalAnd[logicalOr.val = logicalOrOp(logicalOr.val, arg1)]);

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

            unary = primary[unary.val = arg1]
                | (ch_p('-') >> primary[unary.val = negate(arg1)])
                | (ch_p('+') >> primary[unary.val = arg1])
                | (str_p("++") >> primary[unary.val = increment(arg1)])
                | (str_p("--") >> primary[unary.val = decrement(arg1)])
                | (ch_p('!') >> primary[unary.val = logicalNot(arg1)]);

            primary = realLiteral_p[primary.val = fromLiteral(arg1)]
                | (ch_p('(') >> logicalOr[primary.val = arg1] >> ch_p(')'));
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return expression; }
    };
};

} // namespace tallyvox

#endif

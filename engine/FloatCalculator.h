// The single-precision expression grammar. Same construction as the integer
// grammar, without the bitwise and shift levels, "%" and "~", and with one
// unsigned real-number literal in place of the integer literals.
#ifndef TALLYVOX_ENGINE_FLOATCALCULATOR_H
#define TALLYVOX_ENGINE_FLOATCALCULATOR_H

#include "Actions.h"
#include "Arithmetic.h"
#include "RealLiteral.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_closure.hpp>

namespace tallyvox {

struct FloatArithmetic {
    static float LogicalOr(float a, float b) { return (a != 0.0f || b != 0.0f) ? 1.0f : 0.0f; }
    static float LogicalAnd(float a, float b) { return (a != 0.0f && b != 0.0f) ? 1.0f : 0.0f; }
    static float Equal(float a, float b) { return a == b ? 1.0f : 0.0f; }
    static float NotEqual(float a, float b) { return a != b ? 1.0f : 0.0f; }
    static float Less(float a, float b) { return a < b ? 1.0f : 0.0f; }
    static float LessEqual(float a, float b) { return a <= b ? 1.0f : 0.0f; }
    static float Greater(float a, float b) { return a > b ? 1.0f : 0.0f; }
    static float GreaterEqual(float a, float b) { return a >= b ? 1.0f : 0.0f; }
    static float Add(float a, float b) { return a + b; }
    static float Subtract(float a, float b) { return a - b; }
    static float Multiply(float a, float b) { return a * b; }
    // IEEE division: x/0 is an infinity, 0/0 the default NaN.
    static float Divide(float a, float b) { return a / b; }
    static float Negate(float b) { return -b; }
    static float Increment(float b) { return b + 1.0f; }
    static float Decrement(float b) { return b - 1.0f; }
    static float LogicalNot(float b) { return b == 0.0f ? 1.0f : 0.0f; }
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
            typedef FloatArithmetic A;

            const BinaryFunction<float, &A::LogicalOr> logicalOrOp;
            const BinaryFunction<float, &A::LogicalAnd> logicalAndOp;
            const BinaryFunction<float, &A::Equal> equal;
            const BinaryFunction<float, &A::NotEqual> notEqual;
            const BinaryFunction<float, &A::Less> less;
            const BinaryFunction<float, &A::LessEqual> lessEqual;
            const BinaryFunction<float, &A::Greater> greater;
            const BinaryFunction<float, &A::GreaterEqual> greaterEqual;
            const BinaryFunction<float, &A::Add> add;
            const BinaryFunction<float, &A::Subtract> subtract;
            const BinaryFunction<float, &A::Multiply> multiply;
            const BinaryFunction<float, &A::Divide> divide;
            const UnaryFunction<float, float, &A::Negate> negate;
            const UnaryFunction<float, float, &A::Increment> increment;
            const UnaryFunction<float, float, &A::Decrement> decrement;
            const UnaryFunction<float, float, &A::LogicalNot> logicalNot;
            const UnaryFunction<float, double, &DoubleToFloat> toFloat;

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

            primary = realLiteral_p[primary.val = toFloat(arg1)]
                | (ch_p('(') >> logicalOr[primary.val = arg1] >> ch_p(')'));
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return expression; }
    };
};

} // namespace tallyvox

#endif

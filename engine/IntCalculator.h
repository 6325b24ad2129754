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

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_closure.hpp>

namespace tallyvox {

template <typename ContextT>
struct IntCalculator : public boost::spirit::classic::grammar<IntCalculator<ContextT>, ContextT> {
    typedef typename ContextT::attr_t value_type;

    // Raised by a division or remainder by zero anywhere in a parse; the
    // caller clears it before each parse.
    mutable bool m_divisionByZero = false;

    template <typename ScannerT>
    struct definition {
        typedef boost::spirit::classic::rule<ScannerT, ContextT> valued_rule;

        boost::spirit::classic::rule<ScannerT> expression;
        valued_rule logicalOr, logicalAnd, bitwiseOr, bitwiseXor, bitwiseAnd, equality, relational, shift,
            additive, multiplicative, unary, primary;

        explicit definition(IntCalculator const& self)
        {
            using namespace boost::spirit::classic;
            using phoenix::arg1;
            typedef value_type T;
            typedef IntArithmetic<T> A;

            const BinaryFunction<T, &A::LogicalOr> logicalOrOp;
            const BinaryFunction<T, &A::LogicalAnd> logicalAndOp;
            const BinaryFunction<T, &A::BitOr> bitOr;
            const BinaryFunction<T, &A::BitXor> bitXor;
            const BinaryFunction<T, &A::BitAnd> bitAnd;
            const BinaryFunction<T, &A::Equal> equal;
            const BinaryFunction<T, &A::NotEqual> notEqual;
            const BinaryFunction<T, &A::Less> less;
            const BinaryFunction<T, &A::LessEqual> lessEqual;
            const BinaryFunction<T, &A::Greater> greater;
            const BinaryFunction<T, &A::GreaterEqual> greaterEqual;
            const BinaryFunction<T, &A::ShiftRight> shiftRight;
            const BinaryFunction<T, &A::ShiftLeft> shiftLeft;
            const BinaryFunction<T, &A::Add> add;
            const BinaryFunction<T, &A::Subtract> subtract;
            const BinaryFunction<T, &A::Multiply> multiply;
            const FlaggingFunction<T, &A::Divide> divide(FlaggingAction<T, &A::Divide>{&self.m_divisionByZero});
            const FlaggingFunction<T, &A::Remainder> remainder(
                FlaggingAction<T, &A::Remainder>{&self.m_divisionByZero});
            const UnaryFunction<T, T, &A::Increment> increment;
            const UnaryFunction<T, T, &A::Decrement> decrement;
            const UnaryFunction<T, T, &A::Negate> negate;
            const UnaryFunction<T, T, &A::LogicalNot> logicalNot;
            const UnaryFunction<T, T, &A::Complement> complement;
            typedef typename A::DecimalLiteral DecimalLiteral;
            typedef typename A::PrefixedLiteral PrefixedLiteral;
            const UnaryFunction<T, DecimalLiteral, &A::FromSigned> fromSigned;
            const UnaryFunction<T, PrefixedLiteral, &A::FromUnsigned> fromUnsigned;
            // The literal parsers of the slot's width: 32 bits, or 64 for the 64-bit types.
            const int_parser<DecimalLiteral, 10, 1, -1> decimal_p;
            const uint_parser<PrefixedLiteral, 16, 1, -1> hexadecimal_p;
            const uint_parser<PrefixedLiteral, 2, 1, -1> binary_p;

            expression = logicalOr[self.val = arg1];

            logicalOr = logicalAnd[logicalOr.val = arg1]
                >> *(str_p("||") >> logicalAnd[logicalOr.val = logicalOrOp(logicalOr.val, arg1)]);

            logicalAnd = bitwiseOr[logicalAnd.val = arg1]
                >> *(str_p("&&") >> bitwiseOr[logicalAnd.val = logicalAndOp(logicalAnd.val, arg1)]);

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
                >> *((str_p(">>") >> additive[shift.val = shiftRight(shift.val, arg1)])
                    | (str_p("<<") >> additive[shift.val = shiftLeft(shift.val, arg1)]));

            additive = multiplicative[additive.val = arg1]
                >> *((ch_p('+') >> multiplicative[additive.val = add(additive.val, arg1)])
                    | (ch_p('-') >> multiplicative[additive.val = subtract(additive.val, arg1)]));

            multiplicative = unary[multiplicative.val = arg1]
                >> *((ch_p('*') >> unary[multiplicative.val = multiply(multiplicative.val, arg1)])
                    | (ch_p('/') >> unary[multiplicative.val = divide(multiplicative.val, arg1)])
                    | (ch_p('%') >> unary[multiplicative.val = remainder(multiplicative.val, arg1)]));

            unary = primary[unary.val = arg1]
                | (str_p("++") >> primary[unary.val = increment(arg1)])
                | (str_p("--") >> primary[unary.val = decrement(arg1)])
                | (ch_p('-') >> primary[unary.val = negate(arg1)])
                | (ch_p('+') >> primary[unary.val = arg1])
                | (ch_p('!') >> primary[unary.val = logicalNot(arg1)])
                | (ch_p('~') >> primary[unary.val = complement(arg1)]);

            primary = (str_p("0x") >> hexadecimal_p[primary.val = fromUnsigned(arg1)])
                | (str_p("0b") >> binary_p[primary.val = fromUnsigned(arg1)])
                | decimal_p[primary.val = fromSigned(arg1)]
                | (ch_p('(') >> logicalOr[primary.val = arg1] >> ch_p(')'));
        }

        boost::spirit::classic::rule<ScannerT> const& start() const { return expression; }
    };
};

} // namespace tallyvox

#endif

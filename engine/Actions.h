// Adapters that turn the plain arithmetic functions into Phoenix function
// actors, so that semantic actions read `a = op(a, arg1)`.
#ifndef TALLYVOX_ENGINE_ACTIONS_H
#define TALLYVOX_ENGINE_ACTIONS_H

#include <boost/spirit/include/classic_closure.hpp>
#include <boost/spirit/home/classic/phoenix/functions.hpp>

namespace tallyvox {

template <typename R, typename A, R (*Op)(A)>
struct UnaryAction {
    template <typename Arg>
    struct result {
        typedef R type;
    };
    R operator()(A b) const { return Op(b); }
};

template <typename T, T (*Op)(T, T)>
struct BinaryAction {
    template <typename Arg1, typename Arg2>
    struct result {
        typedef T type;
    };
    T operator()(T a, T b) const { return Op(a, b); }
};

// Besides the values, the grammars keep the number of operands that C would
// not evaluate enclosing the current position (the right operand of "&&"
// after a zero, of "||" after a non-zero, the branch of "?:" that is not
// chosen), in the parse's NameScope. Such an operand is parsed like any
// other, and its value is discarded: nothing in it is noted, and an integer
// division in it is not computed at all (NoteRecording.h).

// The short-circuit operators: `decidingValue` is the truth value of a left
// operand that decides the result alone (false for "&&", true for "||").
// Entering the right operand after such a left operand counts one more
// unevaluated operand; leaving it, after its value or after it failed to
// parse, counts it off again. The left operand is still in the rule's slot
// at both moments, so both see the same decision.
template <typename T, bool decidingValue>
struct ShortCircuit {
    static bool Decides(T a) { return (a != T(0)) == decidingValue; }

    // `delta` +1 before the right operand; -1 after it failed to parse.
    struct Step {
        unsigned* unevaluated;
        int delta;
        template <typename Arg>
        struct result {
            typedef T type;
        };
        T operator()(T a) const
        {
            if (Decides(a))
                *unevaluated += static_cast<unsigned>(delta);
            return a;
        }
    };

    // After the right operand: the operator's 0 or 1.
    struct Result {
        unsigned* unevaluated;
        template <typename Arg1, typename Arg2>
        struct result {
            typedef T type;
        };
        T operator()(T a, T b) const
        {
            if (Decides(a)) {
                --*unevaluated;
                return T(decidingValue);
            }
            return T(b != T(0));
        }
    };
};

// A Spirit action that counts an unevaluated operand in (+1) or out (-1),
// on a parser without a value or after an operand's value.
struct CountUnevaluated {
    unsigned* unevaluated;
    int delta;
    template <typename IteratorT>
    void operator()(IteratorT, IteratorT) const
    {
        *unevaluated += static_cast<unsigned>(delta);
    }
    template <typename ValueT>
    void operator()(ValueT const&) const
    {
        *unevaluated += static_cast<unsigned>(delta);
    }
};

template <typename T, bool decidingValue>
using ShortCircuitStep = phoenix::function<typename ShortCircuit<T, decidingValue>::Step>;
template <typename T, bool decidingValue>
using ShortCircuitResult = phoenix::function<typename ShortCircuit<T, decidingValue>::Result>;

// Every action of "&&", "||" and of a branch of "?:" that is skipped, on a
// grammar's slot type T, counting the operands C does not evaluate in
// `unevaluated`: the steps in and out of a right operand after a left one
// that decides (`andStep`, `andAbandon` after one that failed to parse),
// the operators' results, and `countIn`, `countOut` around a skipped branch.
template <typename T>
struct ShortCircuitActions {
    explicit ShortCircuitActions(unsigned* unevaluated)
        : andStep(typename ShortCircuit<T, false>::Step{unevaluated, +1}),
          andAbandon(typename ShortCircuit<T, false>::Step{unevaluated, -1}),
          andResult(typename ShortCircuit<T, false>::Result{unevaluated}),
          orStep(typename ShortCircuit<T, true>::Step{unevaluated, +1}),
          orAbandon(typename ShortCircuit<T, true>::Step{unevaluated, -1}),
          orResult(typename ShortCircuit<T, true>::Result{unevaluated}),
          countIn{unevaluated, +1},
          countOut{unevaluated, -1}
    {
    }
    const ShortCircuitStep<T, false> andStep, andAbandon;
    const ShortCircuitResult<T, false> andResult;
    const ShortCircuitStep<T, true> orStep, orAbandon;
    const ShortCircuitResult<T, true> orResult;
    const CountUnevaluated countIn, countOut;
};

template <typename R, typename A, R (*Op)(A)>
using UnaryFunction = phoenix::function<UnaryAction<R, A, Op>>;
template <typename T, T (*Op)(T, T)>
using BinaryFunction = phoenix::function<BinaryAction<T, Op>>;
} // namespace tallyvox

#endif

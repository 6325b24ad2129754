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

// A binary operation that may raise a flag of the grammar (division by zero).
template <typename T, T (*Op)(T, T, bool&)>
struct FlaggingAction {
    bool* flag;
    template <typename Arg1, typename Arg2>
    struct result {
        typedef T type;
    };
    T operator()(T a, T b) const { return Op(a, b, *flag); }
};

template <typename R, typename A, R (*Op)(A)>
using UnaryFunction = phoenix::function<UnaryAction<R, A, Op>>;
template <typename T, T (*Op)(T, T)>
using BinaryFunction = phoenix::function<BinaryAction<T, Op>>;
template <typename T, T (*Op)(T, T, bool&)>
using FlaggingFunction = phoenix::function<FlaggingAction<T, Op>>;

} // namespace tallyvox

#endif

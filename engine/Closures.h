// The closures of the grammars: one value slot of the primitive type each.
#ifndef TALLYVOX_ENGINE_CLOSURES_H
#define TALLYVOX_ENGINE_CLOSURES_H

#include <boost/spirit/include/classic_closure.hpp>

namespace tallyvox {

// Spirit Classic gives each active call of a rule its own closure frame, so nested parentheses do
// not overwrite the value of the level outside. The struct names itself as the first template
// argument, as closure requires.
struct IntCalcClosure : boost::spirit::classic::closure<IntCalcClosure, int> {
    // member1 is the first slot of the frame, so its type is the argument after the struct's own
    // name.
    member1 val;
};
struct ShortCalcClosure : boost::spirit::classic::closure<ShortCalcClosure, short> {
    member1 val;
};
struct CharCalcClosure : boost::spirit::classic::closure<CharCalcClosure, char> {
    member1 val;
};
struct uIntCalcClosure : boost::spirit::classic::closure<uIntCalcClosure, unsigned int> {
    member1 val;
};
struct uShortCalcClosure : boost::spirit::classic::closure<uShortCalcClosure, unsigned short> {
    member1 val;
};
struct uCharCalcClosure : boost::spirit::classic::closure<uCharCalcClosure, unsigned char> {
    member1 val;
};
struct LongLongCalcClosure : boost::spirit::classic::closure<LongLongCalcClosure, long long> {
    member1 val;
};
struct uLongLongCalcClosure : boost::spirit::classic::closure<uLongLongCalcClosure, unsigned long long> {
    member1 val;
};
// A value stored in this slot is rounded to float at that point, not only at the end.
struct FloatCalcClosure : boost::spirit::classic::closure<FloatCalcClosure, float> {
    member1 val;
};
struct DoubleCalcClosure : boost::spirit::classic::closure<DoubleCalcClosure, double> {
    member1 val;
};

} // namespace tallyvox

#endif

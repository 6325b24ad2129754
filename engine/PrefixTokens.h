// The sign tokens of the prefix operators, shared by the integer and float
// grammars.
#ifndef TALLYVOX_ENGINE_PREFIXTOKENS_H
#define TALLYVOX_ENGINE_PREFIXTOKENS_H

#include <boost/spirit/include/classic_core.hpp>

namespace tallyvox {

// A "+" or "-" directly followed by another is "++" or "--", which the
// grammars try first. When that fails, reading "+" and then "+..." would
// parse the same operand again, and every further "++(" level would double
// the work; so a lone sign is one not directly followed by the same sign.
inline auto const& PlusAlone()
{
    using namespace boost::spirit::classic;
    static const auto token = lexeme_d[ch_p('+') >> ~eps_p(ch_p('+'))];
    return token;
}

inline auto const& MinusAlone()
{
    using namespace boost::spirit::classic;
    static const auto token = lexeme_d[ch_p('-') >> ~eps_p(ch_p('-'))];
    return token;
}

} // namespace tallyvox

#endif

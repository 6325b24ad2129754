#include "EquationSolver.h"

#include <cmath>
#include <limits>

namespace tallyvox {

float DoubleToFloat(double value)
{
    // Doubles from the midpoint between the largest float and 2^128 upwards
    // round to infinity; converting them directly would be undefined.
    constexpr double infinityThreshold = 0x1.ffffffp127;
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(value) >= infinityThreshold)
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(std::signbit(value) ? -1 : 1));
    return static_cast<float>(value);
}

namespace {

// The scanner policy of every parse: before each token it skips blanks, the
// bytes for which isspace holds in the "C" locale (space, tab, line feed,
// vertical tab, form feed, carriage return), taken as unsigned. It is the
// policy that `parse` uses for the space_p skipper, with the byte test done
// inline instead of by a C library call for each byte looked at.
struct BlankSkipper : boost::spirit::classic::skipper_iteration_policy<> {
    BlankSkipper() = default;

    template <typename PolicyT>
    BlankSkipper(PolicyT const& other) : boost::spirit::classic::skipper_iteration_policy<>(other)
    {
    }

    static bool IsBlank(char ch)
    {
        const auto byte = static_cast<unsigned char>(ch);
        return byte == ' ' || (byte >= '\t' && byte <= '\r');
    }

    template <typename ScannerT>
    void skip(ScannerT const& scan) const
    {
        while (scan.first != scan.last && IsBlank(*scan.first))
            ++scan.first;
    }
};

typedef boost::spirit::classic::scanner<char const*, boost::spirit::classic::scanner_policies<BlankSkipper>>
    BlankSkippingScanner;

template <typename GrammarT>
void ClearFlags(GrammarT const&)
{
}

template <typename ContextT>
void ClearFlags(IntCalculator<ContextT> const& grammar)
{
    grammar.m_divisionByZero = false;
}

template <typename GrammarT>
bool DividedByZero(GrammarT const&)
{
    return false;
}

template <typename ContextT>
bool DividedByZero(IntCalculator<ContextT> const& grammar)
{
    return grammar.m_divisionByZero;
}

} // namespace

EquationSolver::EquationSolver() : m_parseInfo() {}

EquationSolver::~EquationSolver() = default;

template <typename GrammarT, typename T>
std::string EquationSolver::SolveWith(GrammarT const& grammar, std::string const& equation, T& result)
{
    using namespace boost::spirit::classic;
    T local = T();
    ClearFlags(grammar);
    // As parse(text, parser, space_p): the range ends at the first NUL character.
    char const* first = equation.c_str();
    char const* const last = first + std::char_traits<char>::length(first);
    if (static_cast<std::size_t>(last - first) > maxEquationLength) {
        m_parseInfo = parse_info<char const*>(first, false, false, 0);
        m_lastStatus = SolveStatus::TooLong;
        return std::string(first, last);
    }
    BlankSkippingScanner scan(first, last);
    const match<nil_t> hit = (grammar[phoenix::var(local) = phoenix::arg1] >> !end_p).parse(scan);
    m_parseInfo = parse_info<char const*>(first, hit, hit && first == last, hit.length());
    if (!m_parseInfo.full) {
        m_lastStatus = SolveStatus::SyntaxError;
        return std::string(m_parseInfo.stop);
    }
    if (DividedByZero(grammar)) {
        m_lastStatus = SolveStatus::DivisionByZero;
        return std::string();
    }
    m_lastStatus = SolveStatus::Success;
    result = local;
    return std::string();
}

std::string EquationSolver::Solve(std::string equation, float& result)
{
    return SolveWith(m_floatCalculator, equation, result);
}
std::string EquationSolver::Solve(std::string equation, int& result)
{
    return SolveWith(m_intCalculator, equation, result);
}
std::string EquationSolver::Solve(std::string equation, short& result)
{
    return SolveWith(m_shortCalculator, equation, result);
}
std::string EquationSolver::Solve(std::string equation, char& result)
{
    return SolveWith(m_charCalculator, equation, result);
}
std::string EquationSolver::Solve(std::string equation, unsigned int& result)
{
    return SolveWith(m_uIntCalculator, equation, result);
}
std::string EquationSolver::Solve(std::string equation, unsigned short& result)
{
    return SolveWith(m_uShortCalculator, equation, result);
}
std::string EquationSolver::Solve(std::string equation, unsigned char& result)
{
    return SolveWith(m_uCharCalculator, equation, result);
}

} // namespace tallyvox

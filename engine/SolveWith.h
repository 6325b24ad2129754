// The steps of every Solve overload, for the source files that instantiate
// the grammars. The grammars are split over several files so that they
// compile in parallel; each file instantiates SolveWith for its own grammars.
#ifndef TALLYVOX_ENGINE_SOLVEWITH_H
#define TALLYVOX_ENGINE_SOLVEWITH_H

#include "Comments.h"
#include "EquationSolver.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace tallyvox {

namespace solving {

// The scanner policy of every parse: before each token it skips blanks, the
// bytes for which isspace holds in the "C" locale (space, tab, line feed,
// vertical tab, form feed, carriage return), taken as unsigned. It is the
// policy that `parse` uses for the space_p skipper, with the byte test done
// inline instead of by a C library call for each byte looked at. A comment
// (Comments.h) is a blank too; only a '/' makes the skipper look for one.
struct BlankSkipper : boost::spirit::classic::skipper_iteration_policy<> {
    BlankSkipper() = default;

    template <typename PolicyT>
    BlankSkipper(PolicyT const& other) : boost::spirit::classic::skipper_iteration_policy<>(other)
    {
    }

    static bool IsBlank(char ch) { return IsBlankByte(ch); }

    // What a byte means to the skipper: 0 ends the skip, 1 is a blank, 2 a
    // '/', which may start a comment. One look-up per byte, as cheap as the
    // blank test alone, so a line without '/' costs what it did before.
    static constexpr unsigned char SkipClass(unsigned char byte)
    {
        return IsBlankByte(static_cast<char>(byte)) ? 1 : byte == '/' ? 2 : 0;
    }

    template <typename ScannerT>
    void skip(ScannerT const& scan) const
    {
        static constexpr auto classes = [] {
            std::array<unsigned char, 256> table{};
            for (unsigned byte = 0; byte < 256; ++byte)
                table[byte] = SkipClass(static_cast<unsigned char>(byte));
            return table;
        }();
        while (scan.first != scan.last) {
            const unsigned char kind = classes[static_cast<unsigned char>(*scan.first)];
            if (kind == 0)
                return;
            if (kind == 1) {
                ++scan.first;
                continue;
            }
            const auto end = CommentEnd(scan.first, scan.last);
            if (end == scan.first)
                return;
            scan.first = end;
        }
    }
};

typedef boost::spirit::classic::scanner<char const*, boost::spirit::classic::scanner_policies<BlankSkipper>>
    BlankSkippingScanner;

template <typename GrammarT>
inline void ClearFlags(GrammarT const&)
{
}

template <typename ContextT>
inline void ClearFlags(IntCalculator<ContextT> const& grammar)
{
    grammar.m_divisionByZero = false;
}

template <typename GrammarT>
inline bool DividedByZero(GrammarT const&)
{
    return false;
}

template <typename ContextT>
inline bool DividedByZero(IntCalculator<ContextT> const& grammar)
{
    return grammar.m_divisionByZero;
}

// The notes' positions and lengths, in bytes during the parse, counted in
// characters as a front end shows the line; in the order of the line.
inline void CountNotesInCharacters(Notes& notes, char const* line)
{
    if (notes.empty())
        return;
    for (Note& note : notes) {
        const std::size_t start = note.at;
        note.at = CountCharacters(std::string_view(line, start));
        note.length = CountCharacters(std::string_view(line + start, note.length));
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.at < b.at; });
}

} // namespace solving

template <typename GrammarT, typename T>
std::string EquationSolver::SolveWith(GrammarT const& grammar, std::string const& equation, T& result)
{
    using namespace boost::spirit::classic;
    T local = T();
    solving::ClearFlags(grammar);
    m_lastDiagnosis = Diagnosis();
    m_names.notes.clear();
    // As parse(text, parser, space_p): the range ends at the first NUL character.
    char const* first = equation.c_str();
    char const* const last = first + std::char_traits<char>::length(first);
    // No line has more characters than bytes: only a longer one is counted.
    const auto bytes = static_cast<std::size_t>(last - first);
    if (TooLongToEvaluate(bytes) && TooLongToEvaluate(CountCharacters(std::string_view(first, bytes)))) {
        m_parseInfo = parse_info<char const*>(first, false, false, 0);
        m_lastStatus = SolveStatus::TooLong;
        return std::string(first, last);
    }
    m_names.line = first;
    m_names.diagnosis = Diagnosis();
    m_names.unevaluated = 0;
    m_names.operators.clear();
    char const* const line = first;
    solving::BlankSkippingScanner scan(first, last);
    const match<nil_t> hit = (grammar[phoenix::var(local) = phoenix::arg1] >> !end_p).parse(scan);
    m_parseInfo = parse_info<char const*>(first, hit, hit && first == last, hit.length());
    if (!m_parseInfo.full || solving::DividedByZero(grammar))
        m_names.notes.clear();
    else
        solving::CountNotesInCharacters(m_names.notes, line);
    if (!m_parseInfo.full) {
        m_lastStatus = SolveStatus::SyntaxError;
        // A name or literal refused during the parse is why it failed; else
        // the text at the stop may be a literal the type has no value for.
        m_lastDiagnosis = m_names.diagnosis
            ? m_names.diagnosis
            : DiagnoseStop(line, m_parseInfo.stop, last, PrimitiveTypeOfValue<T>());
        return std::string(m_parseInfo.stop);
    }
    if (solving::DividedByZero(grammar)) {
        m_lastStatus = SolveStatus::DivisionByZero;
        return std::string();
    }
    m_lastStatus = SolveStatus::Success;
    result = local;
    return std::string();
}

} // namespace tallyvox

#endif

#include "Evaluation.h"

#include "Conversion.h"

#include <boost/format.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <cstdio>
#include <locale>
#include <type_traits>

namespace tallyvox {

namespace {

// Truncates a float or double toward zero into the signed integer I (32 or
// 64 bits); NaN, the infinities and values outside the range of I give the
// most negative I.
template <typename I, typename F>
I TruncatedIntegerView(F value)
{
    // 2 to the power of I's width minus one, exact in F.
    constexpr F limit = F(std::numeric_limits<I>::max() / 2 + 1) * F(2);
    if (std::isnan(value) || value >= limit || value < -limit)
        return std::numeric_limits<I>::min();
    return static_cast<I>(value);
}

template <typename E, typename I>
I IntegerView(E value)
{
    if constexpr (std::is_floating_point<E>::value)
        return TruncatedIntegerView<I>(value);
    else
        return Store<I>(Bits(value));
}

// The value the Float text shows: a float itself, a double itself, a 64-bit
// integer converted to the nearest double, any other integer converted to
// the nearest float.
template <typename E>
double FloatView(E value)
{
    if constexpr (std::is_floating_point<E>::value)
        return value;
    else if constexpr (sizeof(E) == 8)
        return static_cast<double>(value);
    else
        return static_cast<float>(Promote(value));
}

// The value's bit pattern at its width, in the low bits.
template <typename E>
std::uint64_t BitPattern(E value)
{
    if constexpr (std::is_floating_point<E>::value) {
        using Pattern = std::conditional_t<sizeof(E) == 8, std::uint64_t, std::uint32_t>;
        static_assert(sizeof(Pattern) == sizeof(E), "IEEE 754 single and double precision");
        Pattern pattern;
        std::memcpy(&pattern, &value, sizeof pattern);
        return pattern;
    } else {
        return static_cast<typename IntTraits<E>::Unsigned>(value);
    }
}

// The value as the views read it.
template <typename Types>
ViewValue ValueOf(typename Types::Value value)
{
    using E = typename Types::Value;
    using I = typename Types::IntegerView;
    ViewValue viewed;
    viewed.type = PrimitiveTypeOf<Types>();
    viewed.integerBits = static_cast<typename IntTraits<I>::Unsigned>(IntegerView<E, I>(value));
    viewed.floatValue = FloatView(value);
    viewed.floatValueIsDouble = std::is_same<E, double>::value || sizeof(E) == 8;
    viewed.bits = BitPattern(value);
    return viewed;
}

} // namespace

std::optional<ViewValue> ValueOfKeptTexts(PrimitiveType type, const ResultTexts& kept)
{
    // The Binary text ends in the type's bit pattern, every bit of its width.
    const std::string& binary = kept[binaryView];
    const std::size_t digits = binary.rfind("0b");
    const unsigned width = InfoOf(type).bits;
    if (digits == std::string::npos || binary.size() - digits - 2 != width)
        return std::nullopt;
    std::uint64_t bits = 0;
    for (std::size_t n = digits + 2; n < binary.size(); ++n) {
        if (binary[n] != '0' && binary[n] != '1')
            return std::nullopt;
        bits = (bits << 1) | std::uint64_t(binary[n] - '0');
    }
    ViewValue value;
    WithPrimitiveType(type, [&](auto types) {
        using E = typename decltype(types)::Value;
        E typed;
        if constexpr (std::is_floating_point<E>::value) {
            using Pattern = std::conditional_t<sizeof(E) == 8, std::uint64_t, std::uint32_t>;
            const Pattern pattern = static_cast<Pattern>(bits);
            std::memcpy(&typed, &pattern, sizeof typed);
        } else {
            typed = Store<E>(bits);
        }
        value = ValueOf<decltype(types)>(typed);
    });
    // Every text kept is the text of that value: an entry edited or damaged
    // by hand has no value to derive other views from.
    std::string text;
    for (const ViewInfo& view : views) {
        if (!view.keptInHistory)
            continue;
        text.clear();
        FormatView(value, view.index, text);
        if (text != kept[view.index])
            return std::nullopt;
    }
    return value;
}

std::string FloatExponentText(const Evaluation& evaluation)
{
    if (evaluation.status != SolveStatus::Success)
        return std::string();
    // The shortest digits that read back as the same double, or as the same
    // float for a view that is a float.
    char buffer[64];
    const double value = evaluation.floatValue;
    const std::to_chars_result end = evaluation.floatValueIsDouble
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
        : std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::scientific);
    return std::string(buffer, end.ptr);
}

std::string texts::EquationTooLong(std::size_t length)
{
    return std::string(TextsOf(SolveStatus::TooLong).text) + ": " + std::to_string(length) + " characters, at most "
        + std::to_string(maxEquationLength) + " are accepted";
}

template <typename Types>
Evaluation EvaluateEquation(EquationSolver& solver, const std::string& equation)
{
    using E = typename Types::Value;
    Evaluation evaluation;
    evaluation.type = PrimitiveTypeOf<Types>();
    E value = E(0);
    evaluation.remainder = solver.Solve(equation, value);
    evaluation.status = solver.LastStatus();
    ResultTexts& out = evaluation.texts;

    switch (evaluation.status) {
    case SolveStatus::SyntaxError:
        evaluation.diagnosis = solver.LastDiagnosis();
        out[intView] = texts::equationError;
        out[binaryView] = evaluation.remainder;
        return evaluation;
    case SolveStatus::DivisionByZero:
        out[intView] = texts::divisionByZero;
        return evaluation;
    case SolveStatus::TooLong:
        out[intView] = texts::EquationTooLong(CountCharacters(evaluation.remainder));
        evaluation.remainder.clear();
        return evaluation;
    case SolveStatus::Success:
        break;
    }

    const ViewValue viewed = ValueOf<Types>(value);
    evaluation.integerBits = viewed.integerBits;
    evaluation.floatValue = viewed.floatValue;
    evaluation.floatValueIsDouble = viewed.floatValueIsDouble;
    evaluation.bits = viewed.bits;
    evaluation.notes = solver.LastNotes();
    FormatViews(viewed, out);
    return evaluation;
}

#define TALLYVOX_INSTANTIATE(id, name, kind, width, E, I, S)                                            \
    template Evaluation EvaluateEquation<PrimitiveCTypes<E, I, S>>(EquationSolver&, const std::string&);
TALLYVOX_PRIMITIVE_TYPES(TALLYVOX_INSTANTIATE)
#undef TALLYVOX_INSTANTIATE

Evaluation EvaluateEquation(EquationSolver& solver, PrimitiveType type, const std::string& equation)
{
    return WithPrimitiveType(type, [&](auto types) { return EvaluateEquation<decltype(types)>(solver, equation); });
}

} // namespace tallyvox

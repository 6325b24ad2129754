#include "Evaluation.h"

#include "Conversion.h"

#include <boost/format.hpp>

#include <cmath>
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

// Boost.Format parses its format string when the object is built; each
// thread keeps one object per text, built once, and hands it out cleared of
// any earlier argument.
boost::format& UnsignedFormat()
{
    thread_local boost::format format("+%u", std::locale::classic());
    return format.clear();
}

boost::format& FloatFormat()
{
    thread_local boost::format format("%f", std::locale::classic());
    return format.clear();
}

} // namespace

std::string texts::EquationTooLong(std::size_t length)
{
    return "Equation too long: " + std::to_string(length) + " characters, at most "
        + std::to_string(maxEquationLength) + " are accepted";
}

template <typename E, typename I, typename S>
Evaluation EvaluateEquation(EquationSolver& solver, const std::string& equation)
{
    Evaluation evaluation;
    E value = E(0);
    evaluation.remainder = solver.Solve(equation, value);
    evaluation.status = solver.LastStatus();
    ResultTexts& out = evaluation.texts;

    switch (evaluation.status) {
    case SolveStatus::SyntaxError:
        out.intText = texts::equationError;
        out.binary = evaluation.remainder;
        return evaluation;
    case SolveStatus::DivisionByZero:
        out.intText = texts::divisionByZero;
        return evaluation;
    case SolveStatus::TooLong:
        out.intText = texts::EquationTooLong(CountCharacters(evaluation.remainder));
        evaluation.remainder.clear();
        return evaluation;
    case SolveStatus::Success:
        break;
    }

    const I integerView = IntegerView<E, I>(value);
    const S signedView = Store<S>(Bits(integerView));
    const Conversion conversion;

    char buffer[256];
    if constexpr (sizeof(S) == 8)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(signedView));
    else
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(Promote(signedView)));
    out.intText = buffer;

    // Zero-extend first: "%u" prints a signed argument with its sign, and an
    // 8-bit argument as a character.
    typedef std::conditional_t<sizeof(I) == 8, unsigned long long, unsigned int> UnsignedView;
    const auto unsignedView = static_cast<UnsignedView>(static_cast<typename IntTraits<I>::Unsigned>(integerView));
    out.uintText = (UnsignedFormat() % unsignedView).str();

    out.floatText = (FloatFormat() % FloatView(value)).str();
    conversion.PrimitiveToHexString(integerView, out.hex);
    conversion.PrimitiveToBinaryString(value, out.binary);
    return evaluation;
}

template Evaluation EvaluateEquation<int, int, int>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<short, short, short>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<char, char, char>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<unsigned int, unsigned int, int>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<unsigned short, unsigned short, short>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<unsigned char, unsigned char, char>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<float, int, int>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<long long, long long, long long>(EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<unsigned long long, unsigned long long, long long>(
    EquationSolver&, const std::string&);
template Evaluation EvaluateEquation<double, long long, long long>(EquationSolver&, const std::string&);

Evaluation EvaluateEquation(EquationSolver& solver, PrimitiveType type, const std::string& equation)
{
    switch (type) {
    case PrimitiveType::Int32:
        return EvaluateEquation<int, int, int>(solver, equation);
    case PrimitiveType::Int16:
        return EvaluateEquation<short, short, short>(solver, equation);
    case PrimitiveType::Int8:
        return EvaluateEquation<char, char, char>(solver, equation);
    case PrimitiveType::UInt32:
        return EvaluateEquation<unsigned int, unsigned int, int>(solver, equation);
    case PrimitiveType::UInt16:
        return EvaluateEquation<unsigned short, unsigned short, short>(solver, equation);
    case PrimitiveType::UInt8:
        return EvaluateEquation<unsigned char, unsigned char, char>(solver, equation);
    case PrimitiveType::Float32:
        return EvaluateEquation<float, int, int>(solver, equation);
    case PrimitiveType::Int64:
        return EvaluateEquation<long long, long long, long long>(solver, equation);
    case PrimitiveType::UInt64:
        return EvaluateEquation<unsigned long long, unsigned long long, long long>(solver, equation);
    case PrimitiveType::Float64:
        return EvaluateEquation<double, long long, long long>(solver, equation);
    }
    return EvaluateEquation<int, int, int>(solver, equation);
}

const std::vector<PrimitiveTypeInfo>& PrimitiveTypes()
{
    static const std::vector<PrimitiveTypeInfo> types = {
        {PrimitiveType::Int64, "i64", "Int", "64-bit", 64},      {PrimitiveType::Int32, "i32", "Int", "32-bit", 32},
        {PrimitiveType::Int16, "i16", "Int", "16-bit", 16},      {PrimitiveType::Int8, "i8", "Int", "8-bit", 8},
        {PrimitiveType::UInt64, "u64", "uInt", "64-bit", 64},    {PrimitiveType::UInt32, "u32", "uInt", "32-bit", 32},
        {PrimitiveType::UInt16, "u16", "uInt", "16-bit", 16},    {PrimitiveType::UInt8, "u8", "uInt", "8-bit", 8},
        {PrimitiveType::Float64, "f64", "Float", "64-bit", 64},  {PrimitiveType::Float32, "f32", "Float", "32-bit", 32},
    };
    return types;
}

const PrimitiveTypeInfo& InfoOf(PrimitiveType type)
{
    for (const PrimitiveTypeInfo& info : PrimitiveTypes())
        if (info.type == type)
            return info;
    return PrimitiveTypes().front();
}

std::string_view PrimitiveTypeName(PrimitiveType type)
{
    return InfoOf(type).name;
}

std::optional<PrimitiveType> PrimitiveTypeFromName(std::string_view name)
{
    for (const PrimitiveTypeInfo& info : PrimitiveTypes())
        if (info.name == name)
            return info.type;
    return std::nullopt;
}

std::string PrimitiveTypeNames()
{
    std::string names;
    for (const PrimitiveTypeInfo& info : PrimitiveTypes()) {
        if (!names.empty())
            names += ", ";
        names += info.name;
    }
    return names;
}

} // namespace tallyvox

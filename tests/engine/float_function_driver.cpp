// Reads calls of the math functions, one a line: "NAME TYPE ARG...", TYPE f32
// or f64, each ARG the hexadecimal bit pattern of a value of TYPE, and prints
// each result's bit pattern in hexadecimal, one a line, for the reference
// test (float_functions_reference.py). A line it cannot read gets "error".
#include "FloatFunctions.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using tallyvox::FloatFunction;

// The C names in the order of FloatFunction.
constexpr std::string_view names[] = {"sqrt", "cbrt", "fma", "fmod", "remainder", "fabs", "floor", "ceil", "trunc",
    "round", "rint", "nearbyint", "fmin", "fmax", "copysign", "nextafter", "ldexp", "scalbn", "logb", "hypot", "exp",
    "exp2", "expm1", "log", "log2", "log10", "log1p", "pow", "sin", "cos", "tan", "asin", "acos", "atan", "atan2",
    "sinh", "cosh", "tanh", "asinh", "acosh", "atanh", "erf", "erfc"};
static_assert(sizeof names / sizeof names[0] == static_cast<std::size_t>(FloatFunction::Erfc) + 1);

template <typename F, typename Bits>
std::string Call(FloatFunction function, std::istringstream& in)
{
    tallyvox::FloatArguments<F> arguments{};
    for (unsigned i = 0; i < tallyvox::FloatFunctionArity(function); ++i) {
        std::uint64_t bits = 0;
        if (!(in >> std::hex >> bits) || bits > Bits(~Bits(0)))
            return "error";
        const Bits narrow = static_cast<Bits>(bits);
        std::memcpy(&arguments[i], &narrow, sizeof narrow);
    }
    std::string rest;
    if (in >> rest)
        return "error";
    const F result = tallyvox::ComputeFloatFunction<F>(function, arguments);
    Bits bits;
    std::memcpy(&bits, &result, sizeof bits);
    std::ostringstream out;
    out << std::hex << static_cast<std::uint64_t>(bits);
    return out.str();
}

std::string Answer(const std::string& line)
{
    std::istringstream in(line);
    std::string name, type;
    if (!(in >> name >> type))
        return "error";
    for (std::size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (names[i] != name)
            continue;
        const auto function = static_cast<FloatFunction>(i);
        if (type == "f32")
            return Call<float, std::uint32_t>(function, in);
        if (type == "f64")
            return Call<double, std::uint64_t>(function, in);
        return "error";
    }
    return "error";
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << Answer(line) << '\n';
    return 0;
}

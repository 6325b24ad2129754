#include "Views.h"

#include "Conversion.h"

#include <boost/format.hpp>

#include <cstdio>
#include <cstring>
#include <locale>
#include <type_traits>

namespace tallyvox {

namespace {

// Calls `f(types, value, integerView)` with the C types of the value's type,
// the value in its evaluation type and the integer view in its own type.
template <typename F>
void WithTypedValue(const ViewValue& value, F&& f)
{
    WithPrimitiveType(value.type, [&](auto types) {
        using Types = decltype(types);
        using E = typename Types::Value;
        using I = typename Types::IntegerView;
        E typed;
        if constexpr (std::is_floating_point<E>::value) {
            using Pattern = std::conditional_t<sizeof(E) == 8, std::uint64_t, std::uint32_t>;
            static_assert(sizeof(Pattern) == sizeof(E), "IEEE 754 single and double precision");
            const Pattern pattern = static_cast<Pattern>(value.bits);
            std::memcpy(&typed, &pattern, sizeof typed);
        } else {
            typed = Store<E>(value.bits);
        }
        f(types, typed, Store<I>(value.integerBits));
    });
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

void formats::Hex(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto, auto, auto integerView) { Conversion().PrimitiveToHexString(integerView, out); });
}

void formats::Int(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto types, auto, auto integerView) {
        using S = typename decltype(types)::SignedView;
        const S signedView = Store<S>(Bits(integerView));
        char buffer[32];
        if constexpr (sizeof(S) == 8)
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(signedView));
        else
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(Promote(signedView)));
        out += buffer;
    });
}

void formats::Float(const ViewValue& value, std::string& out)
{
    out += (FloatFormat() % value.floatValue).str();
}

void formats::UInt(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto, auto, auto integerView) {
        using I = decltype(integerView);
        // Zero-extend first: "%u" prints a signed argument with its sign, and
        // an 8-bit argument as a character.
        using UnsignedView = std::conditional_t<sizeof(I) == 8, unsigned long long, unsigned int>;
        const auto unsignedView = static_cast<UnsignedView>(static_cast<typename IntTraits<I>::Unsigned>(integerView));
        out += (UnsignedFormat() % unsignedView).str();
    });
}

void formats::Binary(const ViewValue& value, std::string& out)
{
    WithTypedValue(value, [&](auto, auto typed, auto) { Conversion().PrimitiveToBinaryString(typed, out); });
}

ResultTexts FormatViews(const ViewValue& value)
{
    ResultTexts texts;
    for (const ViewInfo& view : views)
        if (view.AppliesTo(value.type))
            view.format(value, texts[view.index]);
    return texts;
}

} // namespace tallyvox

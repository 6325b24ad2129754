// The names a line may use: C's functions and macros, sizeof and the last
// answers. Every front end reads this one table: the grammars look names up
// in it, and the help, the manual pages, the README's list and the
// terminal's completion list its rows. A new function is one row here and
// its computation (IntegerFunctions.h, FloatFunctions.h).
#ifndef TALLYVOX_ENGINE_NAMES_H
#define TALLYVOX_ENGINE_NAMES_H

#include "FloatFunctions.h"
#include "PrimitiveTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyvox {

// The groups the help lists the names in, in this order.
enum class NameSection : unsigned char {
    BitFunctions,
    IntegerFunctions,
    FloatFunctions,
    Limits,      // <limits.h>
    ExactWidth,  // <stdint.h>
    FloatLimits, // <float.h>
    MathMacros,  // <math.h>
    Booleans,
    Sizeof,
    Answers,
};

struct NameSectionInfo {
    NameSection section;
    std::string_view title;
};
inline constexpr NameSectionInfo nameSections[] = {
    {NameSection::BitFunctions, "Bit functions (integer types)"},
    {NameSection::IntegerFunctions, "Integer functions (integer types)"},
    {NameSection::FloatFunctions, "Float functions (float types), correctly rounded; the f spelling (sqrtf) "
                                  "computes in float"},
    {NameSection::Limits, "<limits.h>"},
    {NameSection::ExactWidth, "<stdint.h>"},
    {NameSection::FloatLimits, "<float.h> (float types)"},
    {NameSection::MathMacros, "<math.h> (float types)"},
    {NameSection::Booleans, "Booleans"},
    {NameSection::Sizeof, "sizeof"},
    {NameSection::Answers, "Answers"},
};

// What a name stands for.
enum class NameRole : unsigned char {
    Constant,    // a macro's value
    IntegerCall, // an integer function (IntegerFunctions.h)
    FloatCall,   // a float function (FloatFunctions.h)
    Sizeof,      // sizeof(type name)
    Answer,      // ans, ans2 ... ans9
};

// The integer functions, computed by IntegerFunctions.h.
enum class IntegerFunction : unsigned char {
    PopCount,
    LeadingZeros,
    TrailingZeros,
    Parity,
    BitWidth,
    ByteSwap,
    RotateLeft,
    RotateRight,
    Abs,
    Min,
    Max,
};

// A C integer type of x86-64 Linux (LP64) that a function's argument is
// converted to, as C converts it; width 0 is the chosen type itself.
struct CIntegerType {
    unsigned char width;
    bool isSigned;
};
inline constexpr CIntegerType chosenType{0, false};

// A macro's value, of its C type: a signed or unsigned 64-bit integer
// pattern, or a double (the <float.h> float macros are exact in double).
struct ConstantValue {
    enum Kind : unsigned char { Signed, Unsigned, Floating } kind = Signed;
    std::uint64_t bits = 0;
    double floating = 0;
};

// Which kinds of type a name gives a value in.
enum NameKinds : unsigned char { integerNames = 1, floatNames = 2, allNames = integerNames | floatNames };

struct Name {
    std::string_view spelling;
    NameSection section;
    NameRole role;
    unsigned char arity;            // the number of arguments of a function; 0 otherwise
    NameKinds kinds;                // where it has a value; elsewhere it is refused with a reason
    std::string_view parameters;    // a function's parameters as the help writes them: "x, n"
    std::string_view help;          // one line
    ConstantValue value{};          // Constant
    IntegerFunction integerFunction{}; // IntegerCall
    CIntegerType parameter{};       // IntegerCall: the C type its arguments are converted to
    FloatFunction floatFunction{};  // FloatCall
    unsigned char answer = 0;       // Answer: 0 for ans, 1 for ans2 ...

    bool AppliesTo(PrimitiveType type) const { return kinds & (InfoOf(type).isFloat ? floatNames : integerNames); }
};

// The rows, as a range.
struct NameRows {
    const Name* first;
    const Name* last;
    const Name* begin() const { return first; }
    const Name* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
};
// Every row, in the order the help lists them.
NameRows Names();

// A spelling of a line: a row's own, or the "f" spelling of a float
// function (sqrtf), which computes in float whatever the chosen type.
struct Spelling {
    std::string spelling;
    const Name* name;
    bool inFloat;
};
// Every spelling, in the order of the rows, each row's own spelling first.
const std::vector<Spelling>& Spellings();
// The row of `spelling`, exactly; nothing for an unknown one.
std::optional<Spelling> LookUpName(std::string_view spelling);
// The known spellings nearest to an unknown one (at most three, by edit
// distance, nearest first), for the reason that refuses it.
std::vector<std::string> NearestNames(std::string_view unknown);

// What a row is called in the help: "sqrt(x), sqrtf(x)", "INT_MAX", "ans".
std::string Signature(const Name& name);

// sizeof(type name) on x86-64 Linux (LP64): the size in bytes of the type
// named by `words` (C's type specifiers in any order, "unsigned long long",
// or one <stdint.h>/<stddef.h> type name) followed by `pointers` stars;
// nothing when the words name no C type.
std::optional<unsigned> SizeOfTypeName(const std::vector<std::string>& words, unsigned pointers);

// The most answers a line can name: ans and ans2 ... ans9.
inline constexpr unsigned maxNamedAnswers = 9;

} // namespace tallyvox

#endif

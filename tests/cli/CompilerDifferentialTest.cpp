// tallyvox-cli against the C compiler: random well-formed expressions in the
// 64-bit types, each written twice by this test, as a calculator line and as
// C. The C program, compiled by the system's gcc, prints the five texts of
// every line (or that it divides by zero); `tallyvox-cli --json` evaluates
// the same lines, and every text must agree.
//
// The C side writes each operator as a small function with the calculator's
// rules spelled out in C: wrap-around through unsigned arithmetic, shift
// counts masked to 6 bits, division by zero and the most negative value
// divided by -1 handled, "&&" and "||" as C evaluates them, and the
// float views truncated explicitly.
#include "TestProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tallyvox::test::CommandOutput;
using tallyvox::test::Lines;

constexpr int linesPerType = 20000;
constexpr std::size_t maxLine = 500;

enum class Type { I64, U64, F64 };

struct Operator {
    const char* token;
    const char* function; // the C helper
};

// Binary operators by precedence level, loosest first.
const std::vector<std::vector<Operator>> integerLevels = {
    {{"||", "lor"}}, {{"&&", "land"}}, {{"|", "bor"}}, {{"^", "bxor"}}, {{"&", "band"}},
    {{"==", "eq"}, {"!=", "ne"}}, {{"<", "lt"}, {"<=", "le"}, {">", "gt"}, {">=", "ge"}},
    {{">>", "shr"}, {"<<", "shl"}}, {{"+", "add"}, {"-", "sub"}}, {{"*", "mul"}, {"/", "dvd"}, {"%", "rem"}}};
const std::vector<std::vector<Operator>> floatLevels = {{{"||", "lor"}}, {{"&&", "land"}},
    {{"==", "eq"}, {"!=", "ne"}}, {{"<", "lt"}, {"<=", "le"}, {">", "gt"}, {">=", "ge"}}, {{"+", "add"}, {"-", "sub"}},
    {{"*", "mul"}, {"/", "dvd"}}};
const std::vector<Operator> integerPrefixes = {
    {"++", "inc"}, {"--", "dec"}, {"-", "neg"}, {"+", ""}, {"!", "lnot"}, {"~", "cpl"}};
const std::vector<Operator> floatPrefixes = {{"++", "inc"}, {"--", "dec"}, {"-", "neg"}, {"+", ""}, {"!", "lnot"}};

// One expression, as the calculator reads it and as C computes it.
struct Expression {
    std::string line;
    std::string c;
    int level; // precedence level of its outermost operator; primaries are above every binary level
};

class Generator {
public:
    Generator(Type type, std::uint64_t seed) : m_type(type), m_random(seed) {}

    Expression Next()
    {
        for (;;) {
            Expression e = Make(Below(5) + 1);
            if (e.line.size() <= maxLine)
                return e;
        }
    }

private:
    const std::vector<std::vector<Operator>>& Levels() const
    {
        return m_type == Type::F64 ? floatLevels : integerLevels;
    }
    int PrimaryLevel() const { return int(Levels().size()) + 1; }

    unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(m_random); }
    std::uint64_t Bits64() { return m_random(); }

    Expression Make(int depth)
    {
        const unsigned choice = Below(10);
        if (depth == 0 || choice < 2)
            return Literal();
        if (choice < 4)
            return Prefix(Make(depth - 1));
        if (choice < 5)
            return Bracketed(Make(depth - 1));
        const int level = int(Below(unsigned(Levels().size())));
        const auto& operators = Levels()[level];
        const Operator& op = operators[Below(unsigned(operators.size()))];
        // Left-associative: the left operand may be of the same level, the right one must bind tighter.
        const Expression left = Operand(Make(depth - 1), level);
        const Expression right = Operand(Make(depth - 1), level + 1);
        // "&&" and "||" as C's own operators, which evaluate the right operand only when C does.
        const std::string function = op.function;
        if (function == "land" || function == "lor")
            return {left.line + " " + op.token + " " + right.line,
                "((T)((" + left.c + ") != 0 " + op.token + " (" + right.c + ") != 0))", level};
        return {left.line + " " + op.token + " " + right.line, std::string(op.function) + "(" + left.c + "," + right.c + ")",
            level};
    }

    Expression Operand(const Expression& e, int minimumLevel)
    {
        return e.level < minimumLevel ? Bracketed(e) : e;
    }

    Expression Bracketed(const Expression& e) { return {"(" + e.line + ")", e.c, PrimaryLevel()}; }

    // A prefix operator stands before a literal or a bracket; a blank keeps
    // it apart from a literal's own sign.
    Expression Prefix(const Expression& operand)
    {
        const auto& prefixes = m_type == Type::F64 ? floatPrefixes : integerPrefixes;
        const Operator& op = prefixes[Below(unsigned(prefixes.size()))];
        const Expression primary = operand.level >= PrimaryLevel() ? operand : Bracketed(operand);
        const std::string c = *op.function ? std::string(op.function) + "(" + primary.c + ")" : primary.c;
        return {std::string(op.token) + " " + primary.line, c, PrimaryLevel() - 1};
    }

    Expression Literal() { return m_type == Type::F64 ? RealLiteral() : IntegerLiteral(); }

    std::string CConstant(std::uint64_t pattern) const
    {
        char text[40];
        std::snprintf(text, sizeof text, "(%s)0x%llxull", m_type == Type::I64 ? "S" : "U",
            static_cast<unsigned long long>(pattern));
        return text;
    }

    std::uint64_t IntegerMagnitude()
    {
        switch (Below(6)) {
        case 0: return Below(10);
        case 1: return Below(1000);
        case 2: return Bits64() >> Below(64);
        case 3: return 63 + Below(3); // shift counts around the width
        case 4: return (std::uint64_t(1) << Below(64)) - Below(2);
        default: return Bits64();
        }
    }

    Expression IntegerLiteral()
    {
        const int literalLevel = PrimaryLevel() + 1;
        const std::string zeros(Below(4) == 0 ? Below(5) : 0, '0');
        switch (Below(3)) {
        case 0: { // decimal, read as a signed 64-bit value, its sign touching the digits
            std::uint64_t magnitude = IntegerMagnitude();
            const bool negative = Below(3) == 0;
            if (magnitude > (negative ? (std::uint64_t(1) << 63) : (std::uint64_t(1) << 63) - 1))
                magnitude >>= 1 + Below(8);
            const std::string sign = negative ? "-" : (Below(8) == 0 ? "+" : "");
            const std::uint64_t pattern = negative ? 0 - magnitude : magnitude;
            return {sign + zeros + std::to_string(magnitude), CConstant(pattern), literalLevel};
        }
        case 1: { // hexadecimal, unsigned 64-bit
            const std::uint64_t value = IntegerMagnitude();
            char digits[24];
            std::snprintf(digits, sizeof digits, Below(2) ? "%llx" : "%llX", static_cast<unsigned long long>(value));
            return {std::string(Below(8) == 0 ? "0x " : "0x") + zeros + digits, CConstant(value), literalLevel};
        }
        default: { // binary, unsigned 64-bit
            const std::uint64_t value = Bits64() >> (Below(4) == 0 ? 0 : 40 + Below(24));
            std::string digits;
            for (int bit = 63; bit >= 0; --bit)
                if (!digits.empty() || (value >> bit) & 1 || bit == 0)
                    digits += (value >> bit) & 1 ? '1' : '0';
            return {"0b" + zeros + digits, CConstant(value), literalLevel};
        }
        }
    }

    std::string Digits(unsigned count)
    {
        std::string digits;
        for (unsigned i = 0; i < count; ++i)
            digits += char('0' + Below(10));
        return digits;
    }

    // Every spelling of the real literal; C reads the same text as a double
    // literal once it has a point or an exponent.
    Expression RealLiteral()
    {
        std::string text;
        switch (Below(5)) {
        case 0: text = Digits(1 + Below(3)); break;
        case 1: text = Digits(1 + Below(20)) + "." + Digits(Below(20)); break;
        case 2: text = "." + Digits(1 + Below(20)); break;
        case 3: text = Digits(1 + Below(120)); break;
        default: text = Digits(1 + Below(25)) + (Below(2) ? "." + Digits(Below(5)) : ""); break;
        }
        if (Below(3) == 0) {
            static const char* const marks[] = {"e", "E", "e+", "e-", "E-"};
            text += std::string(marks[Below(5)]) + std::to_string(Below(4) == 0 ? Below(400) : Below(40));
        }
        std::string c = text;
        if (c.find_first_of(".eE") == std::string::npos)
            c += ".";
        return {text, c, PrimaryLevel() + 1};
    }

    Type m_type;
    std::mt19937_64 m_random;
};

// The C helpers: the calculator's rules for each operator.
const char* const integerPrelude = R"(
static int zero;
#define ARITH(N, E) static T N(T a, T b) { return (T)(E); }
ARITH(add, (U)a + (U)b) ARITH(sub, (U)a - (U)b) ARITH(mul, (U)a * (U)b)
ARITH(shl, (U)a << (b & 63)) ARITH(band, a & b) ARITH(bor, a | b) ARITH(bxor, a ^ b)
ARITH(eq, a == b) ARITH(ne, a != b) ARITH(lt, a < b) ARITH(le, a <= b) ARITH(gt, a > b) ARITH(ge, a >= b)
ARITH(land, a && b) ARITH(lor, a || b)
static T shr(T a, T b) { return a >> (b & 63); } /* sign-filling for a negative long long (gcc) */
static T dvd(T a, T b) { if (b == 0) { zero = 1; return 0; } if (SIGNED && b == (T)-1) return (T)(0 - (U)a); return a / b; }
static T rem(T a, T b) { if (b == 0) { zero = 1; return 0; } if (SIGNED && b == (T)-1) return 0; return a % b; }
static T inc(T b) { return (T)((U)b + 1); }
static T dec(T b) { return (T)((U)b - 1); }
static T neg(T b) { return (T)(0 - (U)b); }
static T lnot(T b) { return !b; }
static T cpl(T b) { return ~b; }
static void show(T v)
{
    if (zero) { puts("division by zero"); zero = 0; return; }
    printf("0x%llx\t%lld\t%f\t+%llu\t0b", (unsigned long long)(U)v, (long long)(S)v, (double)v, (unsigned long long)(U)v);
    for (int bit = 63; bit >= 0; --bit) putchar((int)(((U)v >> bit) & 1) + '0');
    putchar('\n');
}
)";

const char* const floatPrelude = R"(
static int zero;
static T add(T a, T b) { return a + b; }
static T sub(T a, T b) { return a - b; }
static T mul(T a, T b) { return a * b; }
static T dvd(T a, T b) { return a / b; }
static T eq(T a, T b) { return a == b; }
static T ne(T a, T b) { return a != b; }
static T lt(T a, T b) { return a < b; }
static T le(T a, T b) { return a <= b; }
static T gt(T a, T b) { return a > b; }
static T ge(T a, T b) { return a >= b; }
static T land(T a, T b) { return a != 0 && b != 0; }
static T lor(T a, T b) { return a != 0 || b != 0; }
static T inc(T b) { return b + 1; }
static T dec(T b) { return b - 1; }
static T neg(T b) { return -b; }
static T lnot(T b) { return b == 0; }
static void show(T v)
{
    long long view = (isnan(v) || v >= 0x1p63 || v < -0x1p63) ? LLONG_MIN : (long long)v;
    unsigned long long bits;
    memcpy(&bits, &v, sizeof bits);
    printf("0x%llx\t%lld\t%f\t+%llu\t*Bitwise* binary: 0b", (unsigned long long)view, view, v, (unsigned long long)view);
    for (int bit = 63; bit >= 0; --bit) putchar((int)((bits >> bit) & 1) + '0');
    putchar('\n');
}
)";

// A NaN's sign depends on which operand an instruction passes on, which a
// compiler may swap for "+" and "*"; NaN texts are compared without it.
std::string WithoutNaNSign(std::string texts)
{
    const bool isNaN = texts.find("\tnan\t") != std::string::npos || texts.find("\t-nan\t") != std::string::npos;
    if (!isNaN)
        return texts;
    const auto at = texts.find("\t-nan\t");
    if (at != std::string::npos)
        texts.erase(at + 1, 1);
    const auto bits = texts.rfind("0b");
    texts[bits + 2] = '0';
    return texts;
}

class CompilerDifferential : public ::testing::TestWithParam<Type> {};

TEST_P(CompilerDifferential, CliAgreesWithGccOnRandomLines)
{
    const Type type = GetParam();
    const char* const name = type == Type::I64 ? "i64" : type == Type::U64 ? "u64" : "f64";
    char dir[] = "/tmp/tallyvox-differential-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string base = dir;

    Generator generator(type, 0x7a11 + std::uint64_t(type));
    std::vector<std::string> lines;
    std::ostringstream program;
    program << "#include <limits.h>\n#include <math.h>\n#include <stdio.h>\n#include <string.h>\n"
            << "typedef long long S;\ntypedef unsigned long long U;\n";
    if (type == Type::F64)
        program << "typedef double T;\n" << floatPrelude;
    else
        program << "typedef " << (type == Type::I64 ? "S" : "U") << " T;\n#define SIGNED "
                << (type == Type::I64 ? 1 : 0) << "\n" << integerPrelude;
    // Functions of a few hundred lines each keep the compiler quick.
    constexpr int perFunction = 250;
    for (int i = 0; i < linesPerType; ++i) {
        if (i % perFunction == 0)
            program << (i ? "}\n" : "") << "static void part" << i / perFunction << "(void) {\n";
        const Expression e = generator.Next();
        lines.push_back(e.line);
        program << "show(" << e.c << ");\n";
    }
    program << "}\nint main(void) {\n";
    for (int i = 0; i < linesPerType / perFunction; ++i)
        program << "part" << i << "();\n";
    program << "return 0;\n}\n";

    const std::string source = base + "/lines.c", binary = base + "/lines", input = base + "/lines.txt";
    std::ofstream(source) << program.str();
    {
        std::ofstream in(input);
        for (const std::string& line : lines)
            in << line << '\n';
    }
    const std::string compile = std::string(TALLYVOX_GCC) + " -std=c11 -O0 -w -o " + binary + " " + source + " 2>&1";
    const std::string diagnostics = CommandOutput(compile);
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << compile << "\n" << diagnostics.substr(0, 2000);

    const std::vector<std::string> expected = Lines(CommandOutput(binary));
    const std::vector<std::string> actual =
        Lines(CommandOutput(std::string(TALLYVOX_CLI_PATH) + " --json -t " + name + " < " + input + " 2>/dev/null"));
    ASSERT_EQ(expected.size(), lines.size());
    ASSERT_EQ(actual.size(), lines.size());

    int mismatches = 0;
    for (std::size_t i = 0; i < lines.size() && mismatches < 10; ++i) {
        const auto object = nlohmann::json::parse(actual[i]);
        std::string texts;
        if (object["ok"] == true)
            texts = object["hex"].get<std::string>() + "\t" + object["int"].get<std::string>() + "\t"
                + object["float"].get<std::string>() + "\t" + object["uint"].get<std::string>() + "\t"
                + object["binary"].get<std::string>();
        else
            texts = object.value("error", std::string("?")) + (object.contains("remainder")
                    ? " at \"" + object["remainder"].get<std::string>() + "\"" : "");
        if (WithoutNaNSign(texts) != WithoutNaNSign(expected[i])) {
            ++mismatches;
            ADD_FAILURE() << name << " line " << i + 1 << ": " << lines[i] << "\n  gcc:          " << expected[i]
                          << "\n  tallyvox-cli: " << texts;
        }
    }
    EXPECT_EQ(mismatches, 0);
    std::remove(source.c_str());
    std::remove(binary.c_str());
    std::remove(input.c_str());
    rmdir(dir);
}

INSTANTIATE_TEST_SUITE_P(SixtyFourBit, CompilerDifferential, ::testing::Values(Type::I64, Type::U64, Type::F64),
    [](const ::testing::TestParamInfo<Type>& info) {
        return std::string(info.param == Type::I64 ? "i64" : info.param == Type::U64 ? "u64" : "f64");
    });

} // namespace

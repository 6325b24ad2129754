// The longest lines the calculator accepts, in the worst shapes for the
// engine, evaluated in all ten primitive types: their values or stop
// positions, how long they take and how much stack they need.
#include "CharacterCount.h"
#include "EquationSolver.h"
#include "Evaluation.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <pthread.h>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

namespace tallyvox::test {
namespace {

constexpr std::size_t longest = maxEquationLength;

// Each nesting level of a line takes one activation of every valued rule. The
// lines below are evaluated on a thread with the stack that Linux gives a
// program's main thread by default (the window evaluates on its main thread);
// an optimised build needs well under a megabyte for the deepest line.
// AddressSanitizer's red zones make every frame several times larger: there
// the deepest line needs nearly 8 MiB without optimisation.
//
// The time bound is generous, for evaluating one line in all ten types: a
// parse that backtracked more than linearly over a line of this length would
// exceed it.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t stackSize = 32 * 1024 * 1024;
constexpr auto timeBound = std::chrono::seconds(10);
#else
constexpr std::size_t stackSize = 8 * 1024 * 1024;
constexpr auto timeBound = std::chrono::seconds(1);
#endif

// Blanks at the end change no value; they bring a line to the longest length.
std::string PadToLongest(std::string line)
{
    line.resize(longest, ' ');
    return line;
}

// What a line gives in one type: a value, or a syntax error with its remainder.
struct Expected {
    bool ok;
    long double value; // exact for every integer result of 64 bits and every double
    std::string remainder;
};

Expected V(long double value)
{
    return {true, value, {}};
}

Expected Stop(std::string remainder)
{
    return {false, 0, std::move(remainder)};
}

constexpr double infinity = std::numeric_limits<double>::infinity();

// One line and what it gives in int, short, char, unsigned int, unsigned
// short, unsigned char, float, long long, unsigned long long and double, in
// this order.
constexpr std::size_t typeCount = 10;
struct LineCase {
    const char* shape;
    std::string line;
    Expected in[typeCount];
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.shape << " (" << c.line.size() << " characters)";
}

template <typename T>
long double ValueOf(T result)
{
    if constexpr (std::is_same<T, char>::value)
        return static_cast<signed char>(result); // the calculator's char is signed
    else
        return static_cast<long double>(result);
}

template <typename T>
void ExpectIn(EquationSolver& solver, const std::string& line, const Expected& expected, const char* typeName)
{
    T result = T(0);
    const std::string remainder = solver.Solve(line, result);
    if (expected.ok) {
        EXPECT_EQ(solver.LastStatus(), SolveStatus::Success) << typeName << ", remainder \"" << remainder << '"';
        EXPECT_EQ(ValueOf(result), expected.value) << typeName;
    } else {
        EXPECT_EQ(solver.LastStatus(), SolveStatus::SyntaxError) << typeName;
        EXPECT_EQ(remainder, expected.remainder) << typeName;
    }
}

void ExpectInEveryType(EquationSolver& solver, const std::string& line, const Expected (&in)[typeCount])
{
    ExpectIn<int>(solver, line, in[0], "int");
    ExpectIn<short>(solver, line, in[1], "short");
    ExpectIn<char>(solver, line, in[2], "char");
    ExpectIn<unsigned int>(solver, line, in[3], "unsigned int");
    ExpectIn<unsigned short>(solver, line, in[4], "unsigned short");
    ExpectIn<unsigned char>(solver, line, in[5], "unsigned char");
    ExpectIn<float>(solver, line, in[6], "float");
    ExpectIn<long long>(solver, line, in[7], "long long");
    ExpectIn<unsigned long long>(solver, line, in[8], "unsigned long long");
    ExpectIn<double>(solver, line, in[9], "double");
}

// Runs `body` on a new thread with a stack of `bytes`.
void RunWithStack(std::size_t bytes, const std::function<void()>& body)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

class WorstLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(WorstLines, EvaluateCorrectlyAndFastInEveryType)
{
    const LineCase& c = GetParam();
    ASSERT_LE(c.line.size(), longest);
    RunWithStack(stackSize, [&] {
        EquationSolver solver;
        // Build every grammar's rules first, so that the timing covers the parse alone.
        const Expected anything[typeCount] = {V(0), V(0), V(0), V(0), V(0), V(0), V(0), V(0), V(0), V(0)};
        ExpectInEveryType(solver, "0", anything);

        const auto start = std::chrono::steady_clock::now();
        ExpectInEveryType(solver, c.line, c.in);
        EXPECT_LT(std::chrono::steady_clock::now() - start, timeBound);
    });
}

// A syntax error that leaves the line after its first `skip` characters.
Expected RestAfter(const std::string& line, std::size_t skip)
{
    return Stop(line.substr(skip));
}

// A line that gives the same in every integer type and the same in both float types.
LineCase Same(const char* shape, const std::string& line, Expected integers, Expected floats)
{
    return {shape, line,
        {integers, integers, integers, integers, integers, integers, floats, integers, integers, floats}};
}

const std::string openBrackets = Repeat("(", 500);
const std::string openAroundLiteral = Repeat("(", 499) + "1";
const std::string unfinishedComplements = Repeat("~(", 250);
const std::string unfinishedNots = Repeat("!(", 250);
const std::string unfinishedNegations = Repeat("-(", 250);
const std::string complements = PadToLongest(Repeat("~(", 165) + "0" + Repeat(")", 165));
const std::string alternating = PadToLongest(Repeat("-(~(", 83) + "1" + Repeat("))", 83));
const std::string remainders = "1000" + Repeat("%7", 248);
const std::string shiftsThere = "1" + Repeat("<<31>>31", 62);
const std::string shiftsRight = "-1" + Repeat(">>1", 166);
const std::string xors = Repeat("1^", 249) + "1";
const std::string ors = Repeat("5|", 249) + "2";
const std::string ands = Repeat("7&", 249) + "13";
const std::string hexZeros = "0x" + Repeat("0", 490) + "FFFFFFFF";
const std::string binaryZeros = "0b" + Repeat("0", 466) + "1" + Repeat("0", 31);
const std::string manyDigits = Repeat("1", 500);
const std::string hexTooLarge = "0x1" + Repeat("0", 497);
const std::string longFraction = PadToLongest("0." + Repeat("3", 300));

INSTANTIATE_TEST_SUITE_P(Nesting, WorstLines,
    ::testing::Values(
        Same("nested brackets", Repeat("(", 249) + "42" + Repeat(")", 249), V(42), V(42)),
        Same("unclosed brackets", openBrackets, Stop(openBrackets), Stop(openBrackets)),
        Same("unclosed brackets around a literal", openAroundLiteral, Stop(openAroundLiteral), Stop(openAroundLiteral)),
        Same("one closing bracket too many", Repeat("(", 249) + "1" + Repeat(")", 250), Stop(")"), Stop(")")),
        LineCase{"negations of brackets", PadToLongest(Repeat("-(", 165) + "5" + Repeat(")", 165)),
            {V(-5), V(-5), V(-5), V(4294967291), V(65531), V(251), V(-5), V(-5), V(18446744073709551611u), V(-5)}},
        LineCase{"complements of brackets", complements,
            {V(-1), V(-1), V(-1), V(4294967295), V(65535), V(255), Stop(complements), V(-1),
                V(18446744073709551615u), Stop(complements)}},
        Same("unfinished negations", unfinishedNegations, Stop(unfinishedNegations), Stop(unfinishedNegations)),
        Same("unfinished complements", unfinishedComplements, Stop(""), Stop(unfinishedComplements)),
        Same("logical nots of brackets", PadToLongest(Repeat("!(", 166) + "7" + Repeat(")", 166)), V(1), V(1)),
        Same("unfinished logical nots", unfinishedNots, Stop(unfinishedNots), Stop("")),
        Same("alternating prefixes", alternating, V(84), Stop(alternating)),
        Same("increments of brackets", PadToLongest(Repeat("++(", 124) + "0" + Repeat(")", 124)), V(124), V(124)),
        LineCase{"decrements of brackets", PadToLongest(Repeat("--(", 124) + "0" + Repeat(")", 124)),
            {V(-124), V(-124), V(-124), V(4294967172), V(65412), V(132), V(-124), V(-124),
                V(18446744073709551492u), V(-124)}}));

INSTANTIATE_TEST_SUITE_P(OperatorChains, WorstLines,
    ::testing::Values(
        LineCase{"sum", Repeat("1+", 249) + "1", {V(250), V(250), V(-6), V(250), V(250), V(250), V(250), V(250), V(250), V(250)}},
        LineCase{"difference", "0" + Repeat("-1", 249),
            {V(-249), V(-249), V(7), V(4294967047), V(65287), V(7), V(-249), V(-249), V(18446744073709551367u),
                V(-249)}},
        // 3 to the power 250, modulo 2 to the power 32, 16, 8 and 64; beyond the float range, and
        // in double the product of 250 roundings.
        LineCase{"product", Repeat("3*", 249) + "3",
            {V(-459378327), V(29033), V(105), V(3835588969), V(29033), V(105), V(infinity), V(1564318369683763561),
                V(1564318369683763561), V(1.906837481167966e+119)}},
        LineCase{"quotients by -1", "-7" + Repeat("/-1", 166), {V(-7), V(-7), V(-7), V(0), V(0), V(0), V(-7), V(-7), V(0), V(-7)}},
        LineCase{"remainders", remainders, {V(6), V(6), V(-3), V(6), V(6), V(1), RestAfter(remainders, 4), V(6), V(6),
                RestAfter(remainders, 4)}},
        LineCase{"shifts there and back", shiftsThere, {V(-1), V(0), V(0), V(1), V(0), V(0), RestAfter(shiftsThere, 1), V(1), V(1),
                RestAfter(shiftsThere, 1)}},
        LineCase{"right shifts", shiftsRight, {V(-1), V(-1), V(-1), V(0), V(0), V(0), RestAfter(shiftsRight, 2), V(-1), V(0),
                RestAfter(shiftsRight, 2)}},
        Same("comparisons", Repeat("1<", 249) + "1", V(0), V(0)),
        Same("comparisons or equal", Repeat("0<=", 166) + "0", V(0), V(0)),
        Same("equalities", Repeat("0==", 166) + "0", V(0), V(0)),
        Same("exclusive ors", xors, V(0), RestAfter(xors, 1)),
        Same("bitwise ors", ors, V(7), RestAfter(ors, 1)),
        Same("bitwise ands", ands, V(5), RestAfter(ands, 1)),
        Same("logical ands", Repeat("1&&", 166) + "0", V(0), V(0)),
        Same("logical ors", Repeat("0||", 166) + "7", V(1), V(1))));

INSTANTIATE_TEST_SUITE_P(Literals, WorstLines,
    ::testing::Values(
        LineCase{"decimal with leading zeros", Repeat("0", 490) + "2147483647",
            {V(2147483647), V(-1), V(-1), V(2147483647), V(65535), V(255), V(2147483648), V(2147483647),
                V(2147483647), V(2147483647)}},
        LineCase{"negative decimal with leading zeros", "-" + Repeat("0", 489) + "2147483648",
            {V(-2147483648), V(0), V(0), V(2147483648), V(0), V(0), V(-2147483648), V(-2147483648),
                V(18446744071562067968u), V(-2147483648)}},
        // In float 2^32 - 1 rounds to 2^32.
        LineCase{"hexadecimal with leading zeros", hexZeros,
            {V(-1), V(-1), V(-1), V(4294967295), V(65535), V(255), V(4294967296), V(4294967295),
                V(4294967295), V(4294967295)}},
        LineCase{"binary with leading zeros", binaryZeros,
            {V(-2147483648), V(0), V(0), V(2147483648), V(0), V(0), V(2147483648), V(2147483648),
                V(2147483648), V(2147483648)}},
        // Beyond every integer range; as a real, beyond the float range.
        Same("decimal of 500 digits", manyDigits, Stop(manyDigits), V(infinity)),
        Same("hexadecimal too large", hexTooLarge, RestAfter(hexTooLarge, 1), RestAfter(hexTooLarge, 1)),
        LineCase{"real with a long fraction", longFraction,
            {RestAfter(longFraction, 1), RestAfter(longFraction, 1), RestAfter(longFraction, 1),
                RestAfter(longFraction, 1), RestAfter(longFraction, 1), RestAfter(longFraction, 1),
                V(double(1.0f / 3.0f)), RestAfter(longFraction, 1), RestAfter(longFraction, 1), V(1.0 / 3.0)}},
        Same("real with leading zeros", Repeat("0", 497) + "2.5", Stop(".5"), V(2.5))));

// A NUL character ends the equation: what follows it is never read.
INSTANTIATE_TEST_SUITE_P(NulCharacter, WorstLines,
    ::testing::Values(
        Same("text after a NUL", std::string("6*7\0garbage", 11), V(42), V(42)),
        Same("operand after a NUL", std::string("1+\0" "2", 4), Stop("+"), Stop("+")),
        Same("NUL first", std::string("\0" "1", 2), Stop(""), Stop("")),
        Same("bracket after a NUL", std::string("~(\0" "1)", 5), Stop(""), Stop("~(")),
        Same("longest line with a NUL", Repeat("(", 249) + "1" + Repeat(")", 249) + std::string("\0", 1), V(1), V(1))));

// A line longer than the limit is refused by Solve itself, in every type,
// before any parsing: the result stays as it was, and the remainder is the
// whole line. Parsed, 20,000 nested brackets would take far more stack than
// a thread has, under AddressSanitizer even more so.
template <typename T>
void ExpectRefused(EquationSolver& solver, const std::string& line, const char* typeName)
{
    T result = T(7);
    const std::string remainder = solver.Solve(line, result);
    EXPECT_EQ(solver.LastStatus(), SolveStatus::TooLong) << typeName;
    EXPECT_TRUE(remainder == line) << typeName;
    EXPECT_TRUE(result == T(7)) << typeName;
}

void ExpectRefusedInEveryType(const std::string& line)
{
    EquationSolver solver;
    ExpectRefused<int>(solver, line, "int");
    ExpectRefused<short>(solver, line, "short");
    ExpectRefused<char>(solver, line, "char");
    ExpectRefused<unsigned int>(solver, line, "unsigned int");
    ExpectRefused<unsigned short>(solver, line, "unsigned short");
    ExpectRefused<unsigned char>(solver, line, "unsigned char");
    ExpectRefused<float>(solver, line, "float");
    ExpectRefused<long long>(solver, line, "long long");
    ExpectRefused<unsigned long long>(solver, line, "unsigned long long");
    ExpectRefused<double>(solver, line, "double");
}

TEST(LineLimit, SolveRefusesLongerLinesWithoutParsingThem)
{
    const std::string deep = Repeat("(", 20000) + "1" + Repeat(")", 20000);
    ExpectRefusedInEveryType(deep);
    ExpectRefusedInEveryType(Repeat("~(", 10000));
    ExpectRefusedInEveryType("1+" + Repeat(" ", longest - 2) + "1");

    // The limit counts the characters before the first NUL.
    EquationSolver solver;
    const Expected one[typeCount] = {V(2), V(2), V(2), V(2), V(2), V(2), V(2), V(2), V(2), V(2)};
    ExpectInEveryType(solver, "1+" + Repeat(" ", longest - 3) + "1", one);
    ExpectInEveryType(solver, "1+1" + std::string(1, '\0') + Repeat(" ", 2 * longest), one);

    // Both programs show the refusal with the line's length.
    const Evaluation refused = EvaluateEquation(solver, PrimitiveType::Int8, deep);
    EXPECT_EQ(refused.status, SolveStatus::TooLong);
    EXPECT_EQ(refused.texts[tallyvox::intView], "Equation too long: 40001 characters, at most 500 are accepted");
    EXPECT_EQ(refused.remainder + refused.texts[tallyvox::hexView] + refused.texts[tallyvox::floatView] + refused.texts[tallyvox::uintView]
            + refused.texts[tallyvox::binaryView],
        "");
}

// Characters as UTF-8 counts them, from the table of well-formed byte
// sequences in the Unicode standard (3.9, table 3-7): every byte outside a
// well-formed sequence is one character.
const struct {
    const char* name;
    std::string text;
    std::size_t characters;
} characterCounts[] = {
    {"empty", "", 0},
    {"ASCII", "1+(2*3)", 7},
    {"two bytes, lowest and highest", "\xC2\x80\xDF\xBF", 2},
    {"three bytes, lowest, below and above the surrogates, highest", "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", 4},
    {"four bytes, lowest and highest", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", 2},
    {"a letter, a sign, a clef", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", 3},
    {"continuation byte alone", "\x80", 1},
    {"0xFF", "\xFF", 1},
    {"bytes that never start a sequence", "\xC0\xC1\xF5\xF8\xFC\xFE", 6},
    {"overlong slash, two and three bytes", "\xC0\xAF\xE0\x80\xAF", 5},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 4},
    {"surrogate", "\xED\xA0\x80", 3},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 4},
    {"two-byte sequence cut short at the end", "1\xC3", 2},
    {"three-byte sequence cut short at the end", "1\xE2\x82", 3},
    {"four-byte sequence cut short at the end", "1\xF0\x9D\x84", 4},
    {"sequence cut short by ASCII", "\xE2\x82" "1", 3},
    {"sequence cut short by another sequence", "\xF0\x9D\xC3\xA9", 3},
};

TEST(CharacterCount, CountsWellFormedSequencesAndEveryOtherByte)
{
    for (const auto& c : characterCounts)
        EXPECT_EQ(CountCharacters(c.text), c.characters) << c.name;
}

// The text handed to the counter in two or three pieces, cut at every pair of
// places, and byte by byte: the count is the same as of the text in one piece.
TEST(CharacterCount, DoesNotDependOnWhereTheTextIsCut)
{
    std::string all;
    std::size_t characters = 0;
    for (const auto& c : characterCounts) {
        all += c.text + " ";
        characters += c.characters + 1;
    }
    std::string random(1024, '\0');
    std::mt19937 generator(20261215);
    for (char& byte : random)
        byte = static_cast<char>(generator() % 256);

    const auto check = [](const std::string& text, std::size_t expected, std::size_t cuts) {
        const std::string_view view(text);
        const std::size_t step = text.size() / cuts + 1;
        for (std::size_t first = 0; first <= text.size(); first += step) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                CharacterCounter counter;
                counter.Add(view.substr(0, first));
                counter.Add(view.substr(first, second - first));
                counter.Add(view.substr(second));
                ASSERT_EQ(counter.Count(), expected) << "cut at " << first << " and " << second;
            }
        }
        CharacterCounter byByte;
        for (const char byte : text)
            byByte.Add(std::string_view(&byte, 1));
        EXPECT_EQ(byByte.Count(), expected);
    };
    check(all, characters, all.size());
    // Random bytes, cut at fewer first places.
    check(random, CountCharacters(random), 8);
}

// The limit counts characters, not bytes. A line within it that is not ASCII
// is an ordinary line that does not parse, whole as its remainder; a longer
// one is refused with its length in characters.
TEST(LineLimit, CountsCharactersNotBytes)
{
    const std::string accented = "\xC3\xA9";          // U+00E9, two bytes
    const std::string clef = "\xF0\x9D\x84\x9E";      // U+1D11E, four bytes
    const std::string before500th = Repeat(accented, 499);
    const struct {
        const char* name;
        std::string line;
        std::size_t tooLongBy; // characters over the limit; 0 for a line within it
    } cases[] = {
        {"500 two-byte characters", Repeat(accented, 500), 0},
        {"501 two-byte characters", Repeat(accented, 501), 1},
        {"500 four-byte characters", Repeat(clef, 500), 0},
        {"501 four-byte characters", Repeat(clef, 501), 1},
        {"501 ASCII characters", Repeat("1", 501), 1},
        {"a lone continuation byte as the 500th character", before500th + "\x80", 0},
        {"two lone continuation bytes", before500th + "\x80\x80", 1},
        {"0xFF as the 500th character", before500th + "\xFF", 0},
        {"two 0xFF", before500th + "\xFF\xFF", 1},
        {"a sequence cut short by the end as the 500th character", before500th + "\xC3", 0},
        {"a three-byte sequence cut short by the end", before500th + "\xE2\x82", 1},
        {"600 continuation bytes", Repeat("\x80", 600), 100},
        {"2000 bytes of 0xF0", Repeat("\xF0", 2000), 1500},
    };
    EquationSolver solver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const PrimitiveTypeInfo& type : PrimitiveTypes()) {
            SCOPED_TRACE(std::string(type.name));
            const Evaluation evaluation = EvaluateEquation(solver, type.type, c.line);
            if (c.tooLongBy == 0) {
                EXPECT_EQ(evaluation.status, SolveStatus::SyntaxError);
                EXPECT_TRUE(evaluation.remainder == c.line);
                EXPECT_EQ(evaluation.texts[tallyvox::intView], "Equation Error at:");
                EXPECT_TRUE(evaluation.texts[tallyvox::binaryView] == c.line);
            } else {
                EXPECT_EQ(evaluation.status, SolveStatus::TooLong);
                EXPECT_EQ(evaluation.texts[tallyvox::intView], "Equation too long: " + std::to_string(500 + c.tooLongBy)
                        + " characters, at most 500 are accepted");
            }
        }
    }
    // A line of 1,988 bytes within the limit: parsing stops at the blank in
    // front of its first byte that is not ASCII.
    int value = 7;
    EXPECT_TRUE(solver.Solve("1+2 " + Repeat(clef, 496), value) == " " + Repeat(clef, 496));
    EXPECT_EQ(solver.LastStatus(), SolveStatus::SyntaxError);
    EXPECT_EQ(value, 7);
}

// The value of a mathematical integer stored into T: its low bits, read as T.
template <typename T>
double InType(long long value)
{
    using Bits = std::make_unsigned_t<std::conditional_t<std::is_same<T, char>::value, signed char, T>>;
    using Read = std::conditional_t<std::is_same<T, char>::value, signed char, T>;
    return static_cast<Read>(static_cast<Bits>(static_cast<std::uint64_t>(value)));
}

// What "6", a byte and "3" give in T after a chain of 247 "1+": an operator
// joins the operands by its precedence, a digit continues the literal, and
// so does a digit separator "'" between two digits. False for any other byte.
template <typename T>
bool JoinedInType(char byte, double& value)
{
    const auto in = [](long long v) { return InType<T>(v); };
    switch (byte) {
    case '+': value = in(247 + 6 + 3); return true;
    case '-': value = in(247 + 6 - 3); return true;
    case '*': value = in(247 + 6 * 3); return true;
    case '/': value = in(247 + 6 / 3); return true;
    case '%': value = in(247 + 6 % 3); return true;
    case '&': value = in((247 + 6) & 3); return true;
    case '|': value = in((247 + 6) | 3); return true;
    case '^': value = in((247 + 6) ^ 3); return true;
    case '<': value = in(247 + 6) < 3; return true; // the sum is compared at the type's width
    case '>': value = in(247 + 6) > 3; return true;
    case '\'': value = in(247 + 63); return true;
    }
    if (byte < '0' || byte > '9')
        return false;
    value = in(247 + 603 + 10 * (byte - '0'));
    return true;
}

template <typename Real>
bool JoinedInReal(char byte, double& value)
{
    switch (byte) {
    case '+': value = 247 + 6 + 3; return true;
    case '-': value = 247 + 6 - 3; return true;
    case '*': value = 247 + 6 * 3; return true;
    case '/': value = 247 + 6 / 3; return true;
    case '<': value = 0; return true;
    case '>': value = 1; return true;
    case '.': value = Real(247) + Real(6.3); return true;
    case 'e':
    case 'E': value = 247 + 6e3; return true;
    case '\'': value = 247 + 63; return true;
    }
    if (byte < '0' || byte > '9')
        return false;
    value = 247 + 603 + 10 * (byte - '0');
    return true;
}

// Every byte from 1 to 255 between two operands at the end of a long line:
// an operator joins them, a digit or a digit separator continues the
// literal, and any other byte
// (blanks included) ends the expression in front of it.
TEST(EveryByte, EitherJoinsTheOperandsOrEndsTheExpression)
{
    const std::string chain = Repeat("1+", 247);
    RunWithStack(stackSize, [&] {
        EquationSolver solver;
        for (int code = 1; code <= 255; ++code) {
            const char byte = static_cast<char>(code);
            const Expected tail = Stop(std::string(1, byte) + "3");
            double value = 0;
            const Expected in[typeCount] = {
                JoinedInType<int>(byte, value) ? V(value) : tail,
                JoinedInType<short>(byte, value) ? V(value) : tail,
                JoinedInType<char>(byte, value) ? V(value) : tail,
                JoinedInType<unsigned int>(byte, value) ? V(value) : tail,
                JoinedInType<unsigned short>(byte, value) ? V(value) : tail,
                JoinedInType<unsigned char>(byte, value) ? V(value) : tail,
                JoinedInReal<float>(byte, value) ? V(value) : tail,
                JoinedInType<long long>(byte, value) ? V(value) : tail,
                JoinedInType<unsigned long long>(byte, value) ? V(value) : tail,
                JoinedInReal<double>(byte, value) ? V(value) : tail,
            };
            SCOPED_TRACE("byte " + std::to_string(code));
            ExpectInEveryType(solver, chain + "6" + byte + "3", in);
        }
    });
}

} // namespace
} // namespace tallyvox::test

// How tallyvox-cli shows text on a terminal (cli/Visible.h), and the UTF-8
// decoder it shares with the engine against the C library's.
#include "CharacterCount.h"
#include "Visible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <string>

namespace {

using namespace std::string_literals;
using tallyvox::cli::LineText;
using tallyvox::cli::Visible;

TEST(Visible, ShowsEveryControlCharacterAndKeepsOtherText)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"1+\x1b[A\x7f", "1+^[[A^?"},
        {"\x01\n\t", "^A^J^I"},
        {"\u0080\u009b2J\u009d0;t\u009f", "<U+0080><U+009B>2J<U+009D>0;t<U+009F>"},
        {"\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\u2028\u2029",
            "<U+202A><U+202B><U+202C><U+202D><U+202E><U+2066><U+2067><U+2068><U+2069><U+2028><U+2029>"},
        {"\u00a0\u00e9\u2029x\u202f\u2065\u206a\U0010ffff", "\u00a0\u00e9<U+2029>x\u202f\u2065\u206a\U0010ffff"},
        {"\xff\xc2 \xed\xa0\x80\xe2\x80", "\\xff\\xc2 \\xed\\xa0\\x80\\xe2\\x80"},
        {"\xc2\x9b", "<U+009B>"}, // the C1 CSI as the two bytes of its UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(Visible(c.text), c.shown) << c.text;
}

TEST(Visible, LineTextIsOneRowThatMeansTheSame)
{
    const struct {
        std::string text;
        std::wstring line;
    } cases[] = {
        {"1+\r\n2\n", L"1+ 2 "},      // CR LF is one line break
        {"1+\r\r2\t", L"1+  2 "},
        {"\x01\x1b[A", L"\x01\x1b[A"}, // shown by the line editor as ^A^[[A
        {"a\0b"s, L"a^@b"},
        {"\u009b2J\u202e", L"<U+009B>2J<U+202E>"},
        {"\xff\xe2\x82x", L"\xfffd\xfffd\xfffdx"}, // each byte of a cut sequence is a character
        {"\u00e9\U0001f600", L"\u00e9\U0001f600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineText(c.text), c.line) << c.text;
}

// Every sequence of one to three bytes, and four-byte ones for every lead
// and first continuation, decoded as glibc's UTF-8 locale decodes them, but
// for what glibc takes beyond U+10FFFF, the end of Unicode.
TEST(FirstCharacter, DecodesAsTheCLibrary)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    const auto check = [](const std::string& bytes) {
        wchar_t expected = 0;
        std::mbstate_t state {};
        std::size_t length = std::mbrtowc(&expected, bytes.data(), bytes.size(), &state);
        const tallyvox::Character decoded = tallyvox::FirstCharacter(bytes);
        if (length <= bytes.size() && length != 0 && char32_t(expected) > 0x10ffff)
            length = std::size_t(-1);
        if (length == 0 || length > bytes.size()) { // NUL, invalid or cut short
            if (length == 0)
                EXPECT_EQ(decoded.length, 1u);
            else
                EXPECT_EQ(decoded.length, 0u) << std::hex << int(static_cast<unsigned char>(bytes[0]));
            return;
        }
        ASSERT_EQ(decoded.length, length) << bytes;
        ASSERT_EQ(decoded.code, char32_t(expected)) << bytes;
    };
    std::string bytes;
    for (int a = 0; a < 256; ++a) {
        check(std::string(1, char(a)));
        for (int b = 0; b < 256; ++b) {
            check(std::string{char(a), char(b)});
            if (a < 0xe0)
                continue;
            for (int c = 0; c < 256; ++c) {
                check(std::string{char(a), char(b), char(c)});
                if (a >= 0xf0 && c >= 0x80 && c < 0xc0)
                    check(std::string{char(a), char(b), char(c), char(0x80 + (a + b + c) % 64)});
            }
        }
    }
    std::setlocale(LC_CTYPE, "C");
}


// The terminal session wraps its messages after a count of characters: the
// bytes of the first n characters are those CountCharacters counts n in,
// and a character is never cut, whatever bytes the text holds.
TEST(BytesOfCharacters, CutsWhereTheCountSaysAndNeverInACharacter)
{
    // "é", a stray continuation byte, "€", an overlong 0xC0 0xAF, a
    // sequence cut short by "x", and a four-byte character: 10 characters.
    const std::string text = "a\xc3\xa9\x80\xe2\x82\xac\xc0\xaf\xe2\x82x\xf0\x9f\x98\x80";
    const std::size_t expectedBytes[] = {0, 1, 3, 4, 7, 8, 9, 10, 11, 12, 16, 16};
    for (std::size_t n = 0; n < std::size(expectedBytes); ++n) {
        const std::size_t bytes = tallyvox::BytesOfCharacters(text, n);
        EXPECT_EQ(bytes, expectedBytes[n]) << n;
        EXPECT_EQ(tallyvox::CountCharacters(std::string_view(text).substr(0, bytes)), std::min<std::size_t>(n, 10)) << n;
    }
}

} // namespace

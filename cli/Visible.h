// Text made safe to show on a terminal: the one rule of how the command-line
// tool shows control characters, wherever they come from (a typed or pasted
// line, a recalled history entry, an error message).
#ifndef TALLYVOX_CLI_VISIBLE_H
#define TALLYVOX_CLI_VISIBLE_H

#include <string>
#include <string_view>

namespace tallyvox::cli {

// Whether `code` is shown as an escape such as "<U+009B>": the C1 controls
// (U+0080 to U+009F, the one-character forms of the terminal's escape
// sequences), the controls of bidirectional text (U+202A to U+202E, U+2066
// to U+2069) and the line and paragraph separators (U+2028, U+2029).
bool ShownAsEscape(char32_t code);

// The escape of `code`: "<U+" and at least four upper-case hex digits, ">".
std::string EscapeText(char32_t code);

// `text` with every C0 control character in caret notation (ESC is "^[", DEL
// "^?"), every character of ShownAsEscape as its escape and every byte that
// is not part of valid UTF-8 as "\xNN", so that nothing of it moves the
// cursor or changes the terminal. Other valid UTF-8 stays.
std::string Visible(std::string_view text);

// `text` as the interactive session's line holds it, one row on the screen:
// a line break (CR, LF or CR LF) and a tab become a space (the line
// means the same, as both are white space to it), a character of
// ShownAsEscape becomes its escape, NUL "^@", a byte that is not part of
// valid UTF-8 U+FFFD; other C0 controls stay (the line editor shows them
// in caret notation).
std::wstring LineText(std::string_view text);

} // namespace tallyvox::cli

#endif

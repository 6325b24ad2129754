// Bytes of an input line made safe to show on a terminal.
#ifndef TALLYVOX_CLI_VISIBLE_H
#define TALLYVOX_CLI_VISIBLE_H

#include <string>
#include <string_view>

namespace tallyvox::cli {

// `text` with every control character shown in caret notation (ESC is "^[",
// DEL "^?") and every byte that is not part of valid UTF-8 as "\xNN", so that
// nothing of it moves the cursor or changes the terminal. Valid UTF-8 stays.
std::string Visible(std::string_view text);

} // namespace tallyvox::cli

#endif

// Writing a whole text to a file descriptor: the one write loop of the
// command-line tool's output, its terminal session and the history file.
#ifndef TALLYVOX_COMMON_WRITEALL_H
#define TALLYVOX_COMMON_WRITEALL_H

#include <string_view>

namespace tallyvox {

// Writes all of `text` to `fd`: in one write(2) when the descriptor takes it,
// going on after a signal (EINTR) and, on a descriptor that whoever opened it
// left non-blocking, waiting until it takes more. False with errno set when
// the text could not be written whole (ENOSPC when a write took nothing).
bool WriteAll(int fd, std::string_view text);

} // namespace tallyvox

#endif

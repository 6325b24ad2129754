/*
 * Repeats write(2), dropping what each call took from the front of the view, until nothing is left
 * or an error ends it.
 */
#include "WriteAll.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace tallyvox {

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count > 0) {
            text.remove_prefix(static_cast<std::size_t>(count));
        } else if (count == 0) {
            errno = ENOSPC;
            return false;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd output{fd, POLLOUT, 0};
            // Waits without a time limit; the next write shows whether the descriptor recovered.
            poll(&output, 1, -1);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace tallyvox

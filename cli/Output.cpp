#include "Output.h"

#include "Limits.h"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyvox::cli {

namespace {

// Results are written out once this much has collected: large writes, and
// a buffer that stays small however long the input is.
constexpr std::size_t flushSize = blockSize;

bool SameFile(int a, int b)
{
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Left non-blocking by whoever opened it: wait until it takes more.
            pollfd output{fd, POLLOUT, 0};
            poll(&output, 1, -1);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

Output::Output(int outFd, int errFd)
    : m_outFd(outFd), m_errFd(errFd), m_errorsJoinResults(SameFile(outFd, errFd))
{
    m_text.reserve(flushSize + 4096);
}

void Output::Error(std::string_view message)
{
    if (m_errorsJoinResults)
        m_text.append(message);
    else
        WriteAll(m_errFd, message.data(), message.size()); // nowhere left to report a failure
}

bool Output::ResultDone()
{
    return m_text.size() < flushSize ? !m_failed : Flush();
}

bool Output::Flush()
{
    if (!m_failed && !m_text.empty()) {
        m_failed = !WriteAll(m_outFd, m_text.data(), m_text.size());
        if (m_failed)
            m_writeError = errno;
    }
    m_text.clear();
    return !m_failed;
}

} // namespace tallyvox::cli

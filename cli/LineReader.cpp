#include "LineReader.h"

#include "Limits.h"

#include "CharacterCount.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <poll.h>
#include <unistd.h>

namespace tallyvox::cli {

namespace {
constexpr std::size_t bufferSize = blockSize;
}

LineReader::LineReader(int fd, std::size_t keep, std::function<bool()> beforeWaiting)
    : m_fd(fd), m_keep(keep), m_beforeWaiting(std::move(beforeWaiting)), m_buffer(new char[bufferSize])
{
}

LineReader::Result LineReader::Next(std::string& text, std::size_t& length)
{
    text.clear();
    length = 0;
    // The line arrives in pieces of the buffer; a character may be split
    // between two of them.
    CharacterCounter characters;
    bool any = false;
    bool ended = false; // a NUL byte has ended the line
    for (;;) {
        if (m_begin == m_end) {
            switch (FillBuffer()) {
            case Fill::Filled:
                break;
            case Fill::End:
                length = characters.Count();
                return any ? Result::Line : Result::End;
            case Fill::Failed:
                return Result::Failed;
            case Fill::Stopped:
                return Result::Stopped;
            }
        }
        any = true;
        const char* const start = m_buffer.get() + m_begin;
        const std::size_t available = m_end - m_begin;
        const auto* const newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t segment = newline ? static_cast<std::size_t>(newline - start) : available;
        if (!ended) {
            const auto* const nul = static_cast<const char*>(std::memchr(start, '\0', segment));
            const std::size_t part = nul ? static_cast<std::size_t>(nul - start) : segment;
            if (text.size() < m_keep)
                text.append(start, std::min(part, m_keep - text.size()));
            characters.Add(std::string_view(start, part));
            ended = nul != nullptr;
        }
        m_begin += segment;
        if (newline) {
            ++m_begin;
            length = characters.Count();
            return Result::Line;
        }
    }
}

bool LineReader::InputReady() const
{
    pollfd input{m_fd, POLLIN, 0};
    // Any event, the end of the input and errors included, means that a
    // read returns at once.
    return poll(&input, 1, 0) > 0;
}

LineReader::Fill LineReader::FillBuffer()
{
    m_begin = m_end = 0;
    if (m_ended)
        return Fill::End;
    for (;;) {
        if (!InputReady() && !m_beforeWaiting())
            return Fill::Stopped;
        const ssize_t count = read(m_fd, m_buffer.get(), bufferSize);
        if (count > 0) {
            m_end = static_cast<std::size_t>(count);
            return Fill::Filled;
        }
        if (count == 0) {
            m_ended = true;
            return Fill::End;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Standard input was left non-blocking by whoever opened it:
            // wait for it here instead of spinning.
            pollfd input{m_fd, POLLIN, 0};
            poll(&input, 1, -1);
            continue;
        }
        m_error = errno;
        return Fill::Failed;
    }
}

} // namespace tallyvox::cli

// Reads the lines of standard input through a buffer of its own, so that the
// tool knows when the next line is not there yet and reading would wait.
#ifndef TALLYVOX_CLI_LINEREADER_H
#define TALLYVOX_CLI_LINEREADER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tallyvox::cli {

class LineReader {
public:
    enum class Result {
        Line,    // a line was read
        End,     // the input ended
        Failed,  // reading failed; ErrorNumber() says why
        Stopped, // the caller's beforeWaiting asked to stop
    };

    // Reads from `fd`, keeping at most `keep` bytes of each line.
    // `beforeWaiting` is called whenever the next read would have to wait:
    // every byte read so far has been handed out and no more input is ready
    // now. Returning false from it ends the reading (Result::Stopped).
    LineReader(int fd, std::size_t keep, std::function<bool()> beforeWaiting);

    // The next line without its newline. A NUL byte ends the line:
    // `text` receives the line up to its first NUL byte, at most `keep`
    // bytes of it, and `length` the number of characters of that whole part
    // (as CountCharacters counts them). A last line without a newline is
    // still a line.
    Result Next(std::string& text, std::size_t& length);

    int ErrorNumber() const { return m_error; }

private:
    enum class Fill { Filled, End, Failed, Stopped };
    Fill FillBuffer();
    bool InputReady() const;

    int m_fd;
    std::size_t m_keep;
    std::function<bool()> m_beforeWaiting;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_begin = 0; // first byte not yet handed out
    std::size_t m_end = 0;   // end of the bytes read
    int m_error = 0;
    bool m_ended = false; // read() has reported the end once: a terminal's Ctrl+D is not asked for twice
};

} // namespace tallyvox::cli

#endif

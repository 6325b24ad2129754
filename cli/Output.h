// Standard output and standard error of tallyvox-cli. Results collect in
// one buffer that goes out in large writes: when it has grown large, when
// the tool is about to wait for more input, and at the end.
#ifndef TALLYVOX_CLI_OUTPUT_H
#define TALLYVOX_CLI_OUTPUT_H

#include <string>
#include <string_view>

namespace tallyvox::cli {

class Output {
public:
    Output(int outFd, int errFd);

    // The text not yet written to standard output; results are appended here.
    std::string& Text() { return m_text; }

    // Writes one message to standard error at once. When standard error is
    // the same file as standard output (2>&1, or both the terminal), the
    // message joins the results' buffer instead, so that the two keep their
    // order without a write of the results before every message.
    void Error(std::string_view message);

    // Call after each result: writes the buffer out once it has grown large.
    // False once writing to standard output has failed.
    bool ResultDone();

    // Writes everything buffered; false once writing has failed (for
    // example a closed pipe), after which nothing more is written.
    bool Flush();

    // Why writing to standard output failed (an errno value); 0 while it has not.
    int WriteError() const { return m_writeError; }

private:
    int m_outFd;
    int m_errFd;
    bool m_errorsJoinResults;
    bool m_failed = false;
    int m_writeError = 0;
    std::string m_text;
};

} // namespace tallyvox::cli

#endif

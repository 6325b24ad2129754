#include "Output.h"

#include "Limits.h"
#include "WriteAll.h"

#include <cerrno>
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
        WriteAll(m_errFd, message); // nowhere left to report a failure
}

bool Output::ResultDone()
{
    return m_text.size() < flushSize ? !m_failed : Flush();
}

bool Output::Flush()
{
    if (!m_failed && !m_text.empty()) {
        m_failed = !WriteAll(m_outFd, m_text);
        if (m_failed)
            m_writeError = errno;
    }
    m_text.clear();
    return !m_failed;
}

} // namespace tallyvox::cli

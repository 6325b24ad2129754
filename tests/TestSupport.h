// Small helpers shared by the tests: repeated text and scratch directories.
#ifndef TALLYVOX_TESTS_TESTSUPPORT_H
#define TALLYVOX_TESTS_TESTSUPPORT_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tallyvox::test {

// `text` written `count` times.
inline std::string Repeat(const std::string& text, std::size_t count)
{
    std::string result;
    result.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// A scratch directory in /tmp, removed with the files named through File().
class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/tallyvox-test-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        for (const std::string& file : m_files)
            std::remove(file.c_str());
        rmdir(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    // The path of the file `name` in the directory, removed with it.
    std::string File(const std::string& name)
    {
        m_files.push_back(m_path + "/" + name);
        return m_files.back();
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

} // namespace tallyvox::test

#endif

// Small helpers of the tests that run programs and read what they print.
#ifndef TALLYVOX_TESTS_TESTPROCESS_H
#define TALLYVOX_TESTS_TESTPROCESS_H

#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tallyvox::test {

// What the shell command `command` writes to its standard output; empty when
// it cannot be started.
inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return output;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, n);
    return output;
}

// The whole content of the file at `path`; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The lines of `text`, without their newlines.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Starts `program` with `args` on the given descriptors, which the caller
// closes afterwards. The child gets the default action for SIGPIPE, whatever
// the test runner set, so that the program's own handling of a closed pipe
// is what is tested, and no other descriptor of the test.
inline pid_t StartProgram(const char* program, const std::vector<std::string>& args, int in, int out, int err)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (int fd = 3; fd < 256; ++fd)
            close(fd);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    return pid;
}

// How a started program ended.
struct Ended {
    bool inTime = false;
    int status = 0;     // raw wait status
    long maxRssKiB = 0; // peak resident memory of the child
    std::string Describe() const
    {
        if (!inTime)
            return "still running at the deadline";
        if (WIFSIGNALED(status))
            return "killed by signal " + std::to_string(WTERMSIG(status));
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
    bool Exited(int code) const { return inTime && WIFEXITED(status) && WEXITSTATUS(status) == code; }
    // The exit status, 128 and the signal for a program a signal ended, -1 at the deadline.
    int ExitStatus() const
    {
        if (!inTime)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

// The number of write system calls of process `pid` (syscw in
// /proc/PID/io), or -1 where the kernel does not tell it.
inline long WriteCalls(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
        long value = -1;
        io >> value;
        if (key == "syscw:")
            return value;
    }
    return -1;
}

// Waits for the child until `deadline`; kills it if it is still running then.
// `writeCalls`, when given, receives the write system calls the child made,
// read after it has exited and before it is reaped.
inline Ended WaitForExit(pid_t pid, std::chrono::steady_clock::duration deadline, long* writeCalls = nullptr)
{
    using Clock = std::chrono::steady_clock;
    Ended ended;
    const auto end = Clock::now() + deadline;
    rusage usage{};
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            if (writeCalls)
                *writeCalls = WriteCalls(pid);
            wait4(pid, &ended.status, 0, &usage);
            ended.inTime = true;
            ended.maxRssKiB = usage.ru_maxrss;
            return ended;
        }
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            wait4(pid, &ended.status, 0, &usage);
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A run of a program on a whole standard input, with both outputs captured.
struct ProgramRun {
    Ended ended;
    std::string out;
    std::string err;
    int status = -1; // see Ended::ExitStatus

    std::vector<std::string> OutLines() const { return Lines(out); }
};

// Runs `program` with `args`, `input` on its standard input, until it ends
// or `deadline` has passed.
inline ProgramRun RunProgram(const char* program, const std::vector<std::string>& args, const std::string& input,
    std::chrono::steady_clock::duration deadline = std::chrono::seconds(60))
{
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out"), err = dir.File("err");
    std::ofstream(in, std::ios::binary) << input;
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = StartProgram(program, args, inFd, outFd, errFd);
    close(inFd);
    close(outFd);
    close(errFd);
    ProgramRun run;
    run.ended = WaitForExit(pid, deadline);
    run.status = run.ended.ExitStatus();
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

#ifdef TALLYVOX_CLI_PATH
// The same for tallyvox-cli, the program the CLI tests are built with.
inline pid_t StartCli(const std::vector<std::string>& args, int in, int out, int err)
{
    return StartProgram(TALLYVOX_CLI_PATH, args, in, out, err);
}

inline ProgramRun RunCli(const std::vector<std::string>& args, const std::string& input = "")
{
    return RunProgram(TALLYVOX_CLI_PATH, args, input);
}
#endif

} // namespace tallyvox::test

#endif

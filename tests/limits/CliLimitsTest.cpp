// tallyvox-cli under stress: long streams of lines, a reader that goes away,
// lines it must refuse, and NUL characters.
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tallyvox::test::Ended;
using tallyvox::test::Lines;
using tallyvox::test::ReadFile;
using tallyvox::test::Repeat;
using tallyvox::test::RunCli;
using tallyvox::test::StartCli;
using tallyvox::test::TempDir;
using tallyvox::test::WaitForExit;
using tallyvox::test::WriteCalls;
using CliRun = tallyvox::test::ProgramRun;
using Clock = std::chrono::steady_clock;

// Reads one line (without its newline) from `fd`, waiting at most `timeout`.
bool ReadLine(int fd, std::string& line, std::chrono::milliseconds timeout)
{
    line.clear();
    const auto end = Clock::now() + timeout;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        char c;
        if (read(fd, &c, 1) != 1)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
}

// A run of the CLI with a pipe as its standard input, written in `pieces`:
// the next piece goes in only after the tool has had time to read the one
// before, so the tool's reads end where the pieces end.
CliRun RunCliOnPipe(const std::vector<std::string>& args, const std::vector<std::string>& pieces)
{
    TempDir dir;
    const std::string out = dir.File("out"), err = dir.File("err");
    int in[2];
    if (pipe(in) != 0)
        throw std::runtime_error("pipe failed");
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = StartCli(args, in[0], outFd, errFd);
    close(in[0]);
    close(outFd);
    close(errFd);
    // A tool that ends early makes a write fail instead of ending the test.
    std::signal(SIGPIPE, SIG_IGN);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (std::size_t done = 0; done < pieces[i].size();) {
            const ssize_t n = write(in[1], pieces[i].data() + done, pieces[i].size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
    close(in[1]);
    CliRun run;
    run.ended = WaitForExit(pid, std::chrono::seconds(60));
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// The equations of a long stream, each with its JSON line, repeated in turn.
struct StreamLine {
    std::string input;
    std::string json;
    std::string plain; // standard output and standard error together
};

const StreamLine streamLines[] = {
    {"1+1", R"({"expression": "1+1", "type": "i32", "ok": true, "hex": "0x2", "int": "2", "float": "2.000000", )"
            R"("uint": "+2", "binary": "0b00000000000000000000000000000010"})",
        "Hex: 0x2\nInt: 2\nFloat: 2.000000\nuInt: +2\nBinary: 0b00000000000000000000000000000010\n"},
    {"1+", R"({"expression": "1+", "type": "i32", "ok": false, "error": "syntax", "remainder": "+"})",
        "Equation Error at: +\n"},
    {"7/0", R"({"expression": "7/0", "type": "i32", "ok": false, "error": "division by zero"})", "Division by zero\n"},
    {"", R"({"expression": "", "type": "i32", "ok": false, "error": "syntax", "remainder": ""})",
        "Equation Error at: \n"},
    {"-(~0x7FFFFFFF)", R"j({"expression": "-(~0x7FFFFFFF)", "type": "i32", "ok": true, "hex": "0x80000000", )j"
                       R"("int": "-2147483648", "float": "-2147483648.000000", "uint": "+2147483648", )"
                       R"("binary": "0b10000000000000000000000000000000"})",
        "Hex: 0x80000000\nInt: -2147483648\nFloat: -2147483648.000000\nuInt: +2147483648\n"
        "Binary: 0b10000000000000000000000000000000\n"},
};
constexpr std::size_t streamKinds = sizeof streamLines / sizeof streamLines[0];

struct StreamResult {
    Ended ended;
    std::size_t linesRead = 0;
    std::size_t wrongLines = 0;
    std::string firstWrong;
    std::string err;
};

// Feeds `count` lines to `tallyvox-cli --json` and checks every answer as it arrives.
StreamResult Stream(std::size_t count)
{
    TempDir dir;
    const std::string in = dir.File("in"), err = dir.File("err");
    {
        std::ofstream input(in, std::ios::binary);
        for (std::size_t i = 0; i < count; ++i)
            input << streamLines[i % streamKinds].input << '\n';
    }
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    const int inFd = open(in.c_str(), O_RDONLY);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = StartCli({"--json"}, inFd, out[1], errFd);
    close(inFd);
    close(errFd);
    close(out[1]);

    StreamResult result;
    std::string pending;
    char buffer[1 << 16];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string& expected = streamLines[result.linesRead % streamKinds].json;
            if (pending.compare(start, end - start, expected) != 0 && result.wrongLines++ == 0)
                result.firstWrong = pending.substr(start, end - start);
            ++result.linesRead;
        }
        pending.erase(0, start);
    }
    close(out[0]);
    result.ended = WaitForExit(pid, std::chrono::seconds(240));
    result.err = ReadFile(err);
    return result;
}

TEST(CliStream, MillionLinesStreamThroughInConstantMemory)
{
    const StreamResult small = Stream(10000);
    const StreamResult large = Stream(1000000);
    for (const StreamResult* run : {&small, &large}) {
        EXPECT_TRUE(run->ended.Exited(1)) << run->ended.Describe(); // some lines fail on purpose
        EXPECT_EQ(run->wrongLines, 0u) << run->firstWrong;
        EXPECT_EQ(run->err, "");
    }
    EXPECT_EQ(small.linesRead, 10000u);
    EXPECT_EQ(large.linesRead, 1000000u);
    // A hundred times the lines, the same peak: nothing is kept per line.
    EXPECT_LE(large.ended.maxRssKiB, small.ended.maxRssKiB + 2048)
        << "10k lines: " << small.ended.maxRssKiB << " KiB, 1M lines: " << large.ended.maxRssKiB << " KiB";
    RecordProperty("maxRssKiB10k", std::to_string(small.ended.maxRssKiB));
    RecordProperty("maxRssKiB1M", std::to_string(large.ended.maxRssKiB));
}

// From a file the results go out in large writes, not in one write per
// line, and errors sent to the same file (2>&1) keep their place among them.
TEST(CliStream, FileInputGoesOutInLargeWrites)
{
    const std::size_t count = 100000;
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out"), err = dir.File("err");
    std::string expectedJson, expectedPlain;
    {
        std::ofstream input(in, std::ios::binary);
        for (std::size_t i = 0; i < count; ++i) {
            const StreamLine& line = streamLines[i % streamKinds];
            input << line.input << '\n';
            expectedJson += line.json + "\n";
            expectedPlain += line.plain;
        }
    }
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool errorsToOut;
        const std::string& expected;
    } cases[] = {
        {"json", {"--json"}, false, expectedJson},
        {"plain, 2>&1", {}, true, expectedPlain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int inFd = open(in.c_str(), O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t pid = StartCli(c.args, inFd, outFd, c.errorsToOut ? outFd : errFd);
        close(inFd);
        close(outFd);
        close(errFd);
        long writes = -1;
        const Ended ended = WaitForExit(pid, std::chrono::seconds(120), &writes);
        EXPECT_TRUE(ended.Exited(1)) << ended.Describe();
        const std::string output = ReadFile(out);
        EXPECT_TRUE(output == c.expected) << "output of " << output.size() << " bytes differs from the expected "
                                          << c.expected.size() << " bytes";
        EXPECT_EQ(ReadFile(err), "");
        if (writes < 0)
            GTEST_SKIP() << "/proc/PID/io does not count system calls here; the number of writes was not checked";
        // At most one write per 64 KiB of output, and a few more.
        EXPECT_LT(writes, long(output.size() / 60000 + 10)) << writes << " writes for " << count << " lines";
        RecordProperty(std::string("writes ") + c.name, std::to_string(writes));
    }
}

// A line far over the limit is counted, not stored: the tool's memory stays
// small however long a line is, and the next line is still evaluated.
TEST(CliStream, HugeLineIsRefusedInBoundedMemory)
{
    TempDir dir;
    const std::string in = dir.File("in"), out = dir.File("out"), err = dir.File("err");
    const std::size_t hugeLength = 64u * 1024 * 1024;
    {
        std::ofstream file(in, std::ios::binary);
        const std::string chunk(1024 * 1024, '1');
        for (std::size_t written = 0; written < hugeLength; written += chunk.size())
            file << chunk;
        file << "\n2+2\n";
    }
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const Ended ended = WaitForExit(StartCli({"--json"}, inFd, outFd, errFd), std::chrono::seconds(120));
    close(inFd);
    close(outFd);
    close(errFd);
    const std::string output = ReadFile(out);

    EXPECT_TRUE(ended.Exited(1)) << ended.Describe();
    EXPECT_LT(ended.maxRssKiB, 32 * 1024) << "peak " << ended.maxRssKiB << " KiB for a 64 MiB line";
    const auto newline = output.find('\n');
    ASSERT_NE(newline, std::string::npos) << output.substr(0, 200);
    const std::string first = output.substr(0, newline);
    EXPECT_NE(first.find("\"error\": \"too long\", \"length\": " + std::to_string(hugeLength) + "}"), std::string::npos)
        << first.substr(first.size() > 200 ? first.size() - 200 : 0);
    EXPECT_LT(first.size(), 70u * 1024);
    EXPECT_NE(output.find("\"int\": \"4\"", newline), std::string::npos) << output.substr(newline);
}

// Each line is answered before the next is written: the tool works between
// two programs that take turns, in every output form and wherever its
// errors go.
TEST(CliPipe, AnswersEachLineAsItIsRead)
{
    enum Stream { Out, Err };
    struct Exchange {
        const char* line;
        Stream stream;                         // where the answer appears
        std::vector<const char*> answerParts;  // one part of each line of the answer
    };
    const std::vector<Exchange> json = {{"200+100\n", Out, {R"("int": "44")"}},
        {"1+\n", Out, {R"("remainder": "+")"}}, {"~0\n", Out, {R"("uint": "+255")"}}};
    const std::vector<Exchange> plain = {
        {"200+100\n", Out, {"Hex: 0x2c", "Int: 44", "Float: 44.000000", "uInt: +44", "Binary: 0b00101100"}},
        {"1+\n", Err, {"Equation Error at: +"}}, {"7/0\n", Err, {"Division by zero"}},
        {"~0\n", Out, {"Hex: 0xff", "Int: -1", "Float: 255.000000", "uInt: +255", "Binary: 0b11111111"}}};
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool errorsToOut; // standard error is the same pipe as standard output (2>&1)
        const std::vector<Exchange>& exchanges;
    } cases[] = {
        {"json", {"--json", "-t", "u8"}, false, json},
        {"plain, errors on their own pipe", {"-t", "u8"}, false, plain},
        {"plain, errors with the results", {"-t", "u8"}, true, plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int in[2], out[2], err[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        const pid_t pid = StartCli(c.args, in[0], out[1], c.errorsToOut ? out[1] : err[1]);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        for (const Exchange& exchange : c.exchanges) {
            const std::size_t size = std::strlen(exchange.line);
            ASSERT_EQ(write(in[1], exchange.line, size), ssize_t(size));
            const int answerFd = exchange.stream == Err && !c.errorsToOut ? err[0] : out[0];
            for (const char* part : exchange.answerParts) {
                std::string answer;
                ASSERT_TRUE(ReadLine(answerFd, answer, std::chrono::seconds(10))) << "no answer to " << exchange.line;
                EXPECT_NE(answer.find(part), std::string::npos) << answer;
            }
        }
        close(in[1]);
        const Ended ended = WaitForExit(pid, std::chrono::seconds(10));
        close(out[0]);
        close(err[0]);
        EXPECT_TRUE(ended.Exited(1)) << ended.Describe();
    }
}

// Lines that arrive together are answered together, in few writes, and
// still at once: the answers come while the input stays open.
TEST(CliPipe, LinesArrivingTogetherAreAnsweredInFewWrites)
{
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const int errFd = open("/dev/null", O_WRONLY);
    const pid_t pid = StartCli({"--json"}, in[0], out[1], errFd);
    close(in[0]);
    close(out[1]);
    close(errFd);

    const int burst = 2000;
    std::string lines;
    for (int i = 0; i < burst; ++i)
        lines += std::to_string(i) + "+1\n";
    ASSERT_EQ(write(in[1], lines.data(), lines.size()), ssize_t(lines.size())); // one write: all there at once
    for (int i = 0; i < burst; ++i) {
        std::string answer;
        ASSERT_TRUE(ReadLine(out[0], answer, std::chrono::seconds(10))) << "no answer to line " << i;
        ASSERT_NE(answer.find("\"int\": \"" + std::to_string(i + 1) + "\""), std::string::npos) << answer;
    }
    // The tool now waits for input: count what it has written so far.
    const long writes = WriteCalls(pid);
    const char last[] = "6*7\n";
    ASSERT_EQ(write(in[1], last, 4), 4);
    std::string answer;
    ASSERT_TRUE(ReadLine(out[0], answer, std::chrono::seconds(10)));
    EXPECT_NE(answer.find(R"("int": "42")"), std::string::npos) << answer;
    close(in[1]);
    const Ended ended = WaitForExit(pid, std::chrono::seconds(10));
    close(out[0]);
    EXPECT_TRUE(ended.Exited(0)) << ended.Describe();
    if (writes < 0)
        GTEST_SKIP() << "/proc/PID/io does not count system calls here; the number of writes was not checked";
    EXPECT_LT(writes, burst / 20) << writes << " writes for " << burst << " lines";
}

// When the reader of standard output goes away, the tool stops soon, without
// a message, a crash or death by SIGPIPE, and reports the failure in its status.
TEST(CliPipe, ClosedOutputEndsTheRunQuietly)
{
    TempDir dir;
    const std::string in = dir.File("in"), err = dir.File("err");
    {
        std::ofstream input(in, std::ios::binary);
        for (int i = 0; i < 200000; ++i)
            input << "1+1\n";
    }
    std::vector<std::string> manyArguments;
    for (int i = 0; i < 5000; ++i)
        manyArguments.push_back("1+1");
    manyArguments.push_back("--json");

    const struct {
        const char* name;
        std::vector<std::string> args;
        int linesReadFirst; // lines read from the pipe before it is closed
    } cases[] = {
        {"plain, closed at once", {}, 0},
        {"json, closed at once", {"--json"}, 0},
        {"plain, closed after some output", {}, 7},
        {"json, closed after some output", {"--json"}, 3},
        {"arguments, closed at once", manyArguments, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const int inFd = open(in.c_str(), O_RDONLY);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t pid = StartCli(c.args, inFd, out[1], errFd);
        close(inFd);
        close(errFd);
        close(out[1]);
        for (int i = 0; i < c.linesReadFirst; ++i) {
            std::string line;
            ASSERT_TRUE(ReadLine(out[0], line, std::chrono::seconds(10)));
        }
        close(out[0]);
        const Ended ended = WaitForExit(pid, std::chrono::seconds(20));
        EXPECT_TRUE(ended.Exited(1)) << ended.Describe();
        EXPECT_EQ(ReadFile(err), "");
    }
}

// Input that cannot be read is reported, with the status of a failure.
TEST(CliInput, UnreadableInputIsReported)
{
    TempDir dir;
    const std::string err = dir.File("err");
    const int inFd = open("/", O_RDONLY | O_DIRECTORY); // read() fails: a directory
    ASSERT_GE(inFd, 0);
    const int outFd = open("/dev/null", O_WRONLY);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const Ended ended = WaitForExit(StartCli({"--json"}, inFd, outFd, errFd), std::chrono::seconds(10));
    close(inFd);
    close(outFd);
    close(errFd);
    EXPECT_TRUE(ended.Exited(1)) << ended.Describe();
    EXPECT_EQ(ReadFile(err).rfind("tallyvox-cli: cannot read standard input: ", 0), 0u) << ReadFile(err);
}

// Lines the tool must refuse each get their own error, and the next line is
// still evaluated; a NUL character ends an equation.
TEST(CliInput, RefusedLinesDoNotStopTheStream)
{
    const std::string longest = "1+" + std::string(497, ' ') + "1"; // 500 characters
    const std::string tooLong = "1" + std::string(500, '0');
    const struct {
        std::string line;
        const char* plainError; // the line on standard error, or none
        std::string json;       // the JSON answer, or a part of it
    } cases[] = {
        {tooLong, "Equation too long: 501 characters, at most 500 are accepted",
            R"({"expression": ")" + tooLong + R"(", "type": "i32", "ok": false, "error": "too long", "length": 501})"},
        {"2+2", nullptr, R"("int": "4")"},
        {"", "Equation Error at: ", R"({"expression": "", "type": "i32", "ok": false, "error": "syntax", "remainder": ""})"},
        {"3+3", nullptr, R"("int": "6")"},
        {" \t \v\f\r ", "Equation Error at: ", R"("error": "syntax", "remainder": ""})"},
        {"4+4", nullptr, R"("int": "8")"},
        {longest, nullptr, R"("int": "2")"},
        {std::string("6*7\0", 4) + std::string(600, 'x'), nullptr,
            R"({"expression": "6*7", "type": "i32", "ok": true, "hex": "0x2a", "int": "42")"},
        {std::string(501, '1') + std::string("\0+1", 3), "Equation too long: 501 characters, at most 500 are accepted",
            R"("error": "too long", "length": 501})"},
        {std::string("\0" "5", 2), "Equation Error at: ", R"("expression": "", "type": "i32", "ok": false, "error": "syntax")"},
        {std::string("~(\0" "1)", 5), "Equation Error at: ", R"("expression": "~(", "type": "i32", "ok": false, "error": "syntax", "remainder": ""})"},
        {"5+5", nullptr, R"("int": "10")"},
    };
    std::string input;
    std::string expectedErr;
    for (const auto& c : cases) {
        input += c.line + "\n";
        if (c.plainError)
            expectedErr += std::string(c.plainError) + "\n";
    }

    const CliRun json = RunCli({"--json"}, input);
    EXPECT_TRUE(json.ended.Exited(1)) << json.ended.Describe();
    EXPECT_EQ(json.err, "");
    const auto answers = Lines(json.out);
    ASSERT_EQ(answers.size(), std::size(cases)) << json.out;
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_NE(answers[i].find(cases[i].json), std::string::npos) << "line " << i << ": " << answers[i];

    const CliRun plain = RunCli({}, input);
    EXPECT_TRUE(plain.ended.Exited(1)) << plain.ended.Describe();
    EXPECT_EQ(plain.err, expectedErr);
    std::vector<std::string> intLines;
    for (const std::string& line : Lines(plain.out))
        if (line.rfind("Int: ", 0) == 0)
            intLines.push_back(line);
    EXPECT_EQ(intLines, (std::vector<std::string>{"Int: 4", "Int: 6", "Int: 8", "Int: 2", "Int: 42", "Int: 10"}));
}

// The limit counts characters in UTF-8, whatever bytes they take: a line of
// 500 characters that are not ASCII is echoed and reported whole as a line
// that does not parse; a longer one is refused with its length in characters.
TEST(CliInput, LinesAreCountedInCharacters)
{
    const std::string accented = "\xC3\xA9";     // U+00E9, two bytes
    const std::string clef = "\xF0\x9D\x84\x9E"; // U+1D11E, four bytes
    const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD in JSON for a byte that is not UTF-8
    const auto syntax = [](const std::string& line, const std::string& remainder) {
        return R"({"expression": ")" + line + R"(", "type": "i32", "ok": false, "error": "syntax", "remainder": ")"
            + remainder + "\"}";
    };
    const auto tooLong = [](const std::string& expression, std::size_t length) {
        return R"({"expression": ")" + expression + R"(", "type": "i32", "ok": false, "error": "too long", "length": )"
            + std::to_string(length) + "}";
    };
    const auto refusal = [](std::size_t length) {
        return "Equation too long: " + std::to_string(length) + " characters, at most 500 are accepted";
    };
    const std::string accented500 = Repeat(accented, 500), accented501 = Repeat(accented, 501);
    const std::string clefs = Repeat(clef, 497), clefs501 = Repeat(clef, 501);
    const std::string stray = Repeat(accented, 499) + "\xFF";
    const struct {
        std::string line;
        std::string json;
        std::string plainError;
    } cases[] = {
        {accented500, syntax(accented500, accented500), "Equation Error at: " + accented500},
        {accented501, tooLong(accented501, 501), refusal(501)},
        {"1+2" + clefs, syntax("1+2" + clefs, clefs), "Equation Error at: " + clefs},
        {clefs501, tooLong(clefs501, 501), refusal(501)},
        {Repeat("\x80", 600), tooLong(Repeat(replacement, 600), 600), refusal(600)},
        {stray, syntax(Repeat(accented, 499) + replacement, Repeat(accented, 499) + replacement),
            "Equation Error at: " + stray},
    };
    std::string input, expectedJson, expectedErr;
    for (const auto& c : cases) {
        input += c.line + "\n";
        expectedJson += c.json + "\n";
        expectedErr += c.plainError + "\n";
    }
    input += "2+2\n";
    expectedJson += R"({"expression": "2+2", "type": "i32", "ok": true, "hex": "0x4", "int": "4", "float": "4.000000", )"
                    R"("uint": "+4", "binary": "0b00000000000000000000000000000100"})" "\n";

    const CliRun json = RunCliOnPipe({"--json"}, {input});
    EXPECT_TRUE(json.ended.Exited(1)) << json.ended.Describe();
    EXPECT_TRUE(json.out == expectedJson) << json.out.substr(0, 300);
    EXPECT_EQ(json.err, "");

    const CliRun plain = RunCliOnPipe({}, {input});
    EXPECT_TRUE(plain.ended.Exited(1)) << plain.ended.Describe();
    EXPECT_TRUE(plain.err == expectedErr) << plain.err.substr(0, 300);
    EXPECT_EQ(plain.out, "Hex: 0x4\nInt: 4\nFloat: 4.000000\nuInt: +4\nBinary: 0b00000000000000000000000000000100\n");
}

// The tool reads its input 64 KiB at a time. A character cut in two by the
// end of a read is still one character: a line of 500 characters with one
// of them across that boundary is evaluated, one of 501 is refused as 501.
// From a file each read but the last is exactly 64 KiB; through a pipe the
// input is written in two pieces cut at the same place.
TEST(CliInput, CharacterAcrossAReadBoundaryIsCountedOnce)
{
    const std::size_t readSize = 64 * 1024;
    const struct {
        const char* name;
        std::string character;
        std::size_t bytesBefore; // bytes of the cut character before the boundary
    } cuts[] = {
        {"two bytes, 1 + 1", "\xC3\xA9", 1},
        {"four bytes, 1 + 3", "\xF0\x9D\x84\x9E", 1},
        {"four bytes, 2 + 2", "\xF0\x9D\x84\x9E", 2},
        {"four bytes, 3 + 1", "\xF0\x9D\x84\x9E", 3},
    };
    for (const auto& cut : cuts) {
        for (const std::size_t characters : {500u, 501u}) {
            SCOPED_TRACE(testing::Message() << cut.name << ", " << characters << " characters");
            const std::string line = Repeat(cut.character, characters);
            // A first line fills the input up to where the boundary cuts the
            // 101st character of the second.
            const std::size_t padding = readSize - (100 * cut.character.size() + cut.bytesBefore) - 1;
            const std::string input = std::string(padding, '1') + "\n" + line + "\n2+2\n";
            ASSERT_EQ(input[readSize] & 0xC0, 0x80) << "the boundary falls inside a character";

            const std::string paddingError = "Equation too long: " + std::to_string(padding)
                + " characters, at most 500 are accepted\n";
            const std::string json = characters == 500
                ? R"({"expression": ")" + line + R"(", "type": "i32", "ok": false, "error": "syntax", "remainder": ")"
                    + line + "\"}"
                : R"({"expression": ")" + line + R"(", "type": "i32", "ok": false, "error": "too long", "length": 501})";
            const std::string plainError = characters == 500
                ? "Equation Error at: " + line + "\n"
                : "Equation too long: 501 characters, at most 500 are accepted\n";

            const std::vector<std::string> pieces = {input.substr(0, readSize), input.substr(readSize)};
            for (const bool fromPipe : {false, true}) {
                SCOPED_TRACE(fromPipe ? "pipe" : "file");
                const auto run = [&](const std::vector<std::string>& args) {
                    return fromPipe ? RunCliOnPipe(args, pieces) : RunCli(args, input);
                };
                const CliRun jsonRun = run({"--json"});
                const auto answers = Lines(jsonRun.out);
                ASSERT_EQ(answers.size(), 3u) << jsonRun.out.substr(0, 200);
                EXPECT_NE(answers[0].find(R"("length": )" + std::to_string(padding) + "}"), std::string::npos);
                EXPECT_TRUE(answers[1] == json) << answers[1].substr(0, 200);
                EXPECT_NE(answers[2].find(R"("int": "4")"), std::string::npos) << answers[2];

                const CliRun plainRun = run({});
                EXPECT_TRUE(plainRun.err == paddingError + plainError) << plainRun.err.substr(0, 200);
                EXPECT_NE(plainRun.out.find("Int: 4\n"), std::string::npos) << plainRun.out;
            }
        }
    }
}

} // namespace

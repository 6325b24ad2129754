// The history file and model: damaged files, the rules of what is kept,
// recall, compaction, a folder that cannot be written, a full disk, and
// several processes appending at once while one is killed.
#include "History.h"

#include "TestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tallyvox::PrimitiveType;
using tallyvox::history::Entry;
using tallyvox::history::History;
using tallyvox::history::HistoryFile;

// A fresh folder per test, removed afterwards.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tallyvox-history-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/state/tallyvox/history.jsonl";
    }
    void TearDown() override
    {
        EXPECT_EQ(std::system(("chmod -R u+rwx '" + m_folder + "' && rm -rf '" + m_folder + "'").c_str()), 0);
    }

    void WriteFile(const std::string& content)
    {
        ASSERT_EQ(std::system(("mkdir -p '" + m_folder + "/state/tallyvox'").c_str()), 0);
        std::ofstream(m_path, std::ios::binary) << content;
    }

    std::string m_folder;
    std::string m_path;
};

// A whole record of the file for the line `line` in i32, kept at `time`.
std::string Record(const std::string& line, const std::string& type = "i32", long long time = 1797368154)
{
    return "{\"time\":" + std::to_string(time) + ",\"type\":\"" + type + "\",\"line\":\"" + line
        + "\",\"hex\":\"0x80\",\"int\":\"128\",\"float\":\"128.000000\",\"uint\":\"+128\",\"binary\":\"0b10000000\"}\n";
}

tallyvox::Evaluation Evaluated(const std::string& line, PrimitiveType type)
{
    tallyvox::EquationSolver solver;
    return tallyvox::EvaluateEquation(solver, type, line);
}

std::vector<std::string> LinesOf(const std::vector<Entry>& entries)
{
    std::vector<std::string> lines;
    for (const Entry& entry : entries)
        lines.push_back(entry.line);
    return lines;
}

// Checks in a child process (death-test style): a failed check ends it with 1.
#define CHILD_CHECK(condition)                                                                       \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "failed: %s (line %d)\n", #condition, __LINE__);                   \
            std::_Exit(1);                                                                           \
        }                                                                                            \
    } while (0)

TEST(HistoryRecord, WrittenAsOneJsonObjectPerLine)
{
    tallyvox::ResultTexts texts{"0x80", "128", "128.000000", "+128", "0b10000000"};
    const Entry entry{"0x7f+1", PrimitiveType::Int32, texts, 1797368154};
    EXPECT_EQ(tallyvox::history::EncodeEntry(entry),
        "{\"time\":1797368154,\"type\":\"i32\",\"line\":\"0x7f+1\",\"hex\":\"0x80\",\"int\":\"128\","
        "\"float\":\"128.000000\",\"uint\":\"+128\",\"binary\":\"0b10000000\"}\n");
    const auto decoded = tallyvox::history::DecodeEntry(
        "{\"binary\":\"0b1\",\"uint\":\"+1\",\"float\":\"1.0\",\"int\":\"1\",\"hex\":\"0x1\",\"line\":\"1\","
        "\"type\":\"U8\",\"time\":5}");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->type, PrimitiveType::UInt8);
    EXPECT_EQ(decoded->texts[tallyvox::uintView], "+1");
    EXPECT_EQ(decoded->time, 5);
}

// Each damaged file, and the lines that must be read from it.
TEST_F(HistoryTest, DamagedFilesAreReadAroundTheDamage)
{
    const std::string good = Record("1+1");
    std::string overLong = Record(std::string(20000, '1'));
    std::string nul = Record("2+2");
    nul[nul.find("2+2") + 1] = '\0';
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"torn last line", good + Record("5*5").substr(0, 40), {"1+1"}},
        {"last line without newline", good + Record("5*5").substr(0, Record("5*5").size() - 1), {"1+1"}},
        {"bad JSON", good + "{\"time\":1,\"type\":\"i32\",,}\n" + Record("3"), {"1+1", "3"}},
        {"unknown type", Record("7", "i128") + Record("8", "u16"), {"8"}},
        {"over-long line", overLong + Record("9"), {"9"}},
        {"NUL byte", nul + good, {"1+1"}},
        {"invalid UTF-8", Record("4\xff") + Record("4\xc3\xa9") + good, {"4\xc3\xa9", "1+1"}},
        {"missing text", "{\"time\":1,\"type\":\"i32\",\"line\":\"6\",\"hex\":\"0x6\"}\n" + good, {"1+1"}},
        {"not an object", "[1,2]\n\"x\"\n7\nnull\n" + good, {"1+1"}},
        {"time not a whole number", Record("5").replace(Record("5").find("1797368154"), 10, "1.5") + good, {"1+1"}},
        {"a text that is an object",
         "{\"time\":1,\"type\":\"i32\",\"line\":\"6\",\"hex\":{\"a\":\"b\"},\"int\":\"6\",\"float\":\"6.0\","
         "\"uint\":\"+6\",\"binary\":\"0b110\"}\n" + good,
         {"1+1"}},
        {"members in another order, and one more", "{\"binary\":\"0b1\",\"uint\":\"+1\",\"float\":\"1.0\","
         "\"extra\":[1,{\"line\":\"x\"}],\"int\":\"1\",\"hex\":\"0x1\",\"line\":\"1\",\"type\":\"u8\",\"time\":5}\n",
         {"1"}},
        {"text, not JSON at all", "hello\nworld\n", {}},
        {"a long line of garbage before an entry", std::string(600 * 1024, 'x') + "\n" + good, {"1+1"}},
    };
    for (const Case& c : cases) {
        WriteFile(c.content);
        HistoryFile file(m_path);
        EXPECT_EQ(LinesOf(file.Load()), c.lines) << c.name;
        EXPECT_TRUE(file.Usable()) << c.name;
    }
}

TEST_F(HistoryTest, AHundredMegabytesOfGarbageIsSkipped)
{
    WriteFile("");
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = char((i * 2654435761u) >> 13); // bytes of every value, newlines among them
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
        std::fputs(("\n" + Record("42")).c_str(), file);
        std::fclose(file);
    }
    HistoryFile file(m_path);
    EXPECT_EQ(LinesOf(file.Load()), std::vector<std::string>{"42"});
}

// A crash in the middle of a write leaves a last line without its newline.
// What is kept after it goes on a line of its own: only the torn part is lost.
TEST_F(HistoryTest, AfterATornLineEveryEntryKeptReadsBack)
{
    const std::string torn = Record("22").substr(0, 40);
    WriteFile(Record("11") + torn);
    {
        History history{HistoryFile(m_path)};
        EXPECT_EQ(LinesOf({history.Entries().begin(), history.Entries().end()}), std::vector<std::string>{"11"});
        for (const char* line : {"33", "44"})
            ASSERT_TRUE(history.Keep(line, PrimitiveType::Int32, Evaluated(line, PrimitiveType::Int32)));
        EXPECT_FALSE(history.TakeNotice());
    }
    History again{HistoryFile(m_path)};
    EXPECT_EQ(LinesOf({again.Entries().begin(), again.Entries().end()}), (std::vector<std::string>{"11", "33", "44"}));
    const auto lines = tallyvox::test::Lines(tallyvox::test::ReadFile(m_path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], torn);
}

// A damaged line of any length, anywhere, costs no valid entry: not when the
// file is read, not when the next line kept makes it compact.
TEST_F(HistoryTest, ADamagedLineOfAnyLengthLosesNoValidEntry)
{
    const auto numbered = [](const char* prefix, int from, int to) {
        std::string records;
        std::vector<std::string> lines;
        for (int i = from; i < to; ++i) {
            lines.push_back(prefix + std::to_string(i));
            records += Record(lines.back());
        }
        return std::make_pair(records, lines);
    };
    const auto [before, beforeLines] = numbered("a", 0, 200);
    const auto [after, afterLines] = numbered("b", 0, 3);
    const auto [thousand, thousandLines] = numbered("c", 0, 1000);
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> expected; // before "1+1" is kept
    };
    std::vector<std::string> both = beforeLines;
    both.insert(both.end(), afterLines.begin(), afterLines.end());
    const std::vector<Case> cases = {
        {"a 700 KB line among entries", before + Record(std::string(700 * 1024, '7')) + after, both},
        {"a 1 MB line without newline after 1,000 entries", thousand + std::string(1 << 20, 'x'), thousandLines},
        {"a 100 KB line of garbage at the start", std::string(100 * 1024, '{') + "\n" + before, beforeLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.content);
        EXPECT_EQ(LinesOf(HistoryFile(m_path).Load()), c.expected);
        {
            History history{HistoryFile(m_path)};
            ASSERT_TRUE(history.Keep("1+1", PrimitiveType::Int32, Evaluated("1+1", PrimitiveType::Int32)));
            EXPECT_FALSE(history.TakeNotice());
        }
        std::vector<std::string> expected = c.expected;
        expected.push_back("1+1");
        if (expected.size() > tallyvox::history::maxEntries)
            expected.erase(expected.begin());
        EXPECT_EQ(LinesOf(HistoryFile(m_path).Load()), expected);
        // Every line of the file is an entry again: the damage is gone.
        const auto lines = tallyvox::test::Lines(tallyvox::test::ReadFile(m_path));
        EXPECT_EQ(lines.size(), expected.size());
        for (const std::string& line : lines)
            ASSERT_TRUE(tallyvox::history::DecodeEntry(line)) << line.substr(0, 80);
    }
}

[[noreturn]] void GarbageSession(const std::string& path)
{
    History history{HistoryFile(path)};
    CHILD_CHECK(history.Entries().size() == 500);
    CHILD_CHECK(history.Keep("1+1", PrimitiveType::Int32, Evaluated("1+1", PrimitiveType::Int32)));
    CHILD_CHECK(!history.TakeNotice());
    std::_Exit(0);
}

// The garbage after the entries is read through to them, in bounded memory,
// and the compaction at the next line kept keeps them and drops the garbage.
TEST_F(HistoryTest, EntriesBeforeAHundredMegabytesOfGarbageAreKept)
{
    std::string records;
    for (int i = 0; i < 500; ++i)
        records += Record(std::to_string(i));
    WriteFile(records);
    {
        std::FILE* file = std::fopen(m_path.c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = char((i * 2654435761u) >> 13); // bytes of every value, newlines among them
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
        std::fclose(file);
    }
    long residentKiB = 0;
    {
        std::ifstream status("/proc/self/status");
        for (std::string key; status >> key;)
            if (key == "VmRSS:")
                status >> residentKiB;
    }
    const pid_t session = fork();
    ASSERT_GE(session, 0);
    if (session == 0)
        GarbageSession(m_path);
    const auto ended = tallyvox::test::WaitForExit(session, std::chrono::seconds(120));
    EXPECT_TRUE(ended.Exited(0)) << ended.Describe();
    // Far less than the 100 MB it read: the reading holds one piece at a time.
    EXPECT_LT(ended.maxRssKiB, residentKiB + 24 * 1024);

    const auto loaded = HistoryFile(m_path).Load();
    ASSERT_EQ(loaded.size(), 501u);
    EXPECT_EQ(loaded.front().line, "0");
    EXPECT_EQ(loaded[499].line, "499");
    EXPECT_EQ(loaded.back().line, "1+1");
    EXPECT_LT(tallyvox::test::ReadFile(m_path).size(), records.size() + 1000);
}

// Long entries (f64 results of 300 digits) fill a file of about 660 KB: the
// newest thousand are still what a new session recalls.
TEST_F(HistoryTest, TheNewestThousandAreRecalledWhateverTheirSize)
{
    std::string records;
    tallyvox::EquationSolver solver;
    for (int i = 1; i <= 1200; ++i) {
        const std::string line = "-1e300/" + std::to_string(i);
        const auto result = tallyvox::EvaluateEquation(solver, PrimitiveType::Float64, line);
        records += tallyvox::history::EncodeEntry({line, PrimitiveType::Float64, result.texts, 1797368154 + i});
    }
    ASSERT_GT(records.size(), 640u * 1024);
    WriteFile(records);
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        History history{HistoryFile(m_path), background ? History::Reading::Later : History::Reading::AtOnce};
        if (background)
            history.ReadInBackground();
        ASSERT_EQ(history.Entries().size(), 1000u);
        EXPECT_EQ(history.Entries().front().line, "-1e300/201");
        EXPECT_EQ(history.Entries().back().line, "-1e300/1200");
    }
}

[[noreturn]] void NotARegularFileSession(const std::string& path, bool background, std::size_t readable)
{
    History history{HistoryFile(path), background ? History::Reading::Later : History::Reading::AtOnce};
    if (background) {
        // The window: read in a thread, waited for at the first Up.
        history.ReadInBackground();
        const auto line = history.Recall().Older("", PrimitiveType::Int32);
        CHILD_CHECK(bool(line) == (readable > 0));
    }
    CHILD_CHECK(history.Entries().size() == readable);
    CHILD_CHECK(history.Keep("2", PrimitiveType::Int32, Evaluated("2", PrimitiveType::Int32)));
    const auto notice = history.TakeNotice();
    CHILD_CHECK(notice && notice->find("kept for this session only") != std::string::npos);
    CHILD_CHECK(notice->find("not a regular file") != std::string::npos);
    CHILD_CHECK(history.Keep("3", PrimitiveType::Int32, Evaluated("3", PrimitiveType::Int32)));
    CHILD_CHECK(!history.TakeNotice());
    CHILD_CHECK(history.Entries().size() == readable + 2);
    CHILD_CHECK(history.Recall().Older("", PrimitiveType::Int32)->line == "3");
    std::_Exit(0);
}

// The file or its lock is something other than a regular file: it is neither
// followed nor waited for. History goes on in memory, with the notice, and
// what is there stays as it was.
TEST_F(HistoryTest, OnlyARegularFileIsUsedAndNothingWaitsForAPipe)
{
    const std::string target = m_folder + "/elsewhere.jsonl";
    const std::string lock = m_path + ".lock";
    const auto writeTarget = [&] { std::ofstream(target, std::ios::binary) << Record("1"); };
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string odd;         // the path that is not a regular file
        mode_t kind;             // and what it is
        std::size_t readable;    // entries read before the first Keep
        bool targetExists;
    };
    const std::vector<Case> cases = {
        {"a link to a history file", [&] { writeTarget(); ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0); },
         m_path, S_IFLNK, 0, true},
        {"a dangling link", [&] { ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0); }, m_path, S_IFLNK, 0, false},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(m_path.c_str(), 0600), 0); }, m_path, S_IFIFO, 0, false},
        {"a folder", [&] { ASSERT_EQ(mkdir(m_path.c_str(), 0700), 0); }, m_path, S_IFDIR, 0, false},
        {"a lock that is a named pipe", [&] { WriteFile(Record("1")); ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
         lock, S_IFIFO, 1, false},
        {"a lock that is a link", [&] { WriteFile(Record("1")); writeTarget(); ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0); },
         lock, S_IFLNK, 1, true},
    };
    for (const Case& c : cases) {
        for (const bool background : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", read in the background" : ", read at once"));
            ASSERT_EQ(std::system(("rm -rf '" + m_folder + "/state' '" + target + "' && mkdir -p '" + m_folder
                                      + "/state/tallyvox'").c_str()),
                0);
            c.make();
            const pid_t session = fork();
            ASSERT_GE(session, 0);
            if (session == 0)
                NotARegularFileSession(m_path, background, c.readable);
            const auto ended = tallyvox::test::WaitForExit(session, std::chrono::seconds(20));
            EXPECT_TRUE(ended.Exited(0)) << ended.Describe();
            struct stat info {};
            ASSERT_EQ(lstat(c.odd.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
            EXPECT_EQ(access(target.c_str(), F_OK) == 0, c.targetExists);
            if (c.targetExists) {
                EXPECT_EQ(tallyvox::test::ReadFile(target), Record("1"));
            }
            if (c.odd == lock) {
                EXPECT_EQ(tallyvox::test::ReadFile(m_path), Record("1"));
            }
        }
    }
}

// A compaction killed between its temporary file and the rename leaves the
// temporary behind; the next compaction removes it, and nothing else.
TEST_F(HistoryTest, WhatAKilledCompactionLeftIsRemovedByTheNext)
{
    const std::string folder = m_folder + "/state/tallyvox";
    const std::string name = "history.jsonl";
    // 1,600 lines of about 600 bytes: the first line a program keeps compacts
    // the file at once, and writing the 600 KB copy takes a while.
    std::string records;
    for (int i = 0; i < 1600; ++i)
        records += Record(std::to_string(i) + "+" + std::string(480, '0'), "i32", 1797368154 + i);
    // Any new file in the folder but the lock is the rewrite's temporary.
    const auto isTemporary = [&](const std::string& found) {
        return found.compare(0, name.size() + 1, name + ".") == 0 && found != name + ".lock";
    };
    std::string leftover;
    for (int attempt = 0; attempt < 100 && leftover.empty(); ++attempt) {
        WriteFile(records);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
        const pid_t compacting = fork();
        ASSERT_GE(compacting, 0);
        if (compacting == 0) {
            HistoryFile file(m_path);
            file.Append({"killed", PrimitiveType::Int32, {"0x1", "1", "1.000000", "+1", "0b1"}, 1797370000});
            std::_Exit(0);
        }
        // Killed the moment its temporary file appears.
        std::string created;
        pollfd ready{watch, POLLIN, 0};
        while (created.empty() && poll(&ready, 1, 20000) == 1) {
            alignas(inotify_event) char events[4096];
            const ssize_t got = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && isTemporary(event->name))
                    created = event->name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        kill(compacting, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(compacting, &status, 0), compacting);
        close(watch);
        ASSERT_FALSE(created.empty());
        if (access((folder + "/" + created).c_str(), F_OK) == 0)
            leftover = created; // else it was renamed before the kill
    }
    ASSERT_FALSE(leftover.empty()) << "no compaction was killed before its rename";
    EXPECT_NE(tallyvox::test::ReadFile(m_path).find("\"killed\""), std::string::npos);

    // What an earlier version's rewrite left ("<name>." and six random
    // letters or digits) goes too.
    const std::vector<std::string> older = {name + ".a8Xk2Q", name + ".qWeRty", name + ".000001"};
    for (const std::string& old : older)
        std::ofstream(folder + "/" + old) << Record("old");
    // Names that only look like a temporary stay, and so does a folder: a
    // copy a person kept under a word of six letters is not a leftover.
    const std::vector<std::string> others = {name + ".lock", name + ".backup1", name + ".ABC12", name + ".AB-CDE",
        "other.jsonl.ABCDEF", name + "xABCDEF", name + ".QWERTY", name + ".backup", name + ".Before",
        name + ".rewrite-ABC", "other.jsonl.rewrite-ABCDEF"};
    for (const std::string& other : others) {
        if (other == name + ".QWERTY")
            ASSERT_EQ(mkdir((folder + "/" + other).c_str(), 0700), 0);
        else if (other != name + ".lock")
            std::ofstream(folder + "/" + other) << "mine\n";
    }
    HistoryFile file(m_path);
    ASSERT_TRUE(file.Append({"next", PrimitiveType::Int32, {"0x1", "1", "1.000000", "+1", "0b1"}, 1797370001}));
    EXPECT_FALSE(file.TakeNotice());
    EXPECT_EQ(access((folder + "/" + leftover).c_str(), F_OK), -1) << leftover;
    for (const std::string& old : older)
        EXPECT_EQ(access((folder + "/" + old).c_str(), F_OK), -1) << old;
    for (const std::string& other : others)
        EXPECT_EQ(access((folder + "/" + other).c_str(), F_OK), 0) << other;
    const auto loaded = file.Load();
    ASSERT_EQ(loaded.size(), 1000u);
    EXPECT_EQ(loaded[998].line, "killed");
    EXPECT_EQ(loaded.back().line, "next");
}

// A file and folder that others may read (made by hand, or by an older
// program) are made private once they are opened for writing.
TEST_F(HistoryTest, OpenedForWritingTheFileAndFolderBecomePrivate)
{
    const std::string folder = m_folder + "/state/tallyvox";
    WriteFile(Record("1"));
    std::ofstream(m_path + ".lock") << "";
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_path.c_str(), 0644), 0);
    ASSERT_EQ(chmod((m_path + ".lock").c_str(), 0644), 0);
    History history{HistoryFile(m_path)};
    ASSERT_TRUE(history.Keep("2", PrimitiveType::Int32, Evaluated("2", PrimitiveType::Int32)));
    EXPECT_FALSE(history.TakeNotice());
    for (const auto& [path, mode] : {std::pair{folder, 0700u}, {m_path, 0600u}, {m_path + ".lock", 0600u}}) {
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << path;
    }
    EXPECT_EQ(LinesOf(HistoryFile(m_path).Load()), (std::vector<std::string>{"1", "2"}));
}

TEST_F(HistoryTest, KeepsWhatEvaluatesOnceAndRestoresItsType)
{
    {
        History history{HistoryFile(m_path)};
        const struct {
            const char* line;
            PrimitiveType type;
            bool kept;
        } steps[] = {
            {"0x7f+1", PrimitiveType::Int32, true},
            {"0x7f+1", PrimitiveType::Int32, false}, // the newest again, same type
            {"0x7f+1", PrimitiveType::Int8, true},   // another type
            {"1+", PrimitiveType::Int8, false},      // does not evaluate
            {"1/0", PrimitiveType::Int8, false},
            {"200+100", PrimitiveType::UInt8, true},
            {"0x7f+1", PrimitiveType::Int32, true},  // not the newest any more
        };
        for (const auto& step : steps)
            EXPECT_EQ(history.Keep(step.line, step.type, Evaluated(step.line, step.type)), step.kept) << step.line;
        EXPECT_FALSE(history.TakeNotice());
    }
    // The file, as a new session of either program reads it.
    History again{HistoryFile(m_path)};
    ASSERT_EQ(again.Entries().size(), 4u);
    EXPECT_EQ(again.Entries()[1].type, PrimitiveType::Int8);
    EXPECT_EQ(again.Entries()[1].texts[tallyvox::intView], "-128");
    EXPECT_EQ(again.Entries()[2].line, "200+100");
    EXPECT_EQ(again.Entries()[2].texts[tallyvox::intView], "44");

    struct stat info {};
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((m_folder + "/state/tallyvox").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(HistoryTest, ReadLaterOrInTheBackgroundGivesTheSameEntriesAndKeepsAfterThem)
{
    std::string records;
    for (int i = 0; i < 1000; ++i)
        records += Record(std::to_string(i), i % 2 ? "u8" : "f64", 1797368154 + i);
    WriteFile(records);
    const History atOnce{HistoryFile(m_path)};
    const std::vector<std::string> expected = LinesOf({atOnce.Entries().begin(), atOnce.Entries().end()});
    ASSERT_EQ(expected.size(), 1000u);

    // The first call of each kind that needs the entries, made at once, sees
    // the whole file: read then, or waited for.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "when needed");
        {
            History history{HistoryFile(m_path), History::Reading::Later};
            if (background)
                history.ReadInBackground();
            const History& seen = history;
            EXPECT_EQ(LinesOf({seen.Entries().begin(), seen.Entries().end()}), expected);
        }
        {
            History history{HistoryFile(m_path), History::Reading::Later};
            if (background)
                history.ReadInBackground();
            auto line = history.Recall().Older("draft", PrimitiveType::Int8);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->line, "999");
            EXPECT_EQ(line->type, PrimitiveType::UInt8);
        }
    }
    {
        History history{HistoryFile(m_path), History::Reading::Later};
        history.ReadInBackground();
        ASSERT_TRUE(history.Keep("1+1", PrimitiveType::Int32, Evaluated("1+1", PrimitiveType::Int32)));
        ASSERT_EQ(history.Entries().size(), 1000u); // the oldest went
        EXPECT_EQ(history.Entries().front().line, "1");
        EXPECT_EQ(history.Entries().back().line, "1+1");
    }
    // Destroyed at once, before the reading ends: the destructor waits for
    // it, and the file is as it was.
    for (int i = 0; i < 20; ++i)
        History{HistoryFile(m_path), History::Reading::Later}.ReadInBackground();
    EXPECT_EQ(LinesOf(HistoryFile(m_path).Load()).back(), "1+1");
}

TEST_F(HistoryTest, UpAndDownStepNewestFirstAndComeBackToTheDraft)
{
    WriteFile(Record("1", "i8") + Record("2", "u16") + Record("3", "f64"));
    History history{HistoryFile(m_path)};
    auto& recall = history.Recall();
    EXPECT_FALSE(recall.Newer());
    auto line = recall.Older("12+", PrimitiveType::Int64);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->line, "3");
    EXPECT_EQ(line->type, PrimitiveType::Float64);
    EXPECT_EQ(recall.Older("ignored", PrimitiveType::Int8)->line, "2");
    EXPECT_EQ(recall.Older("ignored", PrimitiveType::Int8)->type, PrimitiveType::Int8);
    EXPECT_FALSE(recall.Older("ignored", PrimitiveType::Int8)); // the oldest stays
    EXPECT_EQ(recall.Newer()->line, "2");
    EXPECT_EQ(recall.Newer()->line, "3");
    line = recall.Newer();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->line, "12+");
    EXPECT_EQ(line->type, PrimitiveType::Int64);
    EXPECT_FALSE(recall.Newer());
    recall.Older("draft", PrimitiveType::UInt32);
    recall.Older("x", PrimitiveType::UInt32);
    line = recall.Back(); // Escape
    ASSERT_TRUE(line);
    EXPECT_EQ(line->line, "draft");
    EXPECT_EQ(line->type, PrimitiveType::UInt32);
    EXPECT_FALSE(recall.Back());
}

TEST_F(HistoryTest, SeesWhatAnotherProgramKept)
{
    History terminal{HistoryFile(m_path)};
    History window{HistoryFile(m_path)};
    EXPECT_TRUE(window.Keep("5*5", PrimitiveType::UInt16, Evaluated("5*5", PrimitiveType::UInt16)));
    EXPECT_TRUE(terminal.Refresh());
    ASSERT_EQ(terminal.Entries().size(), 1u);
    EXPECT_EQ(terminal.Recall().Older("", PrimitiveType::Int32)->type, PrimitiveType::UInt16);
    EXPECT_FALSE(terminal.Refresh()); // nothing new
    EXPECT_TRUE(terminal.Keep("6", PrimitiveType::Int32, Evaluated("6", PrimitiveType::Int32)));
    EXPECT_TRUE(window.Refresh());
    EXPECT_EQ(LinesOf({window.Entries().begin(), window.Entries().end()}), (std::vector<std::string>{"5*5", "6"}));
}

TEST_F(HistoryTest, KeepsTheNewestThousandAndCompactsTheFile)
{
    History history{HistoryFile(m_path)};
    for (int i = 0; i < 1700; ++i) {
        const std::string line = std::to_string(i);
        ASSERT_TRUE(history.Keep(line, PrimitiveType::Int32, Evaluated(line, PrimitiveType::Int32)));
    }
    EXPECT_EQ(history.Entries().size(), 1000u);
    EXPECT_EQ(history.Entries().front().line, "700");
    const auto lines = tallyvox::test::Lines(tallyvox::test::ReadFile(m_path));
    EXPECT_LE(lines.size(), 1550u);
    EXPECT_GE(lines.size(), 1000u);
    EXPECT_EQ(tallyvox::history::DecodeEntry(lines.back())->line, "1699");
    HistoryFile file(m_path);
    const auto loaded = file.Load();
    ASSERT_EQ(loaded.size(), 1000u);
    EXPECT_EQ(loaded.front().line, "700");
    EXPECT_EQ(loaded.back().line, "1699");
}

TEST_F(HistoryTest, KeepHistoryOffWritesNothingAndClearEmptiesBoth)
{
    WriteFile(Record("1"));
    History history{HistoryFile(m_path)};
    history.SetSaving(false);
    EXPECT_TRUE(history.Keep("2", PrimitiveType::Int32, Evaluated("2", PrimitiveType::Int32)));
    EXPECT_EQ(history.Entries().size(), 2u); // this session still recalls it
    EXPECT_EQ(tallyvox::test::ReadFile(m_path), Record("1"));
    history.Clear();
    EXPECT_TRUE(history.Entries().empty());
    EXPECT_EQ(tallyvox::test::ReadFile(m_path), "");
    EXPECT_TRUE(HistoryFile(m_path).Load().empty());
}

TEST_F(HistoryTest, DeletingAnEntryRemovesItFromTheListAndTheFile)
{
    WriteFile(Record("1", "i32", 10) + Record("2", "i8", 20) + Record("3", "u8", 30));
    History history{HistoryFile(m_path)};
    // Another program keeps a line meanwhile: it stays.
    History other{HistoryFile(m_path)};
    EXPECT_TRUE(other.Keep("4", PrimitiveType::Int32, Evaluated("4", PrimitiveType::Int32)));
    history.Remove(1);
    EXPECT_EQ(LinesOf({history.Entries().begin(), history.Entries().end()}), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(LinesOf(HistoryFile(m_path).Load()), (std::vector<std::string>{"1", "3", "4"}));
    const std::string kept = Record("1", "i32", 10) + Record("3", "u8", 30);
    EXPECT_EQ(tallyvox::test::ReadFile(m_path).substr(0, kept.size()), kept);
    history.Remove(5); // no such row
    EXPECT_EQ(history.Entries().size(), 2u);
}

TEST(HistoryPath, FollowsXdgStateHome)
{
    const char* const home = std::getenv("HOME");
    const std::string saved = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    setenv("HOME", "/home/ann", 1);
    const struct {
        const char* state;
        const char* path;
    } cases[] = {
        {"/var/st", "/var/st/tallyvox/history.jsonl"},
        {"", "/home/ann/.local/state/tallyvox/history.jsonl"},
        {"relative/st", "/home/ann/.local/state/tallyvox/history.jsonl"},
    };
    for (const auto& c : cases) {
        setenv("XDG_STATE_HOME", c.state, 1);
        EXPECT_EQ(HistoryFile::DefaultPath(), c.path) << c.state;
    }
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(HistoryFile::DefaultPath(), "/home/ann/.local/state/tallyvox/history.jsonl");
    // As a help text shows it: the home folder as "~", and only a whole one.
    const struct {
        const char* home;
        const char* path;
        const char* shown;
    } shown[] = {
        {"/home/ann", "/home/ann/.local/state/tallyvox/history.jsonl", "~/.local/state/tallyvox/history.jsonl"},
        {"/home/ann/", "/home/ann/st/tallyvox/history.jsonl", "~/st/tallyvox/history.jsonl"},
        {"/home/ann", "/home/anna/st/tallyvox/history.jsonl", "/home/anna/st/tallyvox/history.jsonl"},
        {"/home/ann", "/var/st/tallyvox/history.jsonl", "/var/st/tallyvox/history.jsonl"},
        {"/", "/var/st/tallyvox/history.jsonl", "/var/st/tallyvox/history.jsonl"},
    };
    for (const auto& c : shown) {
        setenv("HOME", c.home, 1);
        EXPECT_EQ(HistoryFile::ShownPath(c.path), c.shown) << c.home << " " << c.path;
    }
    home ? setenv("HOME", home, 1) : unsetenv("HOME");
    if (!saved.empty())
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
}

[[noreturn]] void ReadOnlyFolderSession(const std::string& folder, const std::string& path)
{
    if (geteuid() == 0) { // root writes anywhere: be somebody else, as a user is
        CHILD_CHECK(chown(folder.c_str(), 65534, 65534) == 0);
        CHILD_CHECK(chown(path.c_str(), 65534, 65534) == 0);
        CHILD_CHECK(setgid(65534) == 0 && setuid(65534) == 0);
    }
    History history{HistoryFile(path)};
    CHILD_CHECK(history.Entries().size() == 1);
    CHILD_CHECK(history.Keep("2", PrimitiveType::Int32, Evaluated("2", PrimitiveType::Int32)));
    const auto notice = history.TakeNotice();
    CHILD_CHECK(notice && notice->find("session only") != std::string::npos);
    CHILD_CHECK(notice->find("Permission denied") != std::string::npos);
    CHILD_CHECK(!history.TakeNotice()); // once
    CHILD_CHECK(history.Keep("3", PrimitiveType::Int32, Evaluated("3", PrimitiveType::Int32)));
    CHILD_CHECK(!history.TakeNotice());
    CHILD_CHECK(history.Entries().size() == 3);
    CHILD_CHECK(history.Recall().Older("", PrimitiveType::Int32)->line == "3");
    history.Refresh();
    CHILD_CHECK(history.Entries().size() == 3);
    CHILD_CHECK(tallyvox::test::ReadFile(path) == Record("1"));
    std::_Exit(0);
}

TEST_F(HistoryTest, AReadOnlyFolderKeepsHistoryInMemoryWithOneNotice)
{
    WriteFile(Record("1"));
    const std::string folder = m_folder + "/state/tallyvox";
    chmod(m_path.c_str(), 0400);
    chmod(folder.c_str(), 0500);
    chmod(m_folder.c_str(), 0755);
    chmod((m_folder + "/state").c_str(), 0755);
    EXPECT_EXIT(ReadOnlyFolderSession(folder, m_path), ::testing::ExitedWithCode(0), "");
}

[[noreturn]] void FullDiskSession(const std::string& path)
{
    History history{HistoryFile(path)};
    CHILD_CHECK(history.Keep("1", PrimitiveType::Int32, Evaluated("1", PrimitiveType::Int32)));
    // Room for about three more lines of this size.
    const rlim_t size = rlim_t(tallyvox::test::ReadFile(path).size());
    const rlimit limit{size * 4 + 50, size * 4 + 50};
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    int kept = 1;
    std::optional<std::string> notice;
    for (int i = 2; i <= 10; ++i) {
        const std::string line = std::to_string(i * 1111);
        CHILD_CHECK(history.Keep(line, PrimitiveType::Int32, Evaluated(line, PrimitiveType::Int32)));
        if (!notice && (notice = history.TakeNotice()))
            kept = i - 1;
    }
    CHILD_CHECK(notice && notice->find("File too large") != std::string::npos);
    CHILD_CHECK(!history.TakeNotice());
    CHILD_CHECK(history.Entries().size() == 10);
    CHILD_CHECK(history.Entries().back().line == "11110");
    // What reached the file before the limit is whole, and nothing torn.
    const std::string text = tallyvox::test::ReadFile(path);
    CHILD_CHECK(!text.empty() && text.back() == '\n');
    const auto lines = tallyvox::test::Lines(text);
    CHILD_CHECK(int(lines.size()) == kept);
    for (const auto& line : lines)
        CHILD_CHECK(tallyvox::history::DecodeEntry(line));
    std::_Exit(0);
}

TEST_F(HistoryTest, AFullDiskKeepsHistoryInMemoryAndTheFileWhole)
{
    EXPECT_EXIT(FullDiskSession(m_path), ::testing::ExitedWithCode(0), "");
}

// Two processes append thousands of entries at once while the file is
// compacted again and again; one is killed along the way. Every entry a
// process saw acknowledged must be in the file, and nothing between two of
// its entries that are there may be missing.
TEST_F(HistoryTest, TwoWritersAndAKillLoseNothingAcknowledged)
{
    constexpr int perWriter = 3000; // the second writer's entries
    // The first writer's would go on far longer: it is killed long before.
    // (With twice as many it sometimes finished, on a loaded machine, before
    // the second had written 2,500, and the test waited for ever.)
    constexpr int firstWriterEntries = 20 * perWriter;
    struct Shared {
        std::atomic<int> acknowledged[2];
        // The first writer's last acknowledged entry, and how many entries
        // the second had acknowledged before that one was written: all later
        // entries of the second writer are newer in the file.
        std::atomic<long long> firstWriterLatest;
    };
    auto* shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);
    new (shared) Shared{{0, 0}, 0};
    std::atomic<int>* acknowledged = shared->acknowledged;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            HistoryFile file(m_path);
            for (int i = 1; i <= (w == 0 ? firstWriterEntries : perWriter); ++i) {
                const Entry entry{std::to_string(w) + "+" + std::to_string(i), PrimitiveType::UInt64,
                    {"0x1", "1", "1.000000", "+1", "0b1"}, 1797368154 + i};
                const long long before = acknowledged[1];
                if (!file.Append(entry))
                    std::_Exit(3);
                if (w == 0)
                    shared->firstWriterLatest = (static_cast<long long>(i) << 32) | before;
                acknowledged[w] = i;
            }
            std::_Exit(0);
        }
    }
    // Killed late enough that its last entries are among the newest thousand:
    // the second writer is near its end, and the first wrote an entry after
    // the second's 2,500th. (Waiting for the second writer alone is not
    // enough: the lock is not fair, and the first writer may wait for it
    // while the second appends a thousand entries.) Then at most 501 entries
    // can follow the first writer's last, and compaction keeps the newest
    // 1,000.
    const auto firstWriterIsRecent = [&] {
        const long long latest = shared->firstWriterLatest;
        return (latest >> 32) >= 1000 && (latest & 0xffffffff) >= perWriter - 500;
    };
    while (acknowledged[1] < perWriter - 400 || !firstWriterIsRecent()) {
        int exited = 0;
        ASSERT_EQ(waitpid(writers[0], &exited, WNOHANG), 0) << "the first writer ended before it was killed";
        usleep(1000);
    }
    kill(writers[0], SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writers[0], &status, 0), writers[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(waitpid(writers[1], &status, 0), writers[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const int acked[2] = {acknowledged[0], acknowledged[1]};
    EXPECT_EQ(acked[1], perWriter);
    EXPECT_LT(acked[0], firstWriterEntries);
    EXPECT_GT(acked[0], 1000);

    const std::string text = tallyvox::test::ReadFile(m_path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto lines = tallyvox::test::Lines(text);
    EXPECT_LE(lines.size(), 1550u);
    EXPECT_GE(lines.size(), 1000u);
    int last[2] = {0, 0};
    for (const auto& line : lines) {
        const auto entry = tallyvox::history::DecodeEntry(line);
        ASSERT_TRUE(entry) << line;
        const int w = entry->line[0] - '0';
        const int i = std::stoi(entry->line.substr(2));
        ASSERT_TRUE(w == 0 || w == 1) << line;
        // Each writer's entries follow each other without a gap.
        if (last[w] != 0) {
            ASSERT_EQ(i, last[w] + 1) << line;
        }
        last[w] = i;
    }
    EXPECT_EQ(last[1], perWriter);
    // The killed writer's last acknowledged entry is there; one more may be,
    // written before the kill and not yet acknowledged.
    EXPECT_GE(last[0], acked[0]);
    EXPECT_LE(last[0], acked[0] + 1);
    munmap(shared, sizeof(Shared));
}

} // namespace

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
    EXPECT_EQ(decoded->texts.uintText, "+1");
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
        {"a long start of garbage: only the tail is read", std::string(600 * 1024, 'x') + "\n" + good, {"1+1"}},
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
    EXPECT_EQ(again.Entries()[1].texts.intText, "-128");
    EXPECT_EQ(again.Entries()[2].line, "200+100");
    EXPECT_EQ(again.Entries()[2].texts.intText, "44");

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
    home ? setenv("HOME", home, 1) : unsetenv("HOME");
    if (!saved.empty())
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
}

// Checks in a child process (death-test style): a failed check ends it with 1.
#define CHILD_CHECK(condition)                                                                       \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "failed: %s (line %d)\n", #condition, __LINE__);                   \
            std::_Exit(1);                                                                           \
        }                                                                                            \
    } while (0)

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
    constexpr int perWriter = 3000; // the first writer would go on twice as long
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
            for (int i = 1; i <= perWriter * (2 - w); ++i) {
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
    while (acknowledged[1] < perWriter - 400 || !firstWriterIsRecent())
        usleep(1000);
    kill(writers[0], SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writers[0], &status, 0), writers[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(waitpid(writers[1], &status, 0), writers[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const int acked[2] = {acknowledged[0], acknowledged[1]};
    EXPECT_EQ(acked[1], perWriter);
    EXPECT_LT(acked[0], 2 * perWriter);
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

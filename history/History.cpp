/*
 * Keeps evaluated lines in memory and mirrors them to a file of JSON lines that several programs
 * may write at once. An entry kept by History goes to HistoryFile::Append, which takes the lock,
 * makes sure the open file is still the one at the path, writes one record and compacts when the
 * file has grown. Load reads the tail of the file, decodes it line by line and records what it
 * saw, which lets Refresh notice other writers. Errors end in HistoryFile::Fail, after which
 * memory carries on alone. History calls TakeRead before it touches entries or file, because a
 * background thread may still be loading.
 */
#include "History.h"

#include "CharacterCount.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyvox::history {

namespace {

// These names are part of the file format: DecodeEntry refuses a record that lacks one, so
// renaming a key makes existing histories unreadable.
constexpr const char* timeKey = "time";
constexpr const char* typeKey = "type";
constexpr const char* lineKey = "line";

// Holds an flock(2) until it goes out of scope.
class FileLock {
public:
    FileLock(int fd, int operation) : m_fd(fd)
    {
        int result;
        while ((result = flock(m_fd, operation)) != 0 && errno == EINTR) {
        }
        m_error = result == 0 ? 0 : errno;
    }
    ~FileLock()
    {
        if (m_error == 0)
            flock(m_fd, LOCK_UN);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int Error() const { return m_error; }

private:
    int m_fd;
    int m_error;
};

// Creates `folder` and its missing parents with mode 0700.
int MakeFolders(const std::string& folder)
{
    // Takes the prefix before each slash, then the whole path: "/a/b" gives "/a" at 2 and "/a/b"
    // at 4. Starting at 1 leaves out the root.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat info {};
    // mkdir also reports EEXIST for a plain file of that name, so the end result is checked to be
    // a folder.
    if (stat(folder.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Reads `size` bytes at `offset`; false on an error (errno tells which).
bool ReadAt(int fd, char* buffer, std::size_t size, off_t offset, std::size_t& got)
{
    got = 0;
    while (got < size) {
        const ssize_t count = pread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
        if (count > 0)
            got += static_cast<std::size_t>(count);
        else if (count == 0)
            break;
        else if (errno != EINTR)
            return false;
    }
    return true;
}

// Writes all of `text` in one write(2) when it can; false with errno set when
// it could not be written whole.
bool WriteWhole(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count > 0)
            text.remove_prefix(static_cast<std::size_t>(count));
        else if (count == 0)
            errno = ENOSPC;
        else if (errno == EINTR)
            continue;
        if (count <= 0)
            return false;
    }
    return true;
}

// The last readTailBytes of the file at `fd` of `size` bytes.
bool ReadTail(int fd, off_t size, std::string& text, bool& fromLineStart)
{
    // A file of 600000 bytes is read from 600000 - 524288 = 75712, which may be the middle of a
    // line. `fromLineStart` is true only for offset 0, so a tail that happens to begin on a line
    // boundary loses its first line too.
    const off_t offset = size > off_t(readTailBytes) ? size - off_t(readTailBytes) : 0;
    text.resize(static_cast<std::size_t>(size - offset));
    std::size_t got = 0;
    if (!ReadAt(fd, text.data(), text.size(), offset, got))
        return false;
    text.resize(got);
    fromLineStart = offset == 0;
    return true;
}

} // namespace

std::string EncodeEntry(const Entry& entry)
{
    nlohmann::ordered_json object;
    object[timeKey] = entry.time;
    object[typeKey] = PrimitiveTypeName(entry.type);
    object[lineKey] = entry.line;
    for (const ViewInfo& view : views)
        object[view.jsonKey] = entry.texts.*view.text;
    // dump escapes control characters in strings, so a newline in the entry cannot split the
    // record. Invalid UTF-8 becomes the replacement character, where the default handler would
    // throw.
    std::string record = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    record += '\n';
    return record;
}

namespace {

// Reads one record without building a JSON value: the members are taken as
// the parser meets them (a file of a thousand entries is read at start).
class RecordReader : public nlohmann::json_sax<nlohmann::json> {
public:
    Entry entry{{}, defaultPrimitiveType, {}, 0};
    std::string typeName;
    bool hasTime = false, hasType = false, hasLine = false;
    unsigned texts = 0; // a bit per view found
    bool isObject = false;

    bool null() override { return Skip(); }
    bool boolean(bool) override { return Skip(); }
    bool number_integer(number_integer_t value) override { return Time(value); }
    bool number_unsigned(number_unsigned_t value) override
    {
        return value <= number_unsigned_t(INT64_MAX) ? Time(std::int64_t(value)) : Skip();
    }
    bool number_float(number_float_t, const string_t&) override { return Skip(); }
    bool binary(binary_t&) override { return Skip(); }
    bool string(string_t& value) override
    {
        // Depth 1 is the record itself. Strings nested deeper and members with unknown names are
        // passed over, and when a name occurs twice the later string wins.
        if (m_depth == 1) {
            if (m_member == lineKey) {
                entry.line = std::move(value);
                hasLine = true;
            } else if (m_member == typeKey) {
                typeName = std::move(value);
                hasType = true;
            } else {
                for (std::size_t i = 0; i < views.size(); ++i)
                    if (m_member == views[i].jsonKey) {
                        entry.texts.*views[i].text = std::move(value);
                        texts |= 1u << i;
                    }
            }
        }
        return m_depth > 0;
    }
    bool start_object(std::size_t) override
    {
        isObject = isObject || m_depth == 0;
        ++m_depth;
        return true;
    }
    bool key(string_t& name) override
    {
        if (m_depth == 1)
            m_member = std::move(name);
        return true;
    }
    bool end_object() override
    {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override
    {
        ++m_depth;
        return m_depth > 1; // a record is an object
    }
    bool end_array() override
    {
        --m_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Returning false stops the parser, so a bare value at the top level is refused, while an
    // unneeded member inside the record is merely passed over.
    bool Skip() const { return m_depth > 0; }
    bool Time(std::int64_t value)
    {
        if (m_depth == 1 && m_member == timeKey) {
            entry.time = value;
            hasTime = true;
        }
        return m_depth > 0;
    }

    int m_depth = 0;
    std::string m_member;
};

} // namespace

std::optional<Entry> DecodeEntry(std::string_view record)
{
    // This finds a raw NUL; one written as a JSON escape appears only after parsing and is caught
    // in `line` below. Checking the size first spares the parsing of an overlong line.
    if (record.size() > maxRecordBytes || record.find('\0') != std::string_view::npos)
        return std::nullopt;
    // The parser refuses bad JSON and invalid UTF-8 inside strings.
    RecordReader reader;
    if (!nlohmann::json::sax_parse(record.begin(), record.end(), &reader) || !reader.isObject)
        return std::nullopt;
    // With five views this is (1 << 5) - 1 = 31. A missing text leaves its bit clear, and a text
    // found twice cannot make up for another.
    constexpr unsigned allTexts = (1u << views.size()) - 1;
    if (!reader.hasTime || !reader.hasType || !reader.hasLine || reader.texts != allTexts)
        return std::nullopt;
    const auto type = PrimitiveTypeFromName(reader.typeName);
    const std::string& line = reader.entry.line;
    if (!type || line.empty() || line.find('\0') != std::string::npos || CountCharacters(line) > maxEquationLength)
        return std::nullopt;
    reader.entry.type = *type;
    return std::move(reader.entry);
}

std::vector<Entry> DecodeEntries(std::string_view text, bool fromLineStart, std::size_t limit)
{
    // Only the newest `limit` are wanted: walk back from the end.
    std::vector<Entry> entries;
    std::size_t end = text.rfind('\n'); // a last line without newline is skipped
    // For a, newline, b, newline, c the walk starts at end = 3, takes "b" from 2, moves to end =
    // 1, takes "a" from 0 and stops. Refused lines do not count toward `limit`, so the walk goes
    // on to older ones.
    while (end != std::string_view::npos && entries.size() < limit) {
        // With end at 0, end - 1 would wrap to the largest value and rfind would search the whole
        // text again, starting the walk over.
        const std::size_t previous = end == 0 ? std::string_view::npos : text.rfind('\n', end - 1);
        const std::size_t begin = previous == std::string_view::npos ? 0 : previous + 1;
        if (previous == std::string_view::npos && !fromLineStart)
            break; // the first line may be the end of a line cut off before the text
        if (auto entry = DecodeEntry(text.substr(begin, end - begin)))
            entries.push_back(std::move(*entry));
        if (previous == std::string_view::npos)
            break;
        end = previous;
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
}

// --- HistoryFile ---------------------------------------------------------

HistoryFile::HistoryFile(std::string path) : m_path(std::move(path))
{
    // A file-size limit makes a write fail with EFBIG instead of ending the program.
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

// The descriptors are taken out of `other`, whose destructor would otherwise close them under this
// object.
HistoryFile::HistoryFile(HistoryFile&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_lockFd(std::exchange(other.m_lockFd, -1))
    , m_dataFd(std::exchange(other.m_dataFd, -1))
    , m_failed(other.m_failed)
    , m_noticeTaken(other.m_noticeTaken)
    , m_notice(std::move(other.m_notice))
    , m_nextCompactCheck(other.m_nextCompactCheck)
    , m_seenDevice(other.m_seenDevice)
    , m_seenInode(other.m_seenInode)
    , m_seenSize(other.m_seenSize)
    , m_seenModified(other.m_seenModified)
{
}

HistoryFile::~HistoryFile()
{
    if (m_dataFd >= 0)
        close(m_dataFd);
    if (m_lockFd >= 0)
        close(m_lockFd);
}

std::string HistoryFile::DefaultPath()
{
    std::string folder;
    const char* const state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        folder = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* const user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || home[0] != '/')
            return {};
        folder = std::string(home) + "/.local/state";
    }
    return folder + "/tallyvox/history.jsonl";
}

// Returns false so that a failing step can end with a call to it. The first failure sets the
// notice; a later one leaves that text alone. Nothing resets m_failed, so Usable() stays false for
// this object.
bool HistoryFile::Fail(const char* what, int error)
{
    if (!m_failed) {
        m_failed = true;
        m_notice = "History is kept for this session only: cannot " + std::string(what) + " " + m_path + ": "
            + std::strerror(error) + ".";
    }
    if (m_dataFd >= 0)
        close(m_dataFd);
    if (m_lockFd >= 0)
        close(m_lockFd);
    m_dataFd = m_lockFd = -1;
    return false;
}

std::optional<std::string> HistoryFile::TakeNotice()
{
    if (!m_failed || m_noticeTaken)
        return std::nullopt;
    m_noticeTaken = true;
    return m_notice;
}

// Called after this object's own writes, so that ChangedOnDisk does not take them for another
// program's. If fstat fails, the older values stay.
void HistoryFile::Remember(off_t size)
{
    struct stat info {};
    if (m_dataFd >= 0 && fstat(m_dataFd, &info) == 0) {
        m_seenDevice = info.st_dev;
        m_seenInode = info.st_ino;
        m_seenSize = size;
        m_seenModified = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
}

bool HistoryFile::ChangedOnDisk() const
{
    if (!Usable())
        return false;
    struct stat info {};
    // A missing file is a change only if one was seen before; Load stores -1 when it finds none.
    if (stat(m_path.c_str(), &info) != 0)
        return m_seenSize != -1;
    // Device and inode reveal a file renamed into place even if its size is the same. The time
    // reveals a rewrite in place that ends at the same size.
    return info.st_dev != m_seenDevice || info.st_ino != m_seenInode || info.st_size != m_seenSize
        || std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec != m_seenModified;
}

std::vector<Entry> HistoryFile::Load()
{
    if (!Usable())
        return {};
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            m_seenSize = -1;
            return {};
        }
        Fail("read", errno);
        return {};
    }
    std::string text;
    bool fromLineStart = true;
    struct stat info {};
    // The size is taken first and bounds the read. Records appended after fstat are left out, and
    // because the values remembered below are older than them, ChangedOnDisk reports them later.
    const bool read = fstat(fd, &info) == 0 && ReadTail(fd, info.st_size, text, fromLineStart);
    const int error = errno;
    close(fd);
    if (!read) {
        Fail("read", error);
        return {};
    }
    m_seenDevice = info.st_dev;
    m_seenInode = info.st_ino;
    m_seenSize = info.st_size;
    m_seenModified = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return DecodeEntries(text, fromLineStart, maxEntries);
}

bool HistoryFile::Prepare()
{
    if (m_lockFd >= 0)
        return true;
    if (const int error = MakeFolders(FolderOf(m_path)))
        return Fail("create the folder of", error);
    const std::string lockPath = m_path + ".lock";
    // The lock needs a file of its own because Replace renames a new file over the data file: a
    // lock on that would stay with the old inode, and two programs could write at once.
    m_lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        return Fail("write", errno);
    return true;
}

bool HistoryFile::OpenData()
{
    if (m_dataFd >= 0) {
        // Another program may have compacted the file: append to the new one.
        struct stat held {};
        struct stat named {};
        if (fstat(m_dataFd, &held) == 0 && stat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return true;
        close(m_dataFd);
    }
    m_dataFd = open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    return m_dataFd >= 0 || Fail("write", errno);
}

template <typename Write>
bool HistoryFile::Locked(Write&& write)
{
    if (!Usable() || !Prepare())
        return false;
    // OpenData has to follow the lock. Checked earlier, the file could still be replaced by
    // another program's compaction before `write` runs, and the record would go into the old file.
    const FileLock lock(m_lockFd, LOCK_EX);
    if (lock.Error())
        return Fail("lock", lock.Error());
    return OpenData() && write();
}

bool HistoryFile::Append(const Entry& entry)
{
    return Locked([this, &entry] { return AppendLocked(entry); });
}

bool HistoryFile::AppendLocked(const Entry& entry)
{
    struct stat before {};
    if (fstat(m_dataFd, &before) != 0)
        return Fail("write", errno);
    const std::string record = EncodeEntry(entry);
    if (!WriteWhole(m_dataFd, record)) {
        const int error = errno;
        // Cut off what part of the line went in, so that the next append
        // does not join it. Nobody else writes while the lock is held.
        while (ftruncate(m_dataFd, before.st_size) != 0 && errno == EINTR) {
        }
        return Fail("write", error);
    }
    const off_t size = before.st_size + off_t(record.size());
    // Only when nobody else wrote since this object last looked does the
    // file still hold nothing it has not seen.
    const bool seenAll = before.st_ino == m_seenInode && before.st_dev == m_seenDevice
        && before.st_size == m_seenSize;
    // Otherwise the older state stays: if 300 bytes were seen and 400 were there before this
    // write, Refresh still finds a change and loads the foreign entries.
    if (seenAll)
        Remember(size);
    // The limit starts at 0, so the first append of an object counts the lines; later ones skip
    // the reading until the file reaches the estimated size.
    if (size >= m_nextCompactCheck)
        Compact(size); // a failure turns the file off; the entry itself is in it
    return true;
}

bool HistoryFile::Compact(off_t size)
{
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail("read", errno);
    std::string text;
    bool fromLineStart = true;
    const bool read = ReadTail(fd, size, text, fromLineStart);
    const int readError = errno;
    close(fd);
    if (!read)
        return Fail("read", readError);

    const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n'));
    const off_t lineBytes = off_t(text.size() / std::max<std::size_t>(lines, 1)) + 1;
    // When the tail does not begin at the start of the file, the file is larger than Load reads
    // and is compacted whatever its line count.
    if (fromLineStart && lines <= compactAfterLines) {
        // Estimates the size at which the line limit is passed. For 1000 lines in 200000 bytes
        // lineBytes is 201, so the next count comes at 200000 + 201 * 501 = 300701 bytes. The
        // subtraction cannot wrap, as lines is at most compactAfterLines here.
        m_nextCompactCheck = size + lineBytes * off_t(compactAfterLines + 1 - lines);
        return true;
    }

    const std::vector<Entry> entries = DecodeEntries(text, fromLineStart, maxEntries);
    std::string kept;
    for (const Entry& entry : entries)
        kept += EncodeEntry(entry);
    if (!Replace(kept))
        return false;
    const bool seenAll = m_seenSize == size;
    if (seenAll)
        Remember(off_t(kept.size()));
    m_nextCompactCheck = off_t(kept.size()) + lineBytes * off_t(compactAfterLines + 1 - entries.size());
    return true;
}

bool HistoryFile::Replace(const std::string& kept)
{
    // The temporary file is made beside the real one because rename works only within one file
    // system.
    std::string temporary = m_path + ".XXXXXX";
    const int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return Fail("write", errno);
    // The content is synced before the rename; otherwise a crash could leave the path naming a
    // file whose data never reached the disk.
    const bool written = fchmod(out, 0600) == 0 && WriteWhole(out, kept) && fsync(out) == 0;
    const int writeError = errno;
    if (close(out) != 0 || !written || rename(temporary.c_str(), m_path.c_str()) != 0) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        return Fail("write", error);
    }
    // Syncing the folder makes the rename itself durable. A failure is ignored, since the new file
    // is already in place.
    const int folder = open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    // m_dataFd still refers to the replaced file; OpenData sees the different inode and opens the
    // new one.
    return OpenData();
}

bool HistoryFile::Remove(const Entry& removed)
{
    return Locked([this, &removed] {
        struct stat now {};
        if (fstat(m_dataFd, &now) != 0)
            return Fail("read", errno);
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Fail("read", errno);
        std::string text;
        bool fromLineStart = true;
        const bool read = ReadTail(fd, now.st_size, text, fromLineStart);
        const int readError = errno;
        close(fd);
        if (!read)
            return Fail("read", readError);
        std::vector<Entry> entries = DecodeEntries(text, fromLineStart, maxEntries);
        // The newest record of that entry; what other programs kept since
        // stays.
        const auto same = [&removed](const Entry& entry) {
            return entry.time == removed.time && entry.type == removed.type && entry.line == removed.line;
        };
        const auto found = std::find_if(entries.rbegin(), entries.rend(), same);
        if (found == entries.rend())
            return true;
        // base() of a reverse iterator is one past the element it refers to. With the match at
        // index 3, found.base() is at 4 and next(found).base() at 3, the element to erase.
        entries.erase(std::next(found).base());
        std::string kept;
        for (const Entry& entry : entries)
            kept += EncodeEntry(entry);
        if (!Replace(kept))
            return false;
        Remember(off_t(kept.size()));
        // The old estimate no longer fits the rewritten file; 0 makes the next append count the
        // lines again.
        m_nextCompactCheck = 0;
        return true;
    });
}

bool HistoryFile::Clear()
{
    return Locked([this] {
        // Truncating keeps the inode, so descriptors other programs hold stay valid, and O_APPEND
        // puts their next record at the new end.
        if (ftruncate(m_dataFd, 0) != 0)
            return Fail("clear", errno);
        Remember(0);
        m_nextCompactCheck = 0;
        return true;
    });
}

// --- RecallCursor ----------------------------------------------------------

std::optional<RecallCursor::Line> RecallCursor::Older(const std::string& draft, PrimitiveType draftType)
{
    if (m_position >= m_entries.size())
        return std::nullopt;
    // Only the step away from the draft stores it; later steps would overwrite it with a recalled
    // line.
    if (m_position == 0)
        m_draft = {draft, draftType};
    ++m_position;
    // Positions count from the newest: with 5 entries, position 1 is index 4 and position 5 is
    // index 0. Adding or removing entries shifts this, which is why History resets the cursor
    // then.
    const Entry& entry = m_entries[m_entries.size() - m_position];
    return Line{entry.line, entry.type};
}

std::optional<RecallCursor::Line> RecallCursor::Newer()
{
    if (m_position == 0)
        return std::nullopt;
    if (--m_position == 0)
        return m_draft;
    const Entry& entry = m_entries[m_entries.size() - m_position];
    return Line{entry.line, entry.type};
}

std::optional<RecallCursor::Line> RecallCursor::Back()
{
    if (m_position == 0)
        return std::nullopt;
    m_position = 0;
    return m_draft;
}

// --- History ---------------------------------------------------------------

History::History(HistoryFile file, Reading reading) : m_file(std::move(file))
{
    if (reading == Reading::AtOnce)
        TakeRead();
}

void History::ReadInBackground()
{
    // A valid future means a read is running or its result is still to be collected; another would
    // use m_file from two threads.
    if (m_read || m_reading.valid())
        return;
    try {
        m_reading = std::async(std::launch::async, [this] { return m_file.Load(); });
    } catch (const std::system_error&) {
        // No thread to be had: it is read when needed.
    }
}

void History::TakeRead() const
{
    if (m_read)
        return;
    m_read = true;
    std::vector<Entry> read = m_reading.valid() ? m_reading.get() : m_file.Load();
    for (Entry& entry : read)
        m_entries.push_back(std::move(entry));
}

bool History::Keep(const std::string& line, PrimitiveType type, const Evaluation& evaluation)
{
    if (evaluation.status != SolveStatus::Success || line.empty())
        return false;
    return Keep(Entry{line, type, evaluation.texts, std::int64_t(std::time(nullptr))});
}

bool History::Keep(Entry entry)
{
    TakeRead();
    // Only the newest entry is compared: entering A, B, A keeps three entries, A, A keeps one.
    if (!m_entries.empty() && m_entries.back().line == entry.line && m_entries.back().type == entry.type)
        return false;
    m_recall.Reset();
    // With saving off, Append is not called. An entry missing from the file has to be in
    // m_unsaved, because Refresh builds the list anew from the file and would lose it.
    if (!(m_saving && m_file.Append(entry))) {
        m_unsaved.push_back(entry);
        if (m_unsaved.size() > maxEntries)
            m_unsaved.erase(m_unsaved.begin());
    }
    m_entries.push_back(std::move(entry));
    Trim();
    return true;
}

void History::Trim()
{
    while (m_entries.size() > maxEntries)
        m_entries.pop_front();
}

bool History::Refresh()
{
    TakeRead();
    if (!m_file.ChangedOnDisk())
        return false;
    std::vector<Entry> loaded = m_file.Load();
    // Load returns an empty list after a failure, and taking that over would wipe the entries in
    // memory.
    if (!m_file.Usable())
        return false; // memory keeps what it has
    // What only memory holds goes among the file's entries by time.
    loaded.insert(loaded.end(), m_unsaved.begin(), m_unsaved.end());
    // Times are whole seconds, so entries can tie; the stable sort leaves those in file order,
    // followed by the unsaved ones.
    std::stable_sort(
        loaded.begin(), loaded.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    m_entries.assign(std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
    Trim();
    m_recall.Reset();
    return true;
}

void History::Remove(std::size_t index)
{
    TakeRead();
    if (index >= m_entries.size())
        return;
    const Entry removed = m_entries[index];
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
    const auto same = [&removed](const Entry& entry) {
        return entry.time == removed.time && entry.type == removed.type && entry.line == removed.line;
    };
    // An entry left in m_unsaved would come back at the next Refresh.
    const auto unsaved = std::find_if(m_unsaved.rbegin(), m_unsaved.rend(), same);
    if (unsaved != m_unsaved.rend())
        m_unsaved.erase(std::next(unsaved).base());
    m_recall.Reset();
    m_file.Remove(removed);
}

void History::Clear()
{
    TakeRead();
    m_entries.clear();
    m_unsaved.clear();
    m_recall.Reset();
    // Memory is emptied first, so the list is clear even if the file cannot be truncated.
    m_file.Clear();
}

} // namespace tallyvox::history

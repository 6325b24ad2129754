#include "History.h"

#include "CharacterCount.h"
#include "WriteAll.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <dirent.h>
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

// Opens `path` only when it is a regular file: a symbolic link is not
// followed (O_NOFOLLOW), and a named pipe, socket or device neither blocks
// the open (O_NONBLOCK, cleared again afterwards) nor is used. -1 with errno
// set on a failure; -1 with `notRegular` set when the path is something else.
int OpenRegular(const std::string& path, int flags, bool& notRegular, struct stat* opened = nullptr)
{
    notRegular = false;
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        // ELOOP: a link; ENXIO: a socket, or a pipe without a reader; EISDIR: a folder.
        if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            notRegular = true;
        errno = error;
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        notRegular = true;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (opened)
        *opened = info;
    return fd;
}

// What the thing at `path` is, for the notice: "a symbolic link", ...
std::string KindOf(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return "not a regular file";
    if (S_ISLNK(info.st_mode))
        return "a symbolic link";
    if (S_ISFIFO(info.st_mode))
        return "a named pipe";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "a device";
}

// Takes the group's and others' permissions off what `fd` is (a file of 0644
// becomes 0600, a folder of 0755 becomes 0700), when this user owns it. A
// failure is no reason to stop keeping history: it is left as it is.
void MakePrivate(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0 && info.st_uid == geteuid())
        fchmod(fd, info.st_mode & 0700);
}

// The lines of the file at `fd` up to `size`, newest first, read backward in
// pieces of readChunkBytes: memory stays bounded whatever the file holds.
// Calls visit(line, overLong) for each line that ends in a newline (the text
// without it); the bytes after the last newline (a torn write) are no line.
// A line longer than maxRecordBytes is never held: it is passed empty with
// `overLong` set. `visit` returns false to stop. False on a read error.
template <typename Visit>
bool ForEachLineBackward(int fd, off_t size, Visit&& visit)
{
    std::string chunk(std::min(std::size_t(std::max<off_t>(size, 0)), readChunkBytes), '\0');
    std::string carry;            // the end of the current line, read in a later piece
    std::size_t carryLength = 0;  // how long that end is, also when not held
    bool inTornPart = true;       // not past the last newline yet
    std::string joined;
    const auto emit = [&](std::string_view start) {
        const std::size_t length = carryLength + start.size();
        if (length > maxRecordBytes)
            return visit(std::string_view(), true);
        if (carryLength == 0)
            return visit(start, false);
        joined.assign(start);
        joined += carry;
        return visit(std::string_view(joined), false);
    };
    off_t end = size;
    while (end > 0) {
        const off_t begin = end > off_t(readChunkBytes) ? end - off_t(readChunkBytes) : 0;
        std::size_t got = 0;
        if (!ReadAt(fd, chunk.data(), std::size_t(end - begin), begin, got))
            return false;
        if (got != std::size_t(end - begin))
            return true; // emptied meanwhile: what was found stands
        std::size_t stop = got;
        for (;;) {
            const void* found = stop == 0 ? nullptr : memrchr(chunk.data(), '\n', stop);
            if (!found) {
                // All of the rest belongs to the line: hold it while it may be a record.
                if (!inTornPart) {
                    if (carryLength + stop <= maxRecordBytes)
                        carry.insert(0, chunk.data(), stop);
                    else
                        carry.clear();
                    carryLength += stop;
                }
                break;
            }
            const std::size_t newline = std::size_t(static_cast<const char*>(found) - chunk.data());
            const std::string_view start(chunk.data() + newline + 1, stop - newline - 1);
            if (inTornPart)
                inTornPart = false;
            else if (!emit(start))
                return true;
            carry.clear();
            carryLength = 0;
            stop = newline;
        }
        end = begin;
    }
    if (!inTornPart)
        emit(std::string_view()); // the first line of the file
    return true;
}

// The newest `limit` valid entries among the lines of the file, oldest first.
bool ReadNewest(int fd, off_t size, std::size_t limit, std::vector<Entry>& entries)
{
    entries.clear();
    const bool read = limit == 0 || ForEachLineBackward(fd, size, [&](std::string_view line, bool overLong) {
        if (!overLong)
            if (auto entry = DecodeEntry(line))
                entries.push_back(std::move(*entry));
        return entries.size() < limit;
    });
    std::reverse(entries.begin(), entries.end());
    return read;
}

// The name a rewrite gives its temporary file beside `name`: mkostemp(3)
// puts six letters or digits in place of the X's.
std::string TemporaryName(const std::string& name)
{
    return name + ".rewrite-XXXXXX";
}

// Whether `found`, a name in the file's folder, is what a rewrite killed
// before its rename left behind: "<name>.rewrite-" and six letters or digits.
// Earlier versions named their temporaries "<name>." and six letters or
// digits; of those only names that a person would not give are taken (with a
// digit, or with capitals and small letters mixed other than at the start,
// as mkostemp's random letters nearly always are), so that a copy someone
// kept as "history.jsonl.backup" or ".BEFORE" stays.
bool IsLeftover(std::string_view found, const std::string& name)
{
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const auto randomPart = [&alnum](std::string_view part) {
        return part.size() == 6 && std::all_of(part.begin(), part.end(), alnum);
    };
    const std::string rewrite = TemporaryName(name).substr(0, name.size() + 9); // "<name>.rewrite-"
    if (found.substr(0, rewrite.size()) == rewrite)
        return randomPart(found.substr(rewrite.size()));
    if (found.size() != name.size() + 7 || found.substr(0, name.size()) != name || found[name.size()] != '.')
        return false;
    const std::string_view part = found.substr(name.size() + 1);
    if (!randomPart(part))
        return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
    const bool digit = std::any_of(part.begin(), part.end(), isDigit);
    const bool capitalLater = std::any_of(part.begin() + 1, part.end(), isCapital);
    const bool smallLater = std::any_of(part.begin() + 1, part.end(), [&](char c) { return !isCapital(c); });
    return digit || (capitalLater && smallLater);
}

// Removes what a compaction killed before its rename left behind (see
// IsLeftover): regular files only. Called under the lock, when no compaction
// runs.
void RemoveLeftovers(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* const folder = opendir(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash).c_str());
    if (!folder)
        return;
    while (const dirent* item = readdir(folder)) {
        struct stat info {};
        if (IsLeftover(item->d_name, name) && fstatat(dirfd(folder), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            unlinkat(dirfd(folder), item->d_name, 0);
    }
    closedir(folder);
}

} // namespace

std::string EncodeEntry(const Entry& entry)
{
    nlohmann::ordered_json object;
    object[timeKey] = entry.time;
    object[typeKey] = PrimitiveTypeName(entry.type);
    object[lineKey] = entry.line;
    for (const ViewInfo& view : views)
        if (view.keptInHistory)
            object[view.jsonKey] = entry.texts[view.index];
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
        if (m_depth == 1) {
            if (m_member == lineKey) {
                entry.line = std::move(value);
                hasLine = true;
            } else if (m_member == typeKey) {
                typeName = std::move(value);
                hasType = true;
            } else {
                for (std::size_t i = 0; i < views.size(); ++i)
                    if (views[i].keptInHistory && m_member == views[i].jsonKey) {
                        entry.texts[views[i].index] = std::move(value);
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
    if (record.size() > maxRecordBytes || record.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A record is an object: most garbage is refused here before the parser
    // is set up (a file of garbage has lines by the hundred thousand).
    const std::size_t first = record.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || record[first] != '{')
        return std::nullopt;
    // The parser refuses bad JSON and invalid UTF-8 inside strings.
    RecordReader reader;
    if (!nlohmann::json::sax_parse(record.begin(), record.end(), &reader) || !reader.isObject)
        return std::nullopt;
    constexpr unsigned allTexts = [] {
        unsigned kept = 0;
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i].keptInHistory)
                kept |= 1u << i;
        return kept;
    }();
    if (!reader.hasTime || !reader.hasType || !reader.hasLine || reader.texts != allTexts)
        return std::nullopt;
    const auto type = PrimitiveTypeFromName(reader.typeName);
    const std::string& line = reader.entry.line;
    if (!type || line.empty() || line.find('\0') != std::string::npos || TooLongToEvaluate(CountCharacters(line)))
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

std::string HistoryFile::ShownPath(const std::string& path)
{
    const char* const home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return path;
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.size() > 1 && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
        && path[folder.size()] == '/')
        return "~" + path.substr(folder.size());
    return path;
}

bool HistoryFile::Fail(const char* what, int error)
{
    return FailWith("cannot " + std::string(what) + " " + m_path + ": " + std::strerror(error));
}

bool HistoryFile::FailNotRegular(const std::string& path)
{
    return FailWith("cannot use " + path + ": it is " + KindOf(path) + ", not a regular file");
}

bool HistoryFile::FailWith(const std::string& reason)
{
    if (!m_failed) {
        m_failed = true;
        m_notice = "History is kept for this session only: " + reason + ".";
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

void HistoryFile::Remember(const struct stat& info, off_t size)
{
    m_seenDevice = info.st_dev;
    m_seenInode = info.st_ino;
    m_seenSize = size;
    m_seenModified = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

void HistoryFile::Remember(off_t size)
{
    struct stat info {};
    if (m_dataFd >= 0 && fstat(m_dataFd, &info) == 0)
        Remember(info, size);
}

std::optional<std::vector<Entry>> HistoryFile::ReadTail(int fd, off_t size)
{
    std::vector<Entry> entries;
    if (!ReadNewest(fd, size, maxEntries, entries)) {
        Fail("read", errno);
        return std::nullopt;
    }
    return entries;
}

bool HistoryFile::ChangedOnDisk() const
{
    if (!Usable())
        return false;
    struct stat info {};
    if (lstat(m_path.c_str(), &info) != 0)
        return m_seenSize != -1;
    return info.st_dev != m_seenDevice || info.st_ino != m_seenInode || info.st_size != m_seenSize
        || std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec != m_seenModified;
}

std::vector<Entry> HistoryFile::Load()
{
    if (!Usable())
        return {};
    bool notRegular = false;
    struct stat info {};
    const int fd = OpenRegular(m_path, O_RDONLY, notRegular, &info);
    if (fd < 0) {
        if (notRegular) {
            FailNotRegular(m_path);
            return {};
        }
        if (errno == ENOENT) {
            m_seenSize = -1;
            return {};
        }
        Fail("read", errno);
        return {};
    }
    std::optional<std::vector<Entry>> entries = ReadTail(fd, info.st_size);
    close(fd);
    if (!entries)
        return {};
    Remember(info, info.st_size);
    return std::move(*entries);
}

bool HistoryFile::Prepare()
{
    if (m_lockFd >= 0)
        return true;
    const std::string folder = FolderOf(m_path);
    if (const int error = MakeFolders(folder))
        return Fail("create the folder of", error);
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        MakePrivate(folderFd);
        close(folderFd);
    }
    const std::string lockPath = m_path + ".lock";
    bool notRegular = false;
    m_lockFd = OpenRegular(lockPath, O_RDWR | O_CREAT, notRegular);
    if (m_lockFd < 0)
        return notRegular ? FailNotRegular(lockPath) : Fail("write", errno);
    MakePrivate(m_lockFd);
    return true;
}

bool HistoryFile::OpenData()
{
    if (m_dataFd >= 0) {
        // Another program may have compacted the file: append to the new one.
        struct stat held {};
        struct stat named {};
        if (fstat(m_dataFd, &held) == 0 && lstat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return true;
        close(m_dataFd);
        m_dataFd = -1;
    }
    // Read and written through the same descriptor: what a compaction reads
    // is the file it appends to.
    bool notRegular = false;
    m_dataFd = OpenRegular(m_path, O_RDWR | O_APPEND | O_CREAT, notRegular);
    if (m_dataFd < 0)
        return notRegular ? FailNotRegular(m_path) : Fail("write", errno);
    MakePrivate(m_dataFd);
    return true;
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
    // A file that does not end in a newline ends in a torn line (a crash
    // in the middle of a write): the record starts on a line of its own, in
    // the same single write, and only the torn part is lost.
    std::string record;
    char last = '\n';
    std::size_t got = 0;
    if (before.st_size > 0 && !ReadAt(m_dataFd, &last, 1, before.st_size - 1, got))
        return Fail("read", errno);
    if (got == 1 && last != '\n')
        record = "\n";
    record += EncodeEntry(entry);
    if (!WriteAll(m_dataFd, record)) {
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
    if (seenAll)
        Remember(size);
    if (size >= m_nextCompactCheck)
        Compact(size); // a failure turns the file off; the entry itself is in it
    return true;
}

bool HistoryFile::Compact(off_t size)
{
    // Counts the lines back from the end, and stops as soon as it is clear
    // that the file is rewritten: too many lines, or one too long to be a
    // record (damage of any size, which a rewrite drops).
    std::size_t lines = 0;
    off_t lineBytes = 0;
    bool overLong = false;
    if (!ForEachLineBackward(m_dataFd, size, [&](std::string_view line, bool tooLong) {
            ++lines;
            lineBytes += off_t(line.size()) + 1;
            overLong = tooLong;
            return !tooLong && lines <= compactAfterLines;
        }))
        return Fail("read", errno);
    const off_t averageLine = lineBytes / off_t(std::max<std::size_t>(lines, 1)) + 1;
    if (!overLong && lines <= compactAfterLines) {
        m_nextCompactCheck = size + averageLine * off_t(compactAfterLines + 1 - lines);
        return true;
    }

    // The newest maxEntries valid entries of the whole file, however much
    // damage lies between them.
    const std::optional<std::vector<Entry>> entries = ReadTail(m_dataFd, size);
    const std::optional<off_t> kept = entries ? Replace(*entries) : std::nullopt;
    if (!kept)
        return false;
    const bool seenAll = m_seenSize == size;
    if (seenAll)
        Remember(*kept);
    const off_t keptLine = *kept / off_t(std::max<std::size_t>(entries->size(), 1)) + 1;
    m_nextCompactCheck = *kept + keptLine * off_t(compactAfterLines + 1 - entries->size());
    return true;
}

std::optional<off_t> HistoryFile::Replace(const std::vector<Entry>& entries)
{
    std::string kept;
    for (const Entry& entry : entries)
        kept += EncodeEntry(entry);
    // Under the lock no other compaction runs: a temporary there now is
    // what one killed before its rename left.
    RemoveLeftovers(m_path);
    std::string temporary = TemporaryName(m_path);
    const int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        Fail("write", errno);
        return std::nullopt;
    }
    const bool written = fchmod(out, 0600) == 0 && WriteAll(out, kept) && fsync(out) == 0;
    const int writeError = errno;
    if (close(out) != 0 || !written || rename(temporary.c_str(), m_path.c_str()) != 0) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        Fail("write", error);
        return std::nullopt;
    }
    const int folder = open(FolderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    if (!OpenData())
        return std::nullopt;
    return off_t(kept.size());
}

bool HistoryFile::Remove(const Entry& removed)
{
    return Locked([this, &removed] {
        struct stat now {};
        if (fstat(m_dataFd, &now) != 0)
            return Fail("read", errno);
        std::optional<std::vector<Entry>> read = ReadTail(m_dataFd, now.st_size);
        if (!read)
            return false;
        std::vector<Entry>& entries = *read;
        // The newest record of that entry; what other programs kept since
        // stays.
        const auto same = [&removed](const Entry& entry) {
            return entry.time == removed.time && entry.type == removed.type && entry.line == removed.line;
        };
        const auto found = std::find_if(entries.rbegin(), entries.rend(), same);
        if (found == entries.rend())
            return true;
        entries.erase(std::next(found).base());
        const std::optional<off_t> kept = Replace(entries);
        if (!kept)
            return false;
        Remember(*kept);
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

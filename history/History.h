// The history of kept lines, shared by the window and the terminal mode of
// tallyvox-cli: the same file, the same format and the same rules.
//
// Two layers:
//   HistoryFile  the file $XDG_STATE_HOME/tallyvox/history.jsonl, one JSON
//                object per line; appends, reads, compacts and clears it
//                safely while several programs use it at once.
//   History      the model a front end holds: the entries of this session
//                and of earlier ones, the rules of what is kept, the recall
//                cursor of Up and Down, and the one notice to show when the
//                file cannot be used.
//
// How a front end uses it (the window and the terminal alike):
//   History history(HistoryFile(HistoryFile::DefaultPath()));  // reads the file
//                                                    // (or Reading::Later)
//   history.SetSaving(keepHistorySetting);           // Edit → Keep History
//   // Enter, or a copied result:
//   history.Keep(line, type, evaluation);            // false: not kept
//   if (auto notice = history.TakeNotice()) show it once;
//   // Up / Down / Escape in the line's field:
//   if (auto e = history.Recall().Older(field, type)) { field = e->line; type = e->type; }
//   if (auto e = history.Recall().Newer()) { ... }   // past the newest: the draft
//   if (auto e = history.Recall().Back()) { ... }    // Escape: the draft
//   history.Recall().Reset();                        // after the user edits the line
//   // Edit → Clear History, once the user agreed:
//   history.Clear();
//
// Nothing here throws on a damaged file or a failed write: damaged lines are
// skipped, and a failure turns the file off for the session while memory
// keeps everything.
#ifndef TALLYVOX_HISTORY_HISTORY_H
#define TALLYVOX_HISTORY_HISTORY_H

#include "Evaluation.h"
#include "PrimitiveTypes.h"
#include "Views.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace tallyvox::history {

// The newest entries the history keeps, in memory and in the file.
constexpr std::size_t maxEntries = 1000;
// The file is rewritten to the newest maxEntries valid entries once it has
// more lines than this, or a line longer than maxRecordBytes.
constexpr std::size_t compactAfterLines = 1500;
// A line of the file longer than this is damaged: it is skipped without ever
// being held whole, and reading goes on before it. (The longest record, an
// f64 line of maxEquationLength vertical tabs, six bytes each in JSON, with
// the longest texts, takes about 3.4 KB.)
constexpr std::size_t maxRecordBytes = 16 * 1024;
// The file is read backward from its end in pieces of this size, until the
// newest maxEntries valid entries are found or its start is reached: however
// long the file or its damaged lines, reading holds at most one piece, one
// line of maxRecordBytes and the entries found.
constexpr std::size_t readChunkBytes = 64 * 1024;

struct Entry {
    std::string line;   // the line as typed
    PrimitiveType type; // the type it was evaluated in
    ResultTexts texts;  // its five results
    std::int64_t time;  // when it was kept, seconds since 1970-01-01 UTC
};

// One line of the file, newline included:
// {"time":1797368154,"type":"i32","line":"0x7f+1","hex":…,"int":…,"float":…,"uint":…,"binary":…}
// The type is the short name of the type table; the texts are keyed by the
// views' JSON keys.
std::string EncodeEntry(const Entry& entry);
// The entry of one line of the file (without its newline), or nothing for a
// line that is not a whole, valid entry: bad JSON, NUL or invalid UTF-8, a
// missing or unknown type, a missing text, a line longer than maxRecordBytes
// or a kept line longer than maxEquationLength characters.
std::optional<Entry> DecodeEntry(std::string_view record);
// The valid entries in `text`, a piece of the file, oldest first; at most
// the newest `limit`. `fromLineStart` false: `text` may begin in the middle
// of a line, so its first line is skipped. A last line without its newline
// (an append in progress or a torn write) is skipped.
std::vector<Entry> DecodeEntries(std::string_view text, bool fromLineStart, std::size_t limit);

// The history file of several programs at once.
//
// Every write happens under an exclusive flock(2) on "<file>.lock" beside it,
// a file that is never replaced: an append is one write(2) to the file opened
// with O_APPEND (a short or failed write is cut back off, so the file never
// keeps a torn line of ours); a compaction writes the newest entries to a
// temporary file "<file>.rewrite-XXXXXX" (mkostemp) in the same folder, fsyncs it and
// renames it over the file; Clear truncates. Reading takes no lock: a rename
// is atomic, and a line still being appended has no newline yet and is skipped.
//
// The rules for a file that has seen crashes and damage:
// - Torn line: a file that does not end in a newline ends in the torn part of
//   a write that never finished. An append then starts its record with a
//   newline (in the same single write), so the torn part becomes a damaged
//   line of its own and nothing kept after it joins it.
// - Damaged lines (not a valid entry, of any length, over maxRecordBytes
//   included) are skipped; they never end the reading. Loading and compaction
//   follow one rule: the newest maxEntries valid entries of the whole file,
//   read backward in bounded pieces (readChunkBytes).
// - Leftovers: under the lock no compaction runs, so a compaction first
//   removes every regular file named "<file>.rewrite-" plus six letters or
//   digits in the folder: what a compaction killed before its rename left
//   behind. Earlier versions named them "<file>." plus six letters or digits;
//   of those only names with a digit or with mixed capitals are taken, so that
//   a copy named with a word ("<file>.backup") stays.
// - Only a regular file is used, for the file and for its lock alike: a
//   symbolic link is not followed (O_NOFOLLOW) and a named pipe, socket,
//   device or folder is refused without blocking (O_NONBLOCK); either is a
//   failure with the notice, for reading and writing.
// - Modes: opened for writing, the file and its lock lose the group's and
//   others' permissions (0644 becomes 0600), and so does the folder (0755
//   becomes 0700), when this user owns them; new ones are made 0600 and 0700.
//
// The first failure (a folder or file that cannot be created, opened or
// written: read-only, no space, a file-size limit, not a regular file) turns
// the file off for the rest of the session and leaves one notice; SIGXFSZ is
// ignored so that a file-size limit is a failed write, not the end of the
// program.
class HistoryFile {
public:
    // `path` empty: no file at all (history lives in memory only, silently).
    explicit HistoryFile(std::string path);
    HistoryFile(HistoryFile&& other) noexcept;
    HistoryFile& operator=(HistoryFile&&) = delete;
    HistoryFile(const HistoryFile&) = delete;
    ~HistoryFile();

    // $XDG_STATE_HOME/tallyvox/history.jsonl, or ~/.local/state/… when
    // XDG_STATE_HOME is unset, empty or not absolute; empty when neither it
    // nor HOME (or the password database) gives an absolute folder.
    static std::string DefaultPath();
    // `path` as a help text shows it to its user: the home folder ($HOME)
    // at its start as "~" ("~/.local/state/tallyvox/history.jsonl").
    static std::string ShownPath(const std::string& path);

    const std::string& Path() const { return m_path; }
    // False once a failure has turned the file off (or without a path).
    bool Usable() const { return !m_path.empty() && !m_failed; }

    // The newest maxEntries valid entries of the whole file, oldest first,
    // read backward from its end. A file that does not exist yet is empty;
    // one that cannot be read, or is not a regular file, is a failure.
    std::vector<Entry> Load();
    // True when the file may have changed since the last Load, Append or
    // Clear of this object (another program wrote to it).
    bool ChangedOnDisk() const;
    // Appends one entry; compacts the file when it has grown past
    // compactAfterLines lines. False when the entry is not in the file.
    bool Append(const Entry& entry);
    // Empties the file; false when it could not be emptied.
    bool Clear();
    // Rewrites the file without the newest record of `entry` (same time,
    // type and line); what other programs appended stays. False when the
    // file could not be rewritten.
    bool Remove(const Entry& entry);

    // The notice of the first failure, once: later calls return nothing.
    std::optional<std::string> TakeNotice();

private:
    bool Fail(const char* what, int error);
    bool FailNotRegular(const std::string& path);
    bool FailWith(const std::string& reason);
    bool Prepare();    // creates the folder, opens the lock
    bool OpenData();   // (re)opens the data file if it was replaced
    // Runs `write` under the exclusive lock with the data file open.
    template <typename Write>
    bool Locked(Write&& write);
    bool AppendLocked(const Entry& entry);
    // Rewrites the file to its newest valid entries when it needs it.
    bool Compact(off_t size);
    // The newest maxEntries valid entries of the file at `fd` up to `size`
    // (read from its end), oldest first; nothing after a read error, which
    // turns the file off.
    std::optional<std::vector<Entry>> ReadTail(int fd, off_t size);
    // Puts `entries` in place of the file: a temporary file, fsync, rename.
    // The size of the new file, or nothing when it could not be written.
    std::optional<off_t> Replace(const std::vector<Entry>& entries);
    // What the file is now, as this object saw it: `info` of the file and
    // the size it has read or written up to.
    void Remember(const struct stat& info, off_t size);
    void Remember(off_t size); // of the open data file

    std::string m_path;
    int m_lockFd = -1;
    int m_dataFd = -1;
    bool m_failed = false;
    bool m_noticeTaken = false;
    std::string m_notice;
    off_t m_nextCompactCheck = 0; // size from which an append counts the lines again
    // What this object last saw of the file, for ChangedOnDisk.
    dev_t m_seenDevice = 0;
    ino_t m_seenInode = 0;
    off_t m_seenSize = -1;
    std::int64_t m_seenModified = 0;
};

// Where Up and Down are in the history: at the draft (the line being typed,
// not in the history) or on one entry. Newest first: Older steps back in time.
class RecallCursor {
public:
    struct Line {
        std::string line;
        PrimitiveType type;
    };

    explicit RecallCursor(const std::deque<Entry>& entries) : m_entries(entries) {}

    // Up: the next older entry. The first step from the draft keeps
    // `draft` and `draftType` to come back to. Nothing when there is no older
    // entry (the front end leaves the field as it is).
    std::optional<Line> Older(const std::string& draft, PrimitiveType draftType);
    // Down: the next newer entry, or the draft when stepping past the newest.
    // Nothing when already at the draft.
    std::optional<Line> Newer();
    // Escape: the draft, when an entry is shown; nothing at the draft.
    std::optional<Line> Back();
    // Back at the draft without changing the field: after the user edits a
    // recalled line (it becomes the draft) or keeps a line.
    void Reset() { m_position = 0; }
    // 0 at the draft; n on the n-th newest entry.
    std::size_t Position() const { return m_position; }

private:
    friend class History;
    const std::deque<Entry>& m_entries;
    std::size_t m_position = 0;
    Line m_draft{{}, defaultPrimitiveType};
};

class History {
public:
    enum class Reading {
        AtOnce,
        // When the entries or the file are first needed, or in the background
        // from ReadInBackground() on: a window reads a long history once it
        // has been drawn.
        Later,
    };

    explicit History(HistoryFile file, Reading reading = Reading::AtOnce);

    // Starts reading the file in a thread of its own, if it has not been
    // read. The first call that needs the entries or the file waits for it;
    // until then nothing else touches them.
    void ReadInBackground();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Keep History: when off, kept lines stay in memory only and nothing is
    // written; what the file already holds stays until Clear.
    void SetSaving(bool saving) { m_saving = saving; }
    bool Saving() const { return m_saving; }

    // Keeps a line the user entered, with the evaluation the front end
    // already has. Not kept: a line that did not evaluate, and a line equal
    // to the newest entry with the same type. True when kept.
    bool Keep(const std::string& line, PrimitiveType type, const Evaluation& evaluation);
    // The same for an entry built elsewhere (its time included).
    bool Keep(Entry entry);

    // Oldest first; at most maxEntries.
    const std::deque<Entry>& Entries() const
    {
        TakeRead();
        return m_entries;
    }

    // Takes in what other programs kept since the file was last read (the
    // window and the terminal share it). Cheap when nothing changed: call it
    // before the first step of a recall. The recall cursor goes back to the
    // draft when the entries change. True when they changed.
    bool Refresh();

    // Empties the list and the file (even while Keep History is off).
    void Clear();
    // Deletes the entry at `index` (oldest first) from the list and the file.
    void Remove(std::size_t index);

    RecallCursor& Recall()
    {
        TakeRead();
        return m_recall;
    }

    // The one notice for the user when the file cannot be used ("history is
    // kept for this session only"), once.
    std::optional<std::string> TakeNotice()
    {
        TakeRead();
        return m_file.TakeNotice();
    }

    const HistoryFile& File() const
    {
        TakeRead();
        return m_file;
    }

private:
    void Trim();
    // Reads the file if it has not been read, or waits for the reading in
    // the background and takes its entries in.
    void TakeRead() const;

    // The file is read on first need, also by a const call: what the
    // reading fills is mutable.
    mutable HistoryFile m_file;
    mutable std::deque<Entry> m_entries;
    // Entries of this session that are in memory only (kept while saving was
    // off or the file failed); a Refresh keeps them.
    std::vector<Entry> m_unsaved;
    bool m_saving = true;
    RecallCursor m_recall{m_entries};
    mutable bool m_read = false;
    // Last, so that it is destroyed first: its destructor waits for the
    // reading thread, which uses the members above.
    mutable std::future<std::vector<Entry>> m_reading;
};

} // namespace tallyvox::history

#endif

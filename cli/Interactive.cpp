#include "Interactive.h"

#include "Calculator.h"
#include "CharacterCount.h"
#include "History.h"
#include "NameList.h"
#include "Names.h"
#include "Visible.h"
#include "WriteAll.h"

#include <histedit.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <climits>
#include <cctype>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <utility>
#include <initializer_list>
#include <optional>
#include <iostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tallyvox::cli {

namespace {

constexpr const char* commandHelp = R"(Commands:
  :t T, :type T   switch to type T, one of
                  @TYPES@ (any case)
  :views LIST     show more views after the five, LIST a comma-separated
                  list of @VIEW_NAMES@;
                  :views alone tells which show
  :group          group the digits of the results (again: ungroup)
  :notes          hide the notes under the results, where C would not give
                  the answer (again: show them; they show at the start)
  :help           show this help
  :q, :quit       leave (as Ctrl+D on an empty line does)
Keys:
  Enter           print the results and keep the line in the history
  Up, Down        step through the history, newest first (also Ctrl+P,
                  Ctrl+N); each line comes back with its type. Down past
                  the newest: the line typed
  Alt+Up, Alt+Down  step to the previous or next type in the list above
  Ctrl+R          search the history backwards (the type stays)
  Left, Right, Home, End, Ctrl+A, Ctrl+E  move the cursor
  Backspace, Delete  delete the character before, under the cursor
  Ctrl+K, Ctrl+U, Ctrl+W  delete to the end, the line, the word before
  Tab             complete the name before the cursor (:help lists the
                  names); when several fit, they show under the line
  Ctrl+C          clear the line
  Ctrl+D          leave, on an empty line (exit status 0)
Other keys do nothing. A line holds at most @LIMIT@ characters: a key or a
paste that would make it longer is refused whole. Where the terminal marks
pastes (bracketed paste: xterm, GNOME Terminal, tmux and most others), a paste
is text and never keys: its control characters show as ^A or <U+009B>, its
line breaks and tabs become spaces, and nothing runs before Enter. With
TERM=dumb the terminal edits the line itself: type, Backspace, Ctrl+U and
Ctrl+W work, Enter answers, the commands work and Ctrl+D on an empty line
leaves; the arrows and the other keys above put their codes (^[[A) into the
line, Ctrl+C ends the session.
)";

// Asks the terminal on each call, so a new size counts from the next drawing on. The result is
// never 0, which Draw relies on when it divides by it.
unsigned TerminalWidth()
{
    winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// `text` cut into rows of at most `width` characters, each break at a space
// where there is one; continuation rows are indented by `indent`.
void Wrap(const std::string& text, unsigned width, std::size_t indent, std::vector<std::string>& rows)
{
    std::string_view rest = text;
    std::string row;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t room = first ? width : width - std::min<std::size_t>(indent, width / 2);
        row = first ? std::string() : std::string(width - room, ' ');
        if (CountCharacters(rest) <= room) {
            rows.push_back(row + std::string(rest));
            return;
        }
        // The longest prefix of `room` characters, then back to a space.
        const std::size_t bytes = BytesOfCharacters(rest, room);
        const std::size_t space = rest.substr(0, bytes + 1).rfind(' ');
        const std::size_t cut = space != std::string_view::npos && space > 0 ? space : bytes;
        rows.push_back(row + std::string(rest.substr(0, cut)));
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        first = false;
    }
}

// A note under the results, visible as a reason is: in the live rows one
// row, cut with an ellipsis where it is wider than the terminal, so that a
// line with notes takes one row more per note and no more; the scrollback
// gets it whole, wrapped.
void NoteRows(const Note& note, unsigned width, bool live, std::vector<std::string>& rows)
{
    const std::string text = texts::noteLabel + Visible(note.text);
    if (!live || width < 2 || CountCharacters(text) <= width) {
        Wrap(text, width, 2, rows);
        return;
    }
    rows.push_back(text.substr(0, BytesOfCharacters(text, width - 1)) + "\u2026");
}

// The columns the terminal gives the character `c` as libedit shows it: C0
// controls in caret notation, characters it cannot print as "\U+XXXX".
unsigned Columns(wchar_t c)
{
    if (c < 0x20 || c == 0x7f)
        return 2; // ^X
    if (!iswprint(wint_t(c)))
        return c > 0xffff ? 8 : 7;
    const int width = wcwidth(c);
    return width < 0 ? 0 : unsigned(width);
}

// Keys that arrive as escape sequences reach libedit as one code each, from
// the C1 range: the session's reader never hands libedit a C1 character of
// the input (those go into the line as their escape), so libedit needs no
// sequences of its own and sees no key the session does not offer.
enum : wchar_t {
    keyOlder = 0x80,
    keyNewer,
    keyPreviousType,
    keyNextType,
    keyLeft,
    keyRight,
    keyHome,
    keyEnd,
    keyDelete,
    keyRedisplay, // the line changed outside libedit (a paste) or a notice shows
};

// The escape sequences of the keys the session offers: the xterm ones and
// the ones other terminals send (Alt as an ESC prefix, SS3 cursor keys).
constexpr struct {
    std::string_view sequence;
    wchar_t key;
} sequences[] = {
    {"\033[A", keyOlder}, {"\033OA", keyOlder}, {"\033[B", keyNewer}, {"\033OB", keyNewer},
    {"\033[1;3A", keyPreviousType}, {"\033\033[A", keyPreviousType}, {"\033\033OA", keyPreviousType},
    {"\033[1;3B", keyNextType}, {"\033\033[B", keyNextType}, {"\033\033OB", keyNextType},
    {"\033[D", keyLeft}, {"\033OD", keyLeft}, {"\033[C", keyRight}, {"\033OC", keyRight},
    {"\033[H", keyHome}, {"\033OH", keyHome}, {"\033[1~", keyHome},
    {"\033[F", keyEnd}, {"\033OF", keyEnd}, {"\033[4~", keyEnd},
    {"\033[3~", keyDelete},
};

// The markers of a paste (bracketed paste), the sequences that turn it on
// and off, and the sequence that starts a paste.
constexpr std::string_view pasteOn = "\033[?2004h";
constexpr std::string_view pasteOff = "\033[?2004l";
constexpr std::string_view pasteStart = "\033[200~";
constexpr std::string_view pasteEnd = "\033[201~";

// How long the rest of an escape sequence or of a UTF-8 character may take
// after its first byte; an ESC alone (the Escape key) does nothing.
constexpr int sequenceWait = 50; // ms

// `text` in the locale's encoding (UTF-8), as libedit's narrow functions
// take it.
std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    char bytes[MB_LEN_MAX];
    std::mbstate_t state {};
    for (const wchar_t c : text) {
        const std::size_t length = std::wcrtomb(bytes, c, &state);
        if (length != std::size_t(-1))
            narrow.append(bytes, length);
    }
    return narrow;
}

class Session;
Session* session = nullptr;        // libedit's callbacks reach the session here
// The handler only sets this flag, because libedit's resize functions must not run inside a signal
// handler. ReadCharacter acts on it once its read is interrupted.
volatile sig_atomic_t resized = 0; // SIGWINCH came

// The terminal as the session found it, for a signal that ends the program.
termios originalMode {};
bool haveOriginalMode = false;

class Session {
public:
    Session(PrimitiveType type, bool live, bool saving, const ViewChoice& choice)
        : m_live(live), m_choice(choice), m_calculator(history::HistoryFile(history::HistoryFile::DefaultPath()))
    {
        m_calculator.SetType(type);
        m_calculator.History().SetSaving(saving);
        SetPrompt();
    }
    ~Session()
    {
        if (m_editLine)
            el_end(m_editLine);
        if (m_libeditHistory)
            history_end(m_libeditHistory);
        if (m_editOutput)
            std::fclose(m_editOutput);
    }

    int Run();

private:
    int RunPlain();
    bool SetUp();
    void SetPrompt() { m_prompt = std::string(PrimitiveTypeName(m_calculator.Type())) + "> "; }
    void SetType(PrimitiveType type)
    {
        m_calculator.SetType(type);
        SetPrompt();
    }
    // Handles a whole line; false to leave.
    bool Enter(const std::string& line);
    // The rows under the calculator's line (LiveView::Rows).
    std::vector<std::string> LiveRows(unsigned width, bool live) const;
    bool Command(const std::string& line);
    // Writes what libedit has written so far, then `text`, in one write.
    void Print(std::string_view text)
    {
        if (m_editOutput)
            std::fflush(m_editOutput);
        m_pending.append(text);
        WriteAll(STDOUT_FILENO, m_pending);
        m_pending.clear();
    }
    // libedit writes into m_pending, which goes out with the next redraw:
    // its echo of a key and the results under the line are one write.
    static ssize_t CollectOutput(void*, const char* data, std::size_t size)
    {
        session->m_pending.append(data, size);
        return ssize_t(size);
    }
    void ShowNotice();
    void FillLibeditHistory();
    std::string Line() const;
    // Tells the calculator the line libedit holds, unless it holds the
    // calculator's own line as it shows it.
    void TellLine();
    // Puts the calculator's line into libedit's.
    void ShowLine();
    void ReplaceLine(const std::string& text);
    // The rows of the cursor and of the line's end, counted from the
    // line's first row, when the terminal is `width` columns wide.
    std::pair<unsigned, unsigned> Rows(unsigned width) const;
    bool Searching() const;
    void Draw();
    void Resize();
    void Bind();
    // The next byte of input (endOfInput, failed or timedOut instead):
    // from what was read ahead, else read when it comes, waiting at most
    // `wait` ms (-1: as long as it takes). `draw`: redraw first when no
    // input is waiting.
    enum : int { endOfInput = -1, failed = -2, timedOut = -3 };
    int NextByte(bool draw, int wait);
    void Unread() { --m_inputAt; }
    // libedit's character reader: 1 and a key for libedit, 0 at the end of
    // the input, -1 when reading fails. The readers of a sequence and of a
    // paste return readOn when nothing of it goes to libedit.
    int ReadCharacter(wchar_t* character);
    enum : int { readOn = 2 };
    int ReadSequence(wchar_t* character);
    // What the sequence reader gives libedit when `next` is no byte (the end
    // of the input, a failure, a pause that ends the sequence); nothing for
    // a byte.
    static std::optional<int> SequenceStopped(int next)
    {
        if (next == endOfInput)
            return 0;
        if (next == failed)
            return -1;
        if (next == timedOut)
            return int(readOn);
        return std::nullopt;
    }
    int ReadPaste(wchar_t* character);
    // Puts `text` into the line (during a search: gives it to libedit as
    // keys), unless the line would grow beyond maxEquationLength: then
    // nothing of it goes in and the refusal shows under the line.
    bool Insert(std::wstring_view text, wchar_t* character);
    std::size_t LineLength() const
    {
        const LineInfoW* const info = el_wline(m_editLine);
        return std::size_t(info->lastchar - info->buffer);
    }
    unsigned char StepHistory(bool older);
    // Tab: the name before the cursor completed as far as the known
    // spellings that start with it agree; when several remain they show
    // under the line until the next key.
    unsigned char Complete();
    unsigned char StepType(int step);

    static char* Prompt(EditLine*) { return session->m_prompt.data(); }
    static int GetCharacter(EditLine*, wchar_t* character) { return session->ReadCharacter(character); }
    static unsigned char Older(EditLine*, int) { return session->StepHistory(true); }
    static unsigned char Newer(EditLine*, int) { return session->StepHistory(false); }
    static unsigned char PreviousType(EditLine*, int) { return session->StepType(-1); }
    static unsigned char NextType(EditLine*, int) { return session->StepType(1); }
    static unsigned char Redisplay(EditLine*, int) { return CC_REFRESH; }
    static unsigned char CompleteName(EditLine*, int) { return session->Complete(); }
    // Ctrl+D: the end on an empty line (without libedit's "^D"), else
    // the character under the cursor goes.
    static unsigned char DeleteOrLeave(EditLine* editLine, int)
    {
        const LineInfoW* const info = el_wline(editLine);
        if (info->buffer == info->lastchar)
            return CC_EOF;
        if (info->cursor == info->lastchar)
            return CC_ERROR;
        el_cursor(editLine, 1);
        el_deletestr(editLine, 1);
        return CC_REFRESH;
    }
    static unsigned char ClearLine(EditLine*, int)
    {
        session->TellLine();
        session->m_calculator.Clear();
        session->ShowLine();
        return CC_REDISPLAY;
    }

    bool m_live;
    ViewChoice m_choice;
    bool m_notes = true; // the notes show under the results (:notes)
    Calculator m_calculator;
    // How libedit shows the calculator's line (its control characters as
    // text, LineText); none when libedit's line is not known to be it.
    std::optional<std::wstring> m_shown;
    std::string m_prompt;
    EditLine* m_editLine = nullptr;
    ::History* m_libeditHistory = nullptr;
    FILE* m_editOutput = nullptr; // libedit's output stream, into m_pending
    std::string m_pending;        // libedit's output not yet written
    char m_input[4096];           // input read ahead
    std::size_t m_inputAt = 0, m_inputEnd = 0;
    std::wstring m_keys;          // keys for libedit, read but not yet handed on
    std::size_t m_keysAt = 0;
    std::size_t m_refused = 0;    // characters refused since the line last changed
    std::vector<std::string> m_candidates; // the names a Tab left to choose from, until the next key
    unsigned m_width = 80;        // the width of the last frame
};

std::string Session::Line() const
{
    // The length comes from lastchar, since that marks the end of the text. The copy is needed
    // because the buffer belongs to libedit and changes with further editing.
    const LineInfo* const info = el_line(m_editLine);
    return std::string(info->buffer, std::size_t(info->lastchar - info->buffer));
}

void Session::TellLine()
{
    const LineInfoW* const info = el_wline(m_editLine);
    const std::wstring_view line(info->buffer, std::size_t(info->lastchar - info->buffer));
    if (m_shown && *m_shown == line)
        return;
    m_shown = std::wstring(line);
    m_calculator.SetLine(Line(), std::size_t(info->cursor - info->buffer), Calculator::Edit::Typed);
}

void Session::ShowLine()
{
    ReplaceLine(m_calculator.Line());
    const LineInfoW* const info = el_wline(m_editLine);
    m_shown = std::wstring(info->buffer, std::size_t(info->lastchar - info->buffer));
}

void Session::ReplaceLine(const std::string& text)
{
    const LineInfoW* const info = el_wline(m_editLine);
    el_cursor(m_editLine, int(info->lastchar - info->cursor));
    el_deletestr(m_editLine, int(info->lastchar - info->buffer));
    // Shown as the line shows anything: a recalled entry moves nothing on
    // the screen.
    const std::wstring line = LineText(text);
    if (!line.empty())
        el_winsertstr(m_editLine, line.c_str());
    m_refused = 0;
}

void Session::FillLibeditHistory()
{
    HistEvent event;
    ::history(m_libeditHistory, &event, H_CLEAR);
    // As the line would hold them: a search that finds one puts it there.
    for (const history::Entry& entry : m_calculator.History().Entries())
        ::history(m_libeditHistory, &event, H_ENTER, Narrow(LineText(entry.line)).c_str());
}

unsigned char Session::StepHistory(bool older)
{
    TellLine();
    const Calculator::Changes changes = older ? m_calculator.RecallOlder() : m_calculator.RecallNewer();
    if (changes.history)
        FillLibeditHistory(); // what the window or another terminal kept meanwhile
    if (changes.refused)
        return CC_REFRESH_BEEP;
    SetPrompt();
    ShowLine();
    return CC_REDISPLAY; // the prompt shows the type
}

unsigned char Session::StepType(int step)
{
    TellLine(); // evaluated once, in the new type
    const auto& types = PrimitiveTypes();
    const auto at = std::find_if(types.begin(), types.end(),
        [this](const auto& info) { return info.type == m_calculator.Type(); });
    const std::ptrdiff_t count = std::ptrdiff_t(types.size());
    SetType(types[std::size_t(((at - types.begin()) + step + count) % count)].type);
    return CC_REDISPLAY;
}

unsigned char Session::Complete()
{
    if (Searching())
        return CC_ERROR;
    TellLine();
    const LineInfoW* const info = el_wline(m_editLine);
    const auto identifier = [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
    };
    const wchar_t* start = info->cursor;
    while (start > info->buffer && identifier(start[-1]))
        --start;
    const std::string prefix = Narrow(std::wstring(start, info->cursor));
    // A number is no name: "0x1" or "12" complete to nothing.
    if (prefix.empty() || (prefix[0] >= '0' && prefix[0] <= '9'))
        return CC_REFRESH_BEEP;
    std::vector<std::string> candidates;
    for (const Spelling& spelling : Spellings())
        if (spelling.spelling.compare(0, prefix.size(), prefix) == 0)
            candidates.push_back(spelling.spelling);
    if (candidates.empty())
        return CC_REFRESH_BEEP;
    std::string common = candidates.front();
    for (const std::string& candidate : candidates) {
        std::size_t same = 0;
        while (same < common.size() && same < candidate.size() && common[same] == candidate[same])
            ++same;
        common.resize(same);
    }
    const std::string rest = common.substr(prefix.size());
    if (!rest.empty()) {
        if (TooLongToEvaluate(LineLength() + rest.size())) {
            m_refused += rest.size();
            return CC_REFRESH_BEEP;
        }
        el_winsertstr(m_editLine, std::wstring(rest.begin(), rest.end()).c_str());
    }
    if (candidates.size() > 1) {
        // Several remain (also when one of them is whole already, as sqrt
        // beside sqrtf): they show under the line until the next key.
        m_candidates = std::move(candidates);
        return rest.empty() ? CC_REFRESH_BEEP : CC_REDISPLAY;
    }
    return CC_REDISPLAY;
}

bool Session::Searching() const
{
    // During Ctrl+R libedit shows its search prompt after a newline in the
    // line; nothing else puts a newline there.
    const LineInfoW* const info = el_wline(m_editLine);
    return std::find(info->buffer, info->lastchar, L'\n') != info->lastchar;
}

std::pair<unsigned, unsigned> Session::Rows(unsigned width) const
{
    const LineInfoW* const info = el_wline(m_editLine);
    unsigned before = unsigned(CountCharacters(m_prompt));
    for (const wchar_t* c = info->buffer; c < info->cursor; ++c)
        before += Columns(*c);
    unsigned total = before;
    for (const wchar_t* c = info->cursor; c < info->lastchar; ++c)
        total += Columns(*c);
    const unsigned cursorRow = before / width;
    return {cursorRow, std::max(cursorRow, total == 0 ? 0 : (total - 1) / width)};
}

void Session::Draw()
{
    // The results wait until a search ends.
    if (Searching()) {
        Print({});
        return;
    }
    winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        size.ws_col = 80, size.ws_row = 24;
    m_width = size.ws_col;
    const auto [cursorRow, lastRow] = Rows(m_width);
    TellLine();
    const unsigned room = size.ws_row > lastRow + 1 ? size.ws_row - lastRow - 1 : 0;
    const std::vector<std::string> rows = m_refused > 0
        ? LiveView::NoticeRows(texts::EquationTooLong(LineLength() + m_refused), m_width)
        : !m_candidates.empty() ? LiveView::CandidateRows(m_candidates, m_width, room)
                                : LiveRows(m_width, true);
    Print(LiveView::Frame(rows, cursorRow, lastRow, size.ws_row));
}

void Session::Resize()
{
    // Back to the start of the line's first row as the terminal shows it
    // (laid out at the old width), clear from there to the end of the
    // screen, and libedit draws the prompt and the line afresh from there
    // at the new size; the frame follows. Nothing of the old frame stays.
    const unsigned cursorRow = Rows(m_width).first;
    m_pending += "\r";
    if (cursorRow > 0)
        m_pending += "\033[" + std::to_string(cursorRow) + "A";
    m_pending += "\033[J";
    el_resize(m_editLine);
    el_set(m_editLine, EL_REFRESH);
    Draw();
}

int Session::NextByte(bool draw, int wait)
{
    if (m_inputAt < m_inputEnd)
        return static_cast<unsigned char>(m_input[m_inputAt++]);
    for (;;) {
        if (resized) {
            resized = 0;
            Resize();
        }
        pollfd input {STDIN_FILENO, POLLIN, 0};
        // Draw only when no key is waiting: a paste or an escape sequence
        // is one redraw.
        if (draw && poll(&input, 1, 0) == 0) {
            Draw();
            draw = false;
        }
        const int ready = poll(&input, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return failed;
        if (ready == 0)
            return timedOut;
        const ssize_t count = read(STDIN_FILENO, m_input, sizeof m_input);
        if (count > 0) {
            m_inputAt = 1;
            m_inputEnd = std::size_t(count);
            return static_cast<unsigned char>(m_input[0]);
        }
        if (count == 0)
            return endOfInput;
        if (errno != EINTR && errno != EAGAIN)
            return failed;
    }
}

bool Session::Insert(std::wstring_view text, wchar_t* character)
{
    if (text.empty())
        return false;
    if (TooLongToEvaluate(LineLength() + text.size())) {
        m_refused += text.size();
        return false;
    }
    m_refused = 0;
    if (Searching()) {
        // The search takes them as typed keys.
        m_keys.assign(text.substr(1));
        m_keysAt = 0;
        *character = text[0];
        return true;
    }
    // Into the line here, and libedit redraws it whole: its own insertion
    // of a key at the end of the line draws the key alone, by a path that
    // writes past its screen buffer after some resizes.
    el_winsertstr(m_editLine, std::wstring(text).c_str());
    *character = keyRedisplay;
    return true;
}

int Session::ReadCharacter(wchar_t* character)
{
    for (;;) {
        if (m_keysAt < m_keys.size()) {
            *character = m_keys[m_keysAt++];
            return 1;
        }
        const int lead = NextByte(true, -1);
        if (lead < 0)
            return lead == endOfInput ? 0 : -1;
        m_candidates.clear(); // they show until the next key
        if (lead == 0x1b) {
            const int read = ReadSequence(character);
            if (read != readOn)
                return read;
            continue;
        }
        if (lead < 0x20 || lead == 0x7f) {
            // Only the control keys the session offers reach libedit.
            static constexpr std::string_view offered
                = "\x01\x03\x04\x05\x08\x09\x0a\x0b\x0d\x0e\x10\x12\x15\x17\x7f";
            if (offered.find(char(lead)) == std::string_view::npos)
                continue;
            *character = wchar_t(lead);
            m_refused = 0;
            return 1;
        }
        // UTF-8: a byte that does not fit becomes U+FFFD, never raw bytes
        // on the screen.
        char32_t code = char32_t(lead);
        const SequenceStart start = StartOfSequence(static_cast<unsigned char>(lead));
        if (start.following != 0) {
            std::string bytes(1, char(lead));
            while (int(bytes.size()) <= start.following) {
                const int next = NextByte(false, sequenceWait);
                if (next == timedOut || next == endOfInput || next == failed)
                    break;
                if (!IsContinuationByte(static_cast<unsigned char>(next))) {
                    Unread();
                    break;
                }
                bytes += char(next);
            }
            const Character decoded = FirstCharacter(bytes);
            code = decoded.length == bytes.size() ? decoded.code : 0xfffd;
        }
        // During a search libedit takes a character by its low byte: one
        // that would be taken for a key is left out.
        if (code > 0xff && Searching() && ((code & 0xff) < 0x20 || ((code & 0xff) >= 0x7f && (code & 0xff) < 0xa0)))
            continue;
        if (Insert(ShownAsEscape(code) ? LineText(EscapeText(code)) : std::wstring(1, wchar_t(code)), character))
            return 1;
    }
}

int Session::ReadSequence(wchar_t* character)
{
    // The rest of an escape sequence: CSI (ESC [ parameters, intermediates,
    // a final byte), SS3 (ESC O and one byte), either after a second ESC
    // (Alt). Anything else after ESC is a key the session does not offer;
    // a control character there is a key of its own.
    std::string sequence = "\033";
    int next = NextByte(false, sequenceWait);
    if (next == 0x1b) {
        sequence += '\033';
        next = NextByte(false, sequenceWait);
    }
    if (const auto stopped = SequenceStopped(next))
        return *stopped;
    if (next == '[' || next == 'O') {
        sequence += char(next);
        for (;;) {
            next = NextByte(false, sequenceWait);
            if (const auto stopped = SequenceStopped(next))
                return *stopped;
            const bool final = next >= 0x40 && next <= 0x7e;
            if (!final && (sequence.back() == 'O' || next < 0x20 || next > 0x3f || sequence.size() > 32)) {
                Unread(); // not a sequence after all: the byte is a key of its own
                return readOn;
            }
            sequence += char(next);
            if (final)
                break;
        }
    } else if (next < 0x20 || next > 0x7f) {
        Unread();
        return readOn;
    } else {
        return readOn; // Alt and a key (Alt+Backspace too)
    }
    if (sequence == pasteStart)
        return ReadPaste(character);
    for (const auto& known : sequences) {
        if (known.sequence == sequence) {
            *character = known.key;
            m_refused = 0;
            return 1;
        }
    }
    return readOn;
}

int Session::ReadPaste(wchar_t* character)
{
    // Everything up to the end marker is text. Of a paste too long for the
    // line only the count is kept, so that any paste takes time linear in
    // its length and is refused whole.
    const std::size_t kept = maxEquationLength * maxBytesPerCharacter;
    std::string text;
    CharacterCounter counter;
    std::size_t matched = 0; // bytes of the end marker seen
    const auto add = [&](std::string_view bytes) {
        counter.Add(bytes);
        if (text.size() <= kept)
            text.append(bytes.substr(0, std::min(bytes.size(), kept + 1 - text.size())));
    };
    for (;;) {
        const int next = NextByte(false, -1);
        if (next == endOfInput)
            return 0;
        if (next == failed)
            return -1;
        if (next == timedOut)
            continue;
        if (char(next) == pasteEnd[matched]) {
            if (++matched == pasteEnd.size())
                break;
            continue;
        }
        // Not the marker after all: what was taken for it is text. ESC
        // starts the marker only, so the byte either starts it afresh or
        // is text too.
        add(pasteEnd.substr(0, matched));
        matched = 0;
        if (char(next) == pasteEnd[0]) {
            matched = 1;
            continue;
        }
        const char byte = char(next);
        add(std::string_view(&byte, 1));
    }
    std::wstring line = text.size() <= kept ? LineText(text) : std::wstring();
    if (text.size() > kept || TooLongToEvaluate(LineLength() + line.size())) {
        m_refused += text.size() > kept ? counter.Count() : line.size();
        return readOn; // the refusal shows with the next frame
    }
    if (line.empty())
        return readOn;
    if (Searching()) {
        // The search takes the paste's characters as typed ones, controls aside.
        line.erase(std::remove_if(line.begin(), line.end(), [](wchar_t c) { return c < 0x20 || c == 0x7f; }), line.end());
        return Insert(line, character) ? 1 : readOn;
    }
    el_winsertstr(m_editLine, line.c_str());
    m_refused = 0;
    *character = keyRedisplay;
    return 1;
}

void Session::ShowNotice()
{
    if (const auto notice = m_calculator.History().TakeNotice())
        WriteAll(STDERR_FILENO, "tallyvox-cli: " + *notice + "\n");
}

bool Session::Command(const std::string& line)
{
    const std::size_t space = line.find(' ');
    const std::string name = line.substr(0, space);
    std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
    argument.erase(0, argument.find_first_not_of(' '));
    argument.erase(argument.find_last_not_of(' ') + 1);
    if (name == ":q" || name == ":quit")
        return false;
    if (name == ":help" || name == ":h") {
        // The names first: the commands and keys stay on the screen.
        std::string help = NameListText(TerminalWidth() - 1) + "\n" + commandHelp;
        help.replace(help.find("@TYPES@"), 7, PrimitiveTypeNames());
        help.replace(help.find("@LIMIT@"), 7, std::to_string(maxEquationLength));
        help.replace(help.find("@VIEW_NAMES@"), 12, ViewListNames());
        Print(help);
    } else if (name == ":views") {
        std::string message;
        if (argument.empty()) {
            Print("The views after the five: " + ShownViewNames(m_choice.shown) + "; the views are "
                + ViewListNames() + "\n");
        } else if (const auto shown = ViewsFromList(argument, message)) {
            m_choice.shown = *shown;
        } else {
            message[0] = char(std::toupper(static_cast<unsigned char>(message[0])));
            Print(message + "\n");
        }
    } else if (name == ":group") {
        m_choice.grouped = !m_choice.grouped;
        Print(m_choice.grouped ? "Digits grouped\n" : "Digits not grouped\n");
    } else if (name == ":notes") {
        m_notes = !m_notes;
        Print(m_notes ? "Notes shown\n" : "Notes hidden\n");
    } else if (name == ":t" || name == ":type") {
        if (argument.empty())
            Print("The type is " + std::string(PrimitiveTypeName(m_calculator.Type())) + "; the types are "
                + PrimitiveTypeNames()
                + "\n");
        else if (const auto type = PrimitiveTypeFromName(argument))
            SetType(*type);
        else
            Print("Unknown type '" + Visible(argument) + "'; the types are " + PrimitiveTypeNames() + "\n");
    } else {
        Print("Unknown command '" + Visible(name) + "'; :help lists the commands\n");
    }
    return true;
}

std::vector<std::string> Session::LiveRows(unsigned width, bool live) const
{
    // An empty line has no results, and a command none to show.
    if (!m_calculator.HasResults() || m_calculator.Line()[0] == ':')
        return {};
    return LiveView::Rows(m_calculator.Result(), width, live, m_choice, m_notes);
}

bool Session::Enter(const std::string& line)
{
    // The next line starts empty; libedit's holds what was typed after.
    m_shown.reset();
    if (line != m_calculator.Line())
        m_calculator.SetLine(line, CountCharacters(line), Calculator::Edit::Typed);
    if (line.empty())
        return true;
    if (line[0] == ':')
        return Command(line);
    // The scrollback gets the rows the live view showed, wrapped the same way.
    std::string text;
    for (const std::string& row : LiveRows(TerminalWidth(), false))
        text += row + "\n";
    Print(text);
    if (m_calculator.Keep().history && m_libeditHistory) {
        HistEvent event;
        ::history(m_libeditHistory, &event, H_ENTER, line.c_str());
    }
    ShowNotice();
    return true;
}

void Session::Bind()
{
    el_wset(m_editLine, EL_ADDFN, L"tv-older", L"Older entry of the history, with its type", &Session::Older);
    el_wset(m_editLine, EL_ADDFN, L"tv-newer", L"Newer entry of the history, with its type", &Session::Newer);
    el_wset(m_editLine, EL_ADDFN, L"tv-previous-type", L"Previous type", &Session::PreviousType);
    el_wset(m_editLine, EL_ADDFN, L"tv-next-type", L"Next type", &Session::NextType);
    el_wset(m_editLine, EL_ADDFN, L"tv-clear-line", L"Clear the line", &Session::ClearLine);
    el_wset(m_editLine, EL_ADDFN, L"tv-delete-or-leave", L"Delete the character, or leave on an empty line",
        &Session::DeleteOrLeave);
    el_wset(m_editLine, EL_ADDFN, L"tv-redisplay", L"Show the line again", &Session::Redisplay);
    el_wset(m_editLine, EL_ADDFN, L"tv-complete", L"Complete the name before the cursor", &Session::CompleteName);
    // A clean key map: every character of the map is bound here, printable
    // ones to insert themselves, the keys the session offers to their
    // functions and all others to nothing; binding a single character also
    // drops libedit's escape sequences that start with it (the arrows of
    // the terminal description, Alt as meta, its own command line).
    const struct {
        wchar_t key;
        const wchar_t* function;
    } offered[] = {
        {0x01, L"ed-move-to-beg"}, {0x03, L"tv-clear-line"}, {0x04, L"tv-delete-or-leave"},
        {0x05, L"ed-move-to-end"}, {0x08, L"em-delete-prev-char"}, {0x09, L"tv-complete"}, {0x0a, L"ed-newline"},
        {0x0b, L"ed-kill-line"}, {0x0d, L"ed-newline"}, {0x0e, L"tv-newer"}, {0x10, L"tv-older"},
        {0x12, L"em-inc-search-prev"}, {0x15, L"em-kill-line"}, {0x17, L"ed-delete-prev-word"},
        {0x7f, L"em-delete-prev-char"}, {keyOlder, L"tv-older"}, {keyNewer, L"tv-newer"},
        {keyPreviousType, L"tv-previous-type"}, {keyNextType, L"tv-next-type"}, {keyLeft, L"ed-prev-char"},
        {keyRight, L"ed-next-char"}, {keyHome, L"ed-move-to-beg"}, {keyEnd, L"ed-move-to-end"},
        {keyDelete, L"ed-delete-next-char"}, {keyRedisplay, L"tv-redisplay"},
    };
    for (wchar_t c = 0; c < 0x100; ++c) {
        wchar_t key[3] = {c, 0, 0};
        if (c < 0x20 || c == 0x7f) {
            key[0] = L'^';
            key[1] = c == 0x7f ? L'?' : wchar_t(c ^ 0x40);
        } else if (c == L'^' || c == L'\\' || c == L'-') { // not a caret, an escape, an option
            key[0] = L'\\';
            key[1] = c;
        }
        const wchar_t* function = (c >= 0x20 && c < 0x7f) || c >= 0xa0 ? L"ed-insert" : L"ed-unassigned";
        for (const auto& binding : offered)
            if (binding.key == c)
                function = binding.function;
        el_wset(m_editLine, EL_BIND, key, function, nullptr);
    }
}

bool Session::SetUp()
{
    m_editOutput = fopencookie(this, "w", cookie_io_functions_t{nullptr, &Session::CollectOutput, nullptr, nullptr});
    if (!m_editOutput)
        return false;
    std::setvbuf(m_editOutput, nullptr, _IONBF, 0);
    m_editLine = el_init_fd("tallyvox-cli", stdin, m_editOutput, stderr, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    if (!m_editLine)
        return false;
    // From here to the end of the session the terminal gives every key to
    // the session, while a line is edited (libedit's edit mode) and between
    // two lines (its execute mode) alike: Ctrl+C and Ctrl+\ are keys, never
    // signals, Ctrl+S stops no output, and keys typed ahead wait unechoed
    // for the next line. Carriage returns arrive as they are sent (Enter
    // is either), so that a paste's CR LF is one line break.
    el_set(m_editLine, EL_SETTY, "-d", "-isig", "-ixon", "-icrnl", "-inlcr", "-igncr", nullptr);
    el_set(m_editLine, EL_SETTY, "-x", "-isig", "-ixon", "-icrnl", "-inlcr", "-igncr", "-icanon", "-echo", "-iexten", nullptr);
    m_libeditHistory = history_init();
    HistEvent event;
    ::history(m_libeditHistory, &event, H_SETSIZE, int(history::maxEntries));
    FillLibeditHistory();
    el_set(m_editLine, EL_EDITOR, "emacs");
    // No signal handling of libedit's own: it would resize inside the
    // signal handler. SIGWINCH is noted and handled by the reader.
    el_set(m_editLine, EL_SIGNAL, 0);
    el_set(m_editLine, EL_HIST, ::history, m_libeditHistory);
    el_set(m_editLine, EL_PROMPT, &Session::Prompt);
    el_set(m_editLine, EL_GETCFN, &Session::GetCharacter);
    Bind();
    // A paste comes marked, as text.
    Print(pasteOn);
    return true;
}

int Session::RunPlain()
{
    // No cursor movement: a prompt, and the answer after Enter.
    std::string line;
    for (;;) {
        Print(m_prompt);
        if (!std::getline(std::cin, line))
            break;
        if (!Enter(line))
            return 0;
    }
    // Reached at the end of the input only: the newline moves the shell's prompt off this one.
    // After :q the user's Enter has already done so.
    Print("\n");
    return 0;
}

int Session::Run()
{
    ShowNotice();
    if (!m_live || !SetUp())
        return RunPlain();
    for (;;) {
        int count = 0;
        const char* const read = el_gets(m_editLine, &count);
        if (!read || count == 0) {
            Print("\033[J\n");
            break;
        }
        std::string line(read, std::size_t(count));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // The live results are where the scrollback's answer goes.
        Print("\033[J");
        if (!Enter(line))
            break;
    }
    // The terminal goes back as it was: without marked pastes, and (when
    // libedit ends) in the modes it came in.
    Print(pasteOff);
    return 0;
}

void NoteResize(int)
{
    resized = 1;
}

// A signal that ends the program gives the terminal back first.
void GiveBackAndEnd(int signal)
{
    if (haveOriginalMode)
        tcsetattr(STDIN_FILENO, TCSANOW, &originalMode);
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, pasteOff.data(), pasteOff.size());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

const char* InteractiveHelp()
{
    return commandHelp;
}

std::vector<std::string> LiveView::Rows(const Evaluation& result, unsigned width, bool live, const ViewChoice& choice,
    bool notes)
{
    std::vector<std::string> rows;
    switch (result.status) {
    case SolveStatus::Success:
        for (const ViewInfo& view : views) {
            if (view.group != ViewGroup::Main && !choice.shown[view.index])
                continue;
            std::string row = std::string(view.label) + ": "
                + (view.group == ViewGroup::Main && !choice.grouped ? result.texts[view.index]
                                                                    : PlainViewText(result, view.index, choice.grouped));
            // The live rows show a Float text wider than the terminal as
            // the window does, in exponent form; the scrollback gets it whole.
            if (live && &view == &views[floatView] && CountCharacters(row) > width) {
                const std::string exponent = FloatExponentText(result);
                if (exponent.size() < result.texts[tallyvox::floatView].size())
                    row = std::string(view.label) + ": " + exponent;
            }
            Wrap(row, width, 2, rows);
        }
        if (notes)
            for (const Note& note : result.notes)
                NoteRows(note, width, live, rows);
        break;
    case SolveStatus::SyntaxError:
        Wrap(std::string(texts::equationError) + " " + Visible(result.remainder), width, 2, rows);
        if (result.diagnosis)
            Wrap(texts::reasonLabel + Visible(ReasonText(result.diagnosis)), width, 2, rows);
        break;
    case SolveStatus::DivisionByZero:
    case SolveStatus::TooLong:
        Wrap(result.texts[tallyvox::intView], width, 2, rows);
        break;
    }
    return rows;
}

std::vector<std::string> LiveView::NoticeRows(const std::string& notice, unsigned width)
{
    std::vector<std::string> rows;
    Wrap(notice, width, 2, rows);
    return rows;
}

std::vector<std::string> LiveView::CandidateRows(const std::vector<std::string>& names, unsigned width,
    unsigned room)
{
    std::vector<std::string> rows;
    if (names.empty() || room == 0)
        return rows;
    std::size_t widest = 0;
    for (const std::string& name : names)
        widest = std::max(widest, name.size());
    const std::size_t column = widest + 2;
    const std::size_t columns = std::max<std::size_t>(1, (std::size_t(width) + 2) / column);
    // Down the columns first, as libedit and the shells list them.
    std::size_t count = (names.size() + columns - 1) / columns;
    std::size_t shown = names.size();
    if (count > room) {
        count = room - 1; // the last row says how many more there are
        shown = count * columns;
    }
    for (std::size_t row = 0; row < count; ++row) {
        std::string text;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t at = c * count + row;
            if (at >= shown)
                break;
            if (!text.empty())
                text.append(column * c - text.size(), ' ');
            text += names[at];
        }
        rows.push_back(text);
    }
    if (shown < names.size())
        rows.push_back("(" + std::to_string(names.size() - shown) + " more: type more of the name)");
    return rows;
}

std::string LiveView::Frame(const std::vector<std::string>& rows, unsigned cursorRow, unsigned lastRow, unsigned screenRows)
{
    // The rows below the input that the screen has: the input's own rows
    // always show, results only as many as fit.
    const unsigned room = screenRows > lastRow + 1 ? screenRows - lastRow - 1 : 0;
    if (room == 0)
        return {};
    const std::size_t shown = std::min<std::size_t>(rows.size(), room);
    // At least the row after the input, which is cleared even without results.
    const unsigned below = lastRow - cursorRow + std::max(1u, unsigned(shown));
    std::string frame;
    frame.reserve(64 + shown * 90);
    // Room below: IND moves down and scrolls at the bottom, keeping the column.
    for (unsigned i = 0; i < below; ++i)
        frame += "\033D";
    frame += "\033[" + std::to_string(below) + "A";
    frame += "\0337";                                              // save the cursor
    frame += "\033[" + std::to_string(lastRow - cursorRow + 1) + "B"; // the row after the input
    frame += "\r\033[J";                                           // clear what was there
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            frame += "\r\n";
        frame += rows[i];
    }
    frame += "\0338"; // back to the cursor
    return frame;
}

int RunInteractive(PrimitiveType type, bool saving, const ViewChoice& choice)
{
    std::setlocale(LC_CTYPE, "");
    if (MB_CUR_MAX == 1)
        std::setlocale(LC_CTYPE, "C.UTF-8"); // the engine counts UTF-8 characters
    const char* const term = std::getenv("TERM");
    const bool live = term && *term && std::strcmp(term, "dumb") != 0 && isatty(STDIN_FILENO) == 1
        && isatty(STDOUT_FILENO) == 1;
    struct sigaction action {};
    action.sa_handler = NoteResize;
    sigaction(SIGWINCH, &action, nullptr);
    if (live) {
        haveOriginalMode = tcgetattr(STDIN_FILENO, &originalMode) == 0;
        action.sa_handler = GiveBackAndEnd;
        for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
            sigaction(signal, &action, nullptr);
        // Ctrl+C and Ctrl+\ are keys from the start, while the history is
        // read too; libedit takes over the terminal's modes from here.
        termios mode = originalMode;
        mode.c_lflag &= tcflag_t(~ISIG);
        if (haveOriginalMode)
            tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    int status;
    {
        Session current(type, live, saving, choice);
        session = &current;
        status = current.Run();
        session = nullptr;
    }
    // As the terminal came: libedit gives back the modes it found.
    if (haveOriginalMode)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &originalMode);
    return status;
}

} // namespace tallyvox::cli

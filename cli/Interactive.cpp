/*
 * Runs the calculator's prompt loop, either with live results redrawn under a libedit line or,
 * when the terminal cannot do that, as plain question and answer. RunInteractive prepares the
 * locale and the resize signal, then hands over to a Session, whose static callbacks libedit calls
 * and which reach the object through one global pointer. Libedit's output is collected in a buffer
 * and leaves together with the results just before the program waits for a key. Both loops pass
 * finished lines to the same handler, which runs a colon command or prints the results and offers
 * the line to the history. LiveView evaluates and wraps, and builds the escape sequences that
 * place the rows.
 */
#include "Interactive.h"

#include "CharacterCount.h"
#include "History.h"
#include "Visible.h"

#include <histedit.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <iostream>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tallyvox::cli {

namespace {

// Command looks for @TYPES@ in this text and replaces it without checking that it was found. The
// marker has to stay here, since replacing at npos would throw.
constexpr const char* commandHelp = R"(Commands:
  :t T, :type T   switch to type T, one of
                  @TYPES@ (any case)
  :help           show this help
  :q, :quit       leave (as Ctrl+D on an empty line does)
Keys:
  Enter           print the results and keep the line in the history
  Up, Down        step through the history, newest first; each line comes
                  back with its type. Down past the newest: the line typed
  Alt+Up, Alt+Down  step to the previous or next type in the list above
  Ctrl+R          search the history backwards (the type stays)
  Left, Right, Home, End, Ctrl+A, Ctrl+E  move the cursor
  Ctrl+K, Ctrl+U, Ctrl+W  delete to the end, the line, the word before
  Ctrl+C          clear the line
  Ctrl+D          leave, on an empty line (exit status 0)
)";

// write may take fewer bytes than asked, so the loop drops what went out and carries on with the
// rest. An interrupting signal is retried; any other failure ends with false, possibly after part
// of the text was written.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = write(fd, text.data(), text.size());
        if (count > 0)
            text.remove_prefix(std::size_t(count));
        else if (count < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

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
        // Continuation rows lose the indent, but at most half the width, so there is room for at
        // least one character and the loop advances. With indent 2, width 80 leaves 78 and width 3
        // leaves 2.
        const std::size_t room = first ? width : width - std::min<std::size_t>(indent, width / 2);
        row = first ? std::string() : std::string(width - room, ' ');
        if (CountCharacters(rest) <= room) {
            rows.push_back(row + std::string(rest));
            return;
        }
        // The longest prefix of `room` characters, then back to a space.
        std::size_t bytes = 0;
        // Steps over whole UTF-8 characters: after each first byte the continuation bytes
        // (10xxxxxx) are taken too, so a cut never falls inside a character.
        for (std::size_t characters = 0; bytes < rest.size() && characters < room; ++characters) {
            do
                ++bytes;
            while (bytes < rest.size() && (static_cast<unsigned char>(rest[bytes]) & 0xc0) == 0x80);
        }
        // Looks one byte past the full row, so a space right after it counts as a break: "Hello
        // world" at width 5 is cut at byte 5 and gives "Hello" and "world". A space at position 0
        // is not used, as it would make an empty row.
        const std::size_t space = rest.substr(0, bytes + 1).rfind(' ');
        const std::size_t cut = space != std::string_view::npos && space > 0 ? space : bytes;
        rows.push_back(row + std::string(rest.substr(0, cut)));
        rest.remove_prefix(cut);
        // The spaces at the break are dropped, so that the next row starts exactly at its indent.
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        first = false;
    }
}

// The columns the terminal gives the character `c` as libedit shows it.
unsigned Columns(wchar_t c)
{
    if (c < 0x20 || c == 0x7f)
        return 2; // ^X
    // wcwidth goes by the LC_CTYPE locale that RunInteractive sets. It gives -1 for what it cannot
    // print, counted here as one column; combining characters keep their 0.
    const int width = wcwidth(c);
    return width < 0 ? 1 : unsigned(width);
}

class Session;
Session* session = nullptr;        // libedit's callbacks reach the session here
// The handler only sets this flag, because libedit's resize functions must not run inside a signal
// handler. ReadCharacter acts on it once its read is interrupted.
volatile sig_atomic_t resized = 0; // SIGWINCH came

// Holds one session's type, history and libedit handles. The handles are created by SetUp for a
// live session and stay null in a plain one, so code shared by both modes has to check them.
class Session {
public:
    Session(PrimitiveType type, bool live, bool saving)
        : m_type(type), m_live(live), m_history(history::HistoryFile(history::HistoryFile::DefaultPath()))
    {
        m_history.SetSaving(saving);
        SetPrompt();
    }
    // The editor goes first, as it still refers to the history and the output stream. Each handle
    // is checked because SetUp may not have run, or may have stopped half way.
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
    void SetPrompt() { m_prompt = std::string(PrimitiveTypeName(m_type)) + "> "; }
    // Changes of type go through here, so that the prompt stays in step with m_type. The new
    // prompt appears when libedit next redraws, or with the next plain prompt.
    void SetType(PrimitiveType type)
    {
        m_type = type;
        SetPrompt();
    }
    // Handles a whole line; false to leave.
    bool Enter(const std::string& line);
    bool Command(const std::string& line);
    // Writes what libedit has written so far, then `text`, in one write.
    void Print(std::string_view text)
    {
        // With an empty text this just releases what libedit has written. The buffer is emptied
        // whether or not the write succeeds.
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
        // Reporting the full size tells stdio that everything was accepted; a smaller count would
        // put the stream into its error state.
        return ssize_t(size);
    }
    void ShowNotice();
    void FillLibeditHistory();
    std::string Line() const;
    void ReplaceLine(const std::string& text);
    void Draw();
    int ReadCharacter(wchar_t* character);
    unsigned char StepHistory(bool older);
    unsigned char StepType(int step);

    // Libedit gets a pointer into m_prompt itself and asks again when it draws the prompt, so a
    // changed type shows without registering anything anew.
    static char* Prompt(EditLine*) { return session->m_prompt.data(); }
    static int GetCharacter(EditLine*, wchar_t* character) { return session->ReadCharacter(character); }
    static unsigned char Older(EditLine*, int) { return session->StepHistory(true); }
    static unsigned char Newer(EditLine*, int) { return session->StepHistory(false); }
    static unsigned char PreviousType(EditLine*, int) { return session->StepType(-1); }
    static unsigned char NextType(EditLine*, int) { return session->StepType(1); }
    // Ctrl+D: the end on an empty line (without libedit's "^D"), else
    // the character under the cursor goes.
    static unsigned char DeleteOrLeave(EditLine* editLine, int)
    {
        const LineInfoW* const info = el_wline(editLine);
        if (info->buffer == info->lastchar)
            return CC_EOF;
        // The cursor is at the end of a line that is not empty: there is nothing under it to
        // delete, and leaving here would lose the line.
        if (info->cursor == info->lastchar)
            return CC_ERROR;
        // el_deletestr removes what is before the cursor, so the cursor first steps over the
        // character. In 123 with the cursor on the 2, it moves on to the 3 and the 2 goes.
        el_cursor(editLine, 1);
        el_deletestr(editLine, 1);
        return CC_REFRESH;
    }
    static unsigned char ClearLine(EditLine*, int)
    {
        session->ReplaceLine("");
        session->m_history.Recall().Reset();
        return CC_REDISPLAY;
    }

    PrimitiveType m_type;
    bool m_live;
    history::History m_history;
    LiveView m_view;
    std::string m_prompt;
    EditLine* m_editLine = nullptr;
    ::History* m_libeditHistory = nullptr;
    int m_pushedBack = -1; // a byte read ahead while decoding UTF-8
    FILE* m_editOutput = nullptr; // libedit's output stream, into m_pending
    std::string m_pending;        // libedit's output not yet written
};

std::string Session::Line() const
{
    // The length comes from lastchar, since that marks the end of the text. The copy is needed
    // because the buffer belongs to libedit and changes with further editing.
    const LineInfo* const info = el_line(m_editLine);
    return std::string(info->buffer, std::size_t(info->lastchar - info->buffer));
}

void Session::ReplaceLine(const std::string& text)
{
    // Deletion works backwards from the cursor, so the cursor goes to the end first and then the
    // whole length is removed. For 1+2 with the cursor after the 1, that is a move of 2 and a
    // deletion of 3. The wide form is used because both calls count characters, not UTF-8 bytes.
    const LineInfoW* const info = el_wline(m_editLine);
    el_cursor(m_editLine, int(info->lastchar - info->cursor));
    el_deletestr(m_editLine, int(info->lastchar - info->buffer));
    if (!text.empty())
        el_insertstr(m_editLine, text.c_str());
}

// Up and Down use m_history; this copy in libedit serves the Ctrl+R search. It holds the lines
// without their types, which is why a search leaves the type alone.
void Session::FillLibeditHistory()
{
    HistEvent event;
    ::history(m_libeditHistory, &event, H_CLEAR);
    for (const history::Entry& entry : m_history.Entries())
        ::history(m_libeditHistory, &event, H_ENTER, entry.line.c_str());
}

unsigned char Session::StepHistory(bool older)
{
    auto& recall = m_history.Recall();
    // The file is looked at again only when a walk begins (position 0), so the entries do not
    // shift under a walk already in progress.
    if (older && recall.Position() == 0 && m_history.Refresh())
        FillLibeditHistory(); // what the window or another terminal kept meanwhile
    // Older is also given the line being typed and its type, so that stepping down past the newest
    // entry can bring them back.
    const auto line = older ? recall.Older(Line(), m_type) : recall.Newer();
    if (!line)
        return CC_REFRESH_BEEP;
    SetType(line->type);
    ReplaceLine(line->line);
    return CC_REDISPLAY; // the prompt shows the type
}

unsigned char Session::StepType(int step)
{
    const auto& types = PrimitiveTypes();
    const auto at = std::find_if(types.begin(), types.end(), [this](const auto& info) { return info.type == m_type; });
    const std::ptrdiff_t count = std::ptrdiff_t(types.size());
    // Wraps round at both ends. Adding count keeps the left side of % from going negative: with 3
    // types, a step of -1 from index 0 gives (0 - 1 + 3) % 3 = 2.
    SetType(types[std::size_t(((at - types.begin()) + step + count) % count)].type);
    return CC_REDISPLAY;
}

void Session::Draw()
{
    const LineInfoW* const info = el_wline(m_editLine);
    // During Ctrl+R libedit shows its search prompt after a newline in the
    // line: the results wait until the search ends.
    if (std::find(info->buffer, info->lastchar, L'\n') != info->lastchar) {
        Print({});
        return;
    }
    const unsigned width = TerminalWidth();
    // Counts columns from the start of the prompt, because the prompt takes up part of the first
    // row. Characters are measured as displayed, so a wide one may count as two.
    unsigned before = unsigned(CountCharacters(m_prompt));
    for (const wchar_t* c = info->buffer; c < info->cursor; ++c)
        before += Columns(*c);
    unsigned total = before;
    for (const wchar_t* c = info->cursor; c < info->lastchar; ++c)
        total += Columns(*c);
    const unsigned cursorRow = before / width;
    // A row filled exactly does not start another, hence total - 1: 80 columns at width 80 end in
    // row 0. A cursor behind them is in row 80 / 80 = 1, however, and max keeps lastRow from
    // falling below cursorRow, as Frame's unsigned subtraction needs.
    const unsigned lastRow = std::max(cursorRow, total == 0 ? 0 : (total - 1) / width);
    const std::vector<std::string> rows = m_view.Rows(Line(), m_type, width);
    Print(LiveView::Frame(rows, cursorRow, lastRow));
}

// Libedit's source of keys: returns 1 with a character, 0 at the end of the input and -1 on an
// error. Waiting for a key is also the moment to draw, so the screen is brought up to date here.
int Session::ReadCharacter(wchar_t* character)
{
    // Gives a byte, or -1 at the end of the input and -2 on a read error. A byte pushed back
    // earlier comes first, without a redraw.
    const auto readByte = [this](bool draw) -> int {
        if (m_pushedBack >= 0)
            return std::exchange(m_pushedBack, -1);
        for (;;) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            // Draw only when no key is waiting: a paste or an escape
            // sequence is one redraw.
            if (draw && poll(&input, 1, 0) == 0) {
                if (m_live)
                    Draw();
                else
                    Print({});
            }
            unsigned char byte;
            const ssize_t count = read(STDIN_FILENO, &byte, 1);
            if (count == 1)
                return byte;
            if (count == 0)
                return -1;
            if (errno != EINTR)
                return -2;
            // The read was interrupted by a signal. After a resize libedit learns the new size and
            // redraws its line; the loop then comes round to draw the results at the new width.
            if (resized) {
                resized = 0;
                el_resize(m_editLine);
                el_set(m_editLine, EL_REFRESH);
            }
        }
    };
    const int lead = readByte(true);
    if (lead < 0)
        return lead == -1 ? 0 : -1;
    if (lead < 0x80) {
        *character = wchar_t(lead);
        return 1;
    }
    // UTF-8: a byte that does not fit becomes U+FFFD, never raw bytes on the screen.
    const int length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 1;
    // A byte that cannot start a sequence has length 1, skips the loop and ends as U+FFFD. The
    // bytes E2 82 AC have length 3 and become U+20AC.
    std::string bytes(1, char(lead));
    while (int(bytes.size()) < length) {
        // Waits at most 50 ms for each further byte, so a sequence cut short becomes U+FFFD
        // instead of blocking until the next key.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 50) <= 0)
            break;
        const int next = readByte(false);
        if (next < 0)
            break;
        // This byte belongs to the next key, so it is kept for the next call: C3 followed by the
        // letter a gives U+FFFD and then a.
        if ((next & 0xc0) != 0x80) {
            m_pushedBack = next;
            break;
        }
        bytes += char(next);
    }
    wchar_t decoded = 0xfffd;
    std::mbstate_t state{};
    // mbrtowc returns the number of bytes used. Its error values are huge and never equal the
    // size, so this one comparison covers invalid and incomplete sequences too.
    if (int(bytes.size()) == length && length > 1 && std::mbrtowc(&decoded, bytes.data(), bytes.size(), &state) != bytes.size())
        decoded = 0xfffd;
    *character = int(bytes.size()) == length && length > 1 ? decoded : 0xfffd;
    return 1;
}

void Session::ShowNotice()
{
    // Goes to standard error directly, past m_pending. Run calls it before any output and Enter
    // after Print, so nothing collected is overtaken.
    if (const auto notice = m_history.TakeNotice())
        WriteAll(STDERR_FILENO, "tallyvox-cli: " + *notice + "\n");
}

bool Session::Command(const std::string& line)
{
    const std::size_t space = line.find(' ');
    // Without a space, find gives npos and substr takes the whole line as the name.
    const std::string name = line.substr(0, space);
    std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
    argument.erase(0, argument.find_first_not_of(' '));
    // For an argument that is empty or all spaces, npos + 1 wraps to 0 and the erase covers the
    // whole string, so it stays empty.
    argument.erase(argument.find_last_not_of(' ') + 1);
    if (name == ":q" || name == ":quit")
        return false;
    if (name == ":help" || name == ":h") {
        std::string help = commandHelp;
        const std::size_t at = help.find("@TYPES@");
        help.replace(at, 7, PrimitiveTypeNames());
        Print(help);
    } else if (name == ":t" || name == ":type") {
        if (argument.empty())
            Print("The type is " + std::string(PrimitiveTypeName(m_type)) + "; the types are " + PrimitiveTypeNames()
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

bool Session::Enter(const std::string& line)
{
    if (line.empty())
        return true;
    // Commands return before the evaluation and the history, so they are never kept.
    if (line[0] == ':')
        return Command(line);
    // The scrollback gets the rows the live view showed, wrapped the same way.
    std::string text;
    for (const std::string& row : m_view.Rows(line, m_type, TerminalWidth()))
        text += row + "\n";
    // Valid only after the Rows call above, which did the evaluation; the line is not evaluated a
    // second time for the history.
    const Evaluation& result = m_view.Result();
    Print(text);
    // Libedit's copy gets just the lines that Keep reports as kept, so the two stay alike. In a
    // plain session there is no copy.
    if (m_history.Keep(line, m_type, result) && m_libeditHistory) {
        HistEvent event;
        ::history(m_libeditHistory, &event, H_ENTER, line.c_str());
    }
    ShowNotice();
    return true;
}

// Prepares libedit for a live session. On false, Run falls back to the plain loop, and the
// destructor releases whatever was already created.
bool Session::SetUp()
{
    m_editOutput = fopencookie(this, "w", cookie_io_functions_t{nullptr, &Session::CollectOutput, nullptr, nullptr});
    if (!m_editOutput)
        return false;
    // Unbuffered, so that libedit's output reaches m_pending at once and in order with the text
    // Print appends.
    std::setvbuf(m_editOutput, nullptr, _IONBF, 0);
    // The output stream is the collecting one, while the descriptors are the real terminal, whose
    // modes libedit has to change.
    m_editLine = el_init_fd("tallyvox-cli", stdin, m_editOutput, stderr, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    if (!m_editLine)
        return false;
    m_libeditHistory = history_init();
    HistEvent event;
    ::history(m_libeditHistory, &event, H_SETSIZE, int(history::maxEntries));
    // Has to follow H_SETSIZE, since a libedit history without a size keeps no entries.
    FillLibeditHistory();
    // Choosing the editor loads its standard key map, so it has to come before the bindings below,
    // which would otherwise be overwritten.
    el_set(m_editLine, EL_EDITOR, "emacs");
    el_set(m_editLine, EL_SIGNAL, 1);
    el_set(m_editLine, EL_HIST, ::history, m_libeditHistory);
    el_set(m_editLine, EL_PROMPT, &Session::Prompt);
    el_set(m_editLine, EL_GETCFN, &Session::GetCharacter);
    // Ctrl+C arrives as a key that clears the line, not as a signal.
    el_set(m_editLine, EL_SETTY, "-d", "-isig", nullptr);
    // The wide form: the narrow one copies the names and never frees them.
    el_wset(m_editLine, EL_ADDFN, L"tv-older", L"Older entry of the history, with its type", &Session::Older);
    el_wset(m_editLine, EL_ADDFN, L"tv-newer", L"Newer entry of the history, with its type", &Session::Newer);
    el_wset(m_editLine, EL_ADDFN, L"tv-previous-type", L"Previous type", &Session::PreviousType);
    el_wset(m_editLine, EL_ADDFN, L"tv-next-type", L"Next type", &Session::NextType);
    el_wset(m_editLine, EL_ADDFN, L"tv-clear-line", L"Clear the line", &Session::ClearLine);
    el_wset(m_editLine, EL_ADDFN, L"tv-delete-or-leave", L"Delete the character, or leave on an empty line",
        &Session::DeleteOrLeave);
    // The keys of each editing function; the xterm sequences and the ones
    // other terminals send (Alt as an ESC prefix, SS3 cursor keys).
    const struct {
        const char* function;
        // A form such as ^P is libedit's own notation for a control key; \033 puts a real ESC byte
        // into the string.
        std::initializer_list<const char*> keys;
    } bindings[] = {
        {"tv-older", {"\033[A", "\033OA", "^P"}},
        {"tv-newer", {"\033[B", "\033OB", "^N"}},
        {"tv-previous-type", {"\033[1;3A", "\033\033[A", "\033\033OA"}},
        {"tv-next-type", {"\033[1;3B", "\033\033[B", "\033\033OB"}},
        {"tv-clear-line", {"^C"}},
        {"tv-delete-or-leave", {"^D"}},
        {"em-inc-search-prev", {"^R"}},
        {"ed-move-to-beg", {"\033[H", "\033OH", "\033[1~", "^A"}},
        {"ed-move-to-end", {"\033[F", "\033OF", "\033[4~", "^E"}},
        {"ed-delete-next-char", {"\033[3~"}},
        {"ed-delete-prev-word", {"^W"}},
        {"em-kill-line", {"^U"}},
        {"ed-kill-line", {"^K"}},
    };
    // Binding comes after EL_ADDFN, because libedit looks the function up by name. The null
    // pointer ends the variable argument list.
    for (const auto& binding : bindings)
        for (const char* key : binding.keys)
            el_set(m_editLine, EL_BIND, key, binding.function, nullptr);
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
    // SetUp is tried only for a live session, since it changes the terminal's settings.
    if (!m_live || !SetUp())
        return RunPlain();
    for (;;) {
        int count = 0;
        const char* const read = el_gets(m_editLine, &count);
        // The end of the input, or Ctrl+D on an empty line. An empty line ended with Enter still
        // has its newline, so its count is 1 and the loop goes on.
        if (!read || count == 0)
            break;
        std::string line(read, std::size_t(count));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // The live results are where the scrollback's answer goes.
        Print("\033[J");
        if (!Enter(line))
            return 0;
    }
    Print("\033[J\n");
    return 0;
}

void NoteResize(int)
{
    resized = 1;
}

} // namespace

const char* InteractiveHelp()
{
    return commandHelp;
}

std::vector<std::string> LiveView::Rows(const std::string& line, PrimitiveType type, unsigned width)
{
    std::vector<std::string> rows;
    // Reset first, so that an empty line or a command does not leave the previous line's
    // evaluation behind in Result.
    m_result = Evaluation();
    if (line.empty() || line[0] == ':')
        return rows;
    m_result = EvaluateEquation(m_solver, type, line);
    const Evaluation& result = m_result;
    switch (result.status) {
    case SolveStatus::Success:
        // One entry per view: view.text is a pointer to a member of result.texts, so the table
        // decides both the order and the text shown.
        for (const ViewInfo& view : views)
            Wrap(std::string(view.label) + ": " + result.texts.*view.text, width, 2, rows);
        break;
    case SolveStatus::SyntaxError:
        Wrap(std::string(texts::equationError) + " " + Visible(result.remainder), width, 2, rows);
        break;
    case SolveStatus::DivisionByZero:
    case SolveStatus::TooLong:
        // Both cases show one message in place of the five rows, and it is taken from the integer
        // text.
        Wrap(result.texts.intText, width, 2, rows);
        break;
    }
    return rows;
}

std::string LiveView::Frame(const std::vector<std::string>& rows, unsigned cursorRow, unsigned lastRow)
{
    // At least the row after the input, which is cleared even without results.
    const unsigned below = lastRow - cursorRow + std::max(1u, unsigned(rows.size()));
    // For 5 rows, cursorRow 0 and lastRow 1, below is 1 + 5 = 6: six rows down and back up, then
    // the results start 2 rows below the cursor and end 6 below it, just inside the room made.
    std::string frame;
    frame.reserve(64 + rows.size() * 90);
    // Room below: IND moves down and scrolls at the bottom, keeping the column.
    for (unsigned i = 0; i < below; ++i)
        frame += "\033D";
    frame += "\033[" + std::to_string(below) + "A";
    // Saved only after the scrolling: the saved position is a place on the screen and does not
    // move along when the text scrolls.
    frame += "\0337";                                              // save the cursor
    frame += "\033[" + std::to_string(lastRow - cursorRow + 1) + "B"; // the row after the input
    frame += "\r\033[J";                                           // clear what was there
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The break goes between rows and not after the last, which could scroll the screen once
        // more and make the restored position wrong.
        if (i > 0)
            frame += "\r\n";
        frame += rows[i];
    }
    frame += "\0338"; // back to the cursor
    return frame;
}

int RunInteractive(PrimitiveType type, bool saving)
{
    // Comes before the session, as libedit, mbrtowc and wcwidth all go by this locale. A maximum
    // of one byte per character, as in the C locale, means that UTF-8 input could not be decoded.
    std::setlocale(LC_CTYPE, "");
    if (MB_CUR_MAX == 1)
        std::setlocale(LC_CTYPE, "C.UTF-8"); // the engine counts UTF-8 characters
    const char* const term = std::getenv("TERM");
    // Live drawing needs a terminal at both ends and a TERM that is set and not dumb. With a pipe
    // on either side the session is plain.
    const bool live = term && *term && std::strcmp(term, "dumb") != 0 && isatty(STDIN_FILENO) == 1
        && isatty(STDOUT_FILENO) == 1;
    struct sigaction action {};
    // The flags stay zero, without SA_RESTART, so a resize makes the waiting read return EINTR and
    // ReadCharacter can react at once.
    action.sa_handler = NoteResize;
    sigaction(SIGWINCH, &action, nullptr);
    Session current(type, live, saving);
    // Set before Run, because libedit's callbacks need it from the moment SetUp writes or reads
    // anything.
    session = &current;
    const int status = current.Run();
    session = nullptr;
    return status;
}

} // namespace tallyvox::cli

/*
 * Plays a user's part against a running calculator window by injecting mouse and key input, then
 * reads its fields back. Input arrives asynchronously as toolkit events, so an action is followed
 * by WaitUntil when its outcome can be tested, or by Settle when it cannot; both keep the event
 * loop running. StartCalculatorWindow must hand out a frame before a CalculatorDriver can use it,
 * and the driver only borrows that pointer. The driver's methods ignore a wait that times out,
 * which leaves it to the caller's own checks to notice.
 */
#include "CalculatorDriver.h"

#include "History.h"
#include "Settings.h"

#include <wx/confbase.h>

#include <cstdio>

#include "Evaluation.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <set>

bool ResultFields::operator==(const ResultFields& other) const
{
    return hex == other.hex && intText == other.intText && floatText == other.floatText
        && uintText == other.uintText && binary == other.binary;
}

// Quotes keep an empty field visible in a failure message, as in {Hex "", Int "Equation Error
// at:", ...}.
std::ostream& operator<<(std::ostream& out, const ResultFields& fields)
{
    return out << "{Hex \"" << fields.hex.utf8_string() << "\", Int \"" << fields.intText.utf8_string()
               << "\", Float \"" << fields.floatText.utf8_string() << "\", uInt \""
               << fields.uintText.utf8_string() << "\", Binary \"" << fields.binary.utf8_string() << "\"}";
}

// googletest finds this overload through argument-dependent lookup, so it has to stay in the
// global namespace, where wxString lives.
void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    wxStopWatch clock;
    while (true) {
        // With true, a nested call returns quietly instead of raising an assertion about recursive
        // yielding.
        wxTheApp->Yield(true);
        // Tested after the events and before the clock, so even a timeout of 0 gets one full try.
        if (done())
            return true;
        if (clock.Time() > timeoutMs)
            return false;
        wxMilliSleep(5);
    }
}

void Settle(int ms)
{
    wxStopWatch clock;
    // The body runs once even for 0 ms, so pending events are handled at least once.
    do {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (clock.Time() < ms);
}

void ForgetSavedState()
{
    settings::Install();
    wxConfigBase::Get()->DeleteAll();
    // The result of the removal is ignored because having no history file yet is an ordinary case.
    const std::string history = tallyvox::history::HistoryFile::DefaultPath();
    if (!history.empty())
        std::remove(history.c_str());
}

TallyvoxCalculatorMainFrame* StartCalculatorWindow(bool keepSavedState)
{
    if (!keepSavedState)
        ForgetSavedState();
    // OnInit returns only a bool, so the new frame is found by comparing the top-level windows
    // before and after it.
    const std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    if (!wxTheApp->OnInit())
        return nullptr;
    TallyvoxCalculatorMainFrame* frame = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (before.count(window) == 0)
            frame = dynamic_cast<TallyvoxCalculatorMainFrame*>(window);
    // The null test has to come first, as the lambda dereferences the frame.
    if (frame == nullptr || !WaitUntil([frame] { return frame->IsShownOnScreen(); }))
        return nullptr;
    Settle(150);
    return frame;
}

bool CloseCalculatorWindow(TallyvoxCalculatorMainFrame* frame)
{
    // Closing the window destroys it; nothing asks first.
    frame->Close();
    // The frame is deleted while this waits, so the lambda only compares its address with the list
    // and never dereferences it.
    return WaitUntil([frame] {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame) == wxTopLevelWindows.end();
    });
}

CalculatorDriver::CalculatorDriver(TallyvoxCalculatorMainFrame* frame) : m_frame(frame) {}

wxWindow* CalculatorDriver::Control(int id) const
{
    // The search is limited to this frame's descendants and gives null when no control has the id.
    return wxWindow::FindWindowById(id, m_frame);
}

wxTextCtrl* CalculatorDriver::Equation() const
{
    return wxDynamicCast(Control(MacCalculatorMainFrame::ID_EQUATION_TEXT), wxTextCtrl);
}

wxChoice* CalculatorDriver::Kind() const
{
    return wxDynamicCast(Control(MacCalculatorMainFrame::ID_KIND_CHOICE), wxChoice);
}

wxChoice* CalculatorDriver::Width() const
{
    return wxDynamicCast(Control(MacCalculatorMainFrame::ID_WIDTH_CHOICE), wxChoice);
}

ResultFields CalculatorDriver::Results() const
{
    // GetLabelText gives the text as displayed, without mnemonic markup.
    const auto shown = [this](int id) { return wxDynamicCast(Control(id), wxControl)->GetLabelText(); };
    // The values fill ResultFields by position, so this order must match the order of its members.
    return {shown(MacCalculatorMainFrame::ID_HEX_RESULT), shown(MacCalculatorMainFrame::ID_INT_RESULT),
            shown(MacCalculatorMainFrame::ID_FLOAT_RESULT), shown(MacCalculatorMainFrame::ID_UINT_RESULT),
            shown(MacCalculatorMainFrame::ID_BINARY_RESULT)};
}

wxString CalculatorDriver::EquationText() const
{
    return Equation()->GetValue();
}

void CalculatorDriver::FocusOn(wxWindow* window)
{
    // Without a window manager the keyboard follows the pointer: keep the
    // pointer over the window and give the control the toolkit's focus.
    m_frame->Raise();
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->GetScreenRect().GetLeftTop() + wxPoint(3, 3));
    if (wxWindow::FindFocus() != window) {
        // A text field selects all of its text when it gains the focus; keep
        // the selection and insertion point it had, as a click there would.
        wxTextCtrl* const text = wxDynamicCast(window, wxTextCtrl);
        long from = 0;
        long to = 0;
        if (text != nullptr)
            text->GetSelection(&from, &to);
        window->SetFocus();
        // The focus must have arrived before the selection is put back, or selecting all on focus
        // would overwrite it.
        WaitUntil([window] { return wxWindow::FindFocus() == window; }, 2000);
        if (text != nullptr)
            text->SetSelection(from, to);
    }
    Settle(20);
}

void CalculatorDriver::Type(const wxString& text)
{
    wxTextCtrl* equation = Equation();
    FocusOn(equation);

    // What the field will hold: the selection replaced by as much of the text
    // as the length limit lets in.
    long from = 0;
    long to = 0;
    equation->GetSelection(&from, &to);
    const wxString before = equation->GetValue();
    // With nothing selected, from and to are both the insertion point, and the text is simply
    // inserted there.
    const wxString prefix = before.Left(from);
    const wxString suffix = before.Mid(to);
    // With a limit of 500 and 499 characters kept, room is 1, so typing "23" adds just "2". The
    // clamp to 0 matters because Left takes an unsigned count, and a negative one would let the
    // whole text through.
    const long room = std::max<long>(0, long(tallyvox::maxEquationLength) - long(prefix.length() + suffix.length()));
    const wxString expected = prefix + text.Left(room) + suffix;

    wxUIActionSimulator simulator;
    simulator.Text(text.utf8_str());
    WaitUntil([&] { return equation->GetValue() == expected; });
    Settle(20);
}

void CalculatorDriver::Retype(const wxString& text)
{
    // Type works out its expected text from the current selection, so the whole line must be
    // selected before it starts.
    SelectAll();
    Type(text);
}

void CalculatorDriver::SelectAll()
{
    PressInEquation('a', wxMOD_CONTROL);
    // On an empty line both ends and the last position are 0, so this holds at once.
    WaitUntil([this] {
        long from = 0;
        long to = 0;
        Equation()->GetSelection(&from, &to);
        return from == 0 && to == Equation()->GetLastPosition();
    }, 2000);
}

void CalculatorDriver::EraseLine()
{
    SelectAll();
    PressInEquation(WXK_BACK);
    WaitUntil([this] { return EquationText().empty(); }, 2000);
}

void CalculatorDriver::Backspace()
{
    const size_t length = EquationText().length();
    PressInEquation(WXK_BACK);
    // Adding 1 on the left avoids length - 1, which would wrap around for an empty line.
    WaitUntil([this, length] { return EquationText().length() + 1 == length; }, 2000);
}

void CalculatorDriver::PressInEquation(int keyCode, int modifiers)
{
    FocusOn(Equation());
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    // What a key does depends on the caller, so there is no condition to wait for, only a fixed
    // pause.
    Settle(50);
}

void CalculatorDriver::PressIn(wxWindow* window, int keyCode, int modifiers)
{
    FocusOn(window);
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    Settle(50);
}

void CalculatorDriver::ClickAt(const wxPoint& screenPosition, int modifiers)
{
    m_frame->Raise();
    wxUIActionSimulator simulator;
    simulator.MouseMove(screenPosition);
    Settle(20);
    if (modifiers & wxMOD_SHIFT)
        simulator.KeyDown(WXK_SHIFT);
    simulator.MouseClick();
    // Shift must be released after the click, or it would stay held for later input.
    if (modifiers & wxMOD_SHIFT)
        simulator.KeyUp(WXK_SHIFT);
    Settle(50);
}

void CalculatorDriver::Choose(wxChoice* choice, const wxString& text)
{
    // Picking the item that is already chosen changes nothing and raises no
    // event under GTK.
    const int target = choice->FindString(text);
    if (choice->GetSelection() == target)
        return;
    // Select sends its keys to whichever control has the focus, so the list needs it first.
    FocusOn(choice);
    wxUIActionSimulator simulator;
    simulator.Select(text);
    WaitUntil([&] { return choice->GetSelection() == target; }, 2000);
    Settle(20);
}

void CalculatorDriver::Click(wxWindow* window)
{
    m_frame->Raise();
    wxUIActionSimulator simulator;
    // Aims at the centre: a control at (100, 40) of size 80x30 is clicked at (140, 55).
    simulator.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
    Settle(20);
    simulator.MouseClick();
    Settle(50);
}

// The frame's replaceable dialogs and notices: tests put functions of their
// own in place of the message boxes, the yes-or-no question and the notice
// strip, to observe them without blocking.
#include "TallyvoxCalculatorMainFrame.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {

TallyvoxCalculatorMainFrame::MessageBoxFunction& MessageBoxHook()
{
    // Being static inside the function, the hook is built on the first call, whatever the order in
    // which other files' statics start. It begins empty, and one function serves every frame of
    // the process.
    static TallyvoxCalculatorMainFrame::MessageBoxFunction hook;
    return hook;
}

TallyvoxCalculatorMainFrame::ConfirmFunction& ConfirmHook()
{
    static TallyvoxCalculatorMainFrame::ConfirmFunction hook;
    return hook;
}

TallyvoxCalculatorMainFrame::NoticeFunction& NoticeHook()
{
    static TallyvoxCalculatorMainFrame::NoticeFunction hook;
    return hook;
}

} // namespace

void TallyvoxCalculatorMainFrame::SetNoticeFunction(NoticeFunction function)
{
    NoticeHook() = std::move(function);
}

// Returns false when no function is set: nothing has been shown then, and the notice is still the
// caller's to present.
bool TallyvoxCalculatorMainFrame::NoticeByHook(wxWindow* near, const wxString& title, const wxString& text)
{
    if (!NoticeHook())
        return false;
    NoticeHook()(near, title, text);
    return true;
}

// Stays in force until the next call. An empty function brings the real message box back, since
// ShowMessageBox tests the hook each time.
void TallyvoxCalculatorMainFrame::SetMessageBoxFunction(MessageBoxFunction function)
{
    MessageBoxHook() = std::move(function);
}

void TallyvoxCalculatorMainFrame::ShowMessageBox(const wxString& message, const wxString& caption, long style)
{
    if (MessageBoxHook())
        MessageBoxHook()(message, caption, style);
    else
        wxMessageBox(message, caption, style, nullptr);
}

bool TallyvoxCalculatorMainFrame::MessageBoxReplaced()
{
    return bool(MessageBoxHook());
}

void TallyvoxCalculatorMainFrame::SetConfirmFunction(ConfirmFunction function)
{
    ConfirmHook() = std::move(function);
}

bool TallyvoxCalculatorMainFrame::Confirm(const wxString& message, const wxString& caption)
{
    if (ConfirmHook())
        return ConfirmHook()(message, caption);
    // No is the default button and any answer but wxYES gives false, so Enter pressed by habit
    // confirms nothing.
    return wxMessageBox(message, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, nullptr) == wxYES;
}

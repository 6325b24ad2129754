// The equation field's keys, and the focus after a choice in a list.
#include "TallyvoxCalculatorMainFrame.h"

#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void TallyvoxCalculatorMainFrame::OnEquationKey(wxKeyEvent& event)
{
    // The line has one row: Up and Down never let GTK move the focus to the
    // next control, where Return could then act on it unseen. They step
    // through the history instead.
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        ShowChanges(m_calculator.RecallOlder());
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        ShowChanges(m_calculator.RecallNewer());
        return;
    case WXK_ESCAPE:
        if (m_calculator.RecallPosition() == 0)
            break;
        ShowChanges(m_calculator.RecallDraft());
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        KeepLine();
        return;
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_HOME:
    case WXK_END:
        m_calculator.EndTypingGroup();
        break;
    default:
        break;
    }
    event.Skip();
}

void TallyvoxCalculatorMainFrame::FocusLineAfterMouseChoice()
{
#ifdef __WXGTK__
    // The event that made the choice: a button of the mouse, or a key.
    GdkEvent* current = gtk_get_current_event();
    const bool byMouse = current != nullptr
        && (current->type == GDK_BUTTON_PRESS || current->type == GDK_BUTTON_RELEASE
            || current->type == GDK_TOUCH_END);
    if (current != nullptr)
        gdk_event_free(current);
    if (!byMouse)
        return;
#endif
    CallAfter([this] { m_equationText->SetFocus(); });
}

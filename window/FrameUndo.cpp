// Undo and Redo of the line, from the Edit menu, their keys and the
// equation field's own context menu.
#include "TallyvoxCalculatorMainFrame.h"

#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

#ifdef __WXGTK__
// Undo and Redo at the top of the equation field's own context menu; they
// run the frame's commands.
void AddUndoItems(GtkEntry*, GtkWidget* popup, gpointer data)
{
    if (!GTK_IS_MENU(popup))
        return;
    auto* frame = static_cast<TallyvoxCalculatorMainFrame*>(data);
    const auto item = [&](const char* mnemonic, int id, bool enabled) {
        GtkWidget* menuItem = gtk_menu_item_new_with_mnemonic(mnemonic);
        gtk_widget_set_sensitive(menuItem, enabled);
        g_object_set_data(G_OBJECT(menuItem), "tallyvox-command", GINT_TO_POINTER(id));
        g_signal_connect(menuItem, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer target) {
            const int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(activated), "tallyvox-command"));
            wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, command);
            static_cast<wxEvtHandler*>(target)->QueueEvent(event);
        }), frame);
        return menuItem;
    };
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_prepend(GTK_MENU_SHELL(popup), separator);
    gtk_menu_shell_prepend(GTK_MENU_SHELL(popup),
                           item("_Redo", TallyvoxCalculatorMainFrame::ID_REDO_LINE, frame->CanRedoLine()));
    gtk_menu_shell_prepend(GTK_MENU_SHELL(popup),
                           item("_Undo", TallyvoxCalculatorMainFrame::ID_UNDO_LINE, frame->CanUndoLine()));
    gtk_widget_show_all(popup);
    // A menu whose pointer and keyboard grab is taken away (a click that
    // closed it arriving while the grab was being set up, another program's
    // grab) would stay open holding the toolkit's own grab, and every key
    // typed would go to it instead of the window: it closes instead.
    g_signal_connect(popup, "grab-broken-event", G_CALLBACK(+[](GtkWidget* menu, GdkEvent*, gpointer) -> gboolean {
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return FALSE;
    }), nullptr);
}
#endif

} // namespace

void TallyvoxCalculatorMainFrame::AddUndoToEquationContextMenu()
{
#ifdef __WXGTK__
    if (GTK_IS_ENTRY(m_equationText->GetHandle()))
        g_signal_connect(m_equationText->GetHandle(), "populate-popup", G_CALLBACK(AddUndoItems), this);
#endif
}

void TallyvoxCalculatorMainFrame::OnUndoCommand(wxCommandEvent& event)
{
    tallyvox::Calculator::Changes changes = event.GetId() == ID_UNDO_LINE ? m_calculator.Undo() : m_calculator.Redo();
    // The state brought back shows evaluated, or the captions for an empty
    // line, even where its text is the line's now.
    if (!changes.refused)
        changes.results = true;
    ShowChanges(changes);
}

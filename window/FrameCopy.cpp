// Copying a result field: by a double-click, its context menu or the Edit
// menu's Copy commands and their keys.
#include "TallyvoxCalculatorMainFrame.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include <algorithm>

void TallyvoxCalculatorMainFrame::ConnectCopyCommands()
{
    for (wxStaticText* field : m_resultFields)
        field->Bind(wxEVT_LEFT_DCLICK, &TallyvoxCalculatorMainFrame::OnResultDoubleClick, this);
    Bind(wxEVT_LEFT_DCLICK, &TallyvoxCalculatorMainFrame::OnResultDoubleClick, this);
    // Context menu events travel up from the fields to the frame.
    Bind(wxEVT_CONTEXT_MENU, &TallyvoxCalculatorMainFrame::OnResultContextMenu, this);
}

void TallyvoxCalculatorMainFrame::OnCopyCommand(wxCommandEvent& event)
{
    CopyResult(m_resultFields[std::size_t(event.GetId() - ID_COPY_VIEW)]);
}

void TallyvoxCalculatorMainFrame::OnEditMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() != m_editMenu)
        return;
    for (const tallyvox::ViewInfo& view : tallyvox::views)
        m_editMenu->Enable(CopyCommandId(view.index), HasResult(m_resultFields[view.index]));
    m_editMenu->Enable(ID_UNDO_LINE, m_calculator.CanUndo());
    m_editMenu->Enable(ID_REDO_LINE, m_calculator.CanRedo());
}

void TallyvoxCalculatorMainFrame::OnEditMenuClose(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() != m_editMenu)
        return;
    for (const tallyvox::ViewInfo& view : tallyvox::views)
        m_editMenu->Enable(CopyCommandId(view.index), true);
    m_editMenu->Enable(ID_UNDO_LINE, true);
    m_editMenu->Enable(ID_REDO_LINE, true);
}

wxStaticText* TallyvoxCalculatorMainFrame::ResultFieldAt(const wxPoint& screenPosition) const
{
    for (wxStaticText* field : m_resultFields)
        if (field->GetScreenRect().Contains(screenPosition))
            return field;
    return nullptr;
}

void TallyvoxCalculatorMainFrame::OnResultContextMenu(wxContextMenuEvent& event)
{
    wxPoint position = event.GetPosition();
    if (position == wxDefaultPosition) // from the keyboard: no pointer position
        position = wxGetMousePosition();
    const wxStaticText* field = ResultFieldAt(position);
    if (field == nullptr) {
        event.Skip();
        return;
    }
    wxMenu menu;
    menu.Append(wxID_COPY, _("Copy"));
    menu.Enable(wxID_COPY, HasResult(field));
    if (GetPopupMenuSelectionFromUser(menu, ScreenToClient(position)) == wxID_COPY)
        CopyResult(field);
}

void TallyvoxCalculatorMainFrame::OnResultDoubleClick(wxMouseEvent& event)
{
    const wxWindow* clicked = static_cast<wxWindow*>(event.GetEventObject());
    const wxStaticText* field = ResultFieldAt(clicked->ClientToScreen(event.GetPosition()));
    if (field == nullptr || !CopyResult(field))
        event.Skip();
}

bool TallyvoxCalculatorMainFrame::HasResult(const wxStaticText* field) const
{
    // An error text in the Int field is a message, not a result; the rest of
    // the line in the Binary field can be copied.
    // A hidden field (of the More group) has nothing to copy, and a dash
    // stands for a view that does not apply to the type.
    if (m_showingError && field == m_intResult)
        return false;
    if (!field->IsShown())
        return false;
    const wxString text = field->GetLabelText();
    return m_showingResults && !text.empty() && text != wxString::FromUTF8(tallyvox::notApplicableText);
}

bool TallyvoxCalculatorMainFrame::CopyResult(const wxStaticText* field)
{
    if (!HasResult(field))
        return false;
    bool copied = false;
    {
        wxClipboardLocker clipboard;
        if (!clipboard)
            return false;
        // Grouped digits are copied without their thin spaces: the copy
        // reads back as input. A view never grouped keeps its text whole
        // (the Char text of U+2009 shows the thin space itself).
        wxString text = m_resultFitter.FullText(field);
        const auto shown = std::find(m_resultFields.begin(), m_resultFields.end(), field);
        if (shown != m_resultFields.end()
            && tallyvox::views[std::size_t(shown - m_resultFields.begin())].grouping != tallyvox::DigitGrouping::None)
            text.Replace(wxString::FromUTF8(groupSeparator), wxEmptyString);
        copied = wxTheClipboard->SetData(new wxTextDataObject(text));
    }
    // A copied result is a result the user wanted: its line is kept.
    if (copied)
        KeepLine();
    return copied;
}

/*
 * Shows the kept lines as table rows and tells which entry the current row stands for. Refresh
 * rebuilds all rows from the history, which the list only refers to, so the history must outlive
 * the list and Refresh must follow each change to it. Rows are appended in entry order and the
 * columns are not sortable, so a row number is also an entry index.
 */
#include "HistoryList.h"

#include <wx/intl.h>

#include <wx/vector.h>

HistoryList::HistoryList(wxWindow* parent, int id, const tallyvox::history::History& history)
    : wxDataViewListCtrl(parent, id, wxDefaultPosition, wxSize(-1, 140), wxDV_SINGLE | wxDV_ROW_LINES)
    , m_history(history)
{
    AppendTextColumn(_("Line"), wxDATAVIEW_CELL_INERT, 280, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    AppendTextColumn(_("Type"), wxDATAVIEW_CELL_INERT, 130, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    AppendTextColumn(_("Result"), wxDATAVIEW_CELL_INERT, 150, wxALIGN_RIGHT, wxDATAVIEW_COL_RESIZABLE);
    SetToolTip(_("Kept lines: Enter or a double-click recalls one; the context menu copies or deletes it"));
    Refresh();
}

void HistoryList::Refresh()
{
    DeleteAllItems();
    // One value for each column, in the order the constructor appended them.
    wxVector<wxVariant> row(3);
    for (const tallyvox::history::Entry& entry : m_history.Entries()) {
        row[0] = wxString::FromUTF8(entry.line);
        row[1] = TypeText(entry.type);
        row[2] = MainResult(entry);
        AppendItem(row);
    }
    if (GetItemCount() > 0) {
        // Deleting the rows dropped the user's current row, so the newest takes its place.
        const wxDataViewItem newest = RowToItem(GetItemCount() - 1);
        SetCurrentItem(newest);
        EnsureVisible(newest);
    }
}

long HistoryList::CurrentEntry() const
{
    const wxDataViewItem current = GetCurrentItem();
    if (!current.IsOk())
        return -1;
    const int row = ItemToRow(current);
    // The size check covers a history that has shrunk since the last Refresh.
    return row >= 0 && std::size_t(row) < m_history.Entries().size() ? row : -1;
}

wxString HistoryList::TypeText(tallyvox::PrimitiveType type)
{
    const tallyvox::PrimitiveTypeInfo& info = tallyvox::InfoOf(type);
    // Kind and width are translated separately, so each needs its own catalogue entry.
    return wxGetTranslation(wxString::FromUTF8(info.kind.data(), info.kind.size())) + " "
        + wxGetTranslation(wxString::FromUTF8(info.width.data(), info.width.size()));
}

wxString HistoryList::MainResult(const tallyvox::history::Entry& entry)
{
    const bool isFloat = tallyvox::InfoOf(entry.type).isFloat;
    return wxString::FromUTF8(isFloat ? entry.texts.floatText : entry.texts.intText);
}

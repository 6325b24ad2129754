#include "HistoryList.h"

#include <wx/intl.h>

HistoryList::HistoryList(wxWindow* parent, int id, const tallyvox::history::History& history)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(-1, 140),
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN)
    , m_history(history)
{
    AppendColumn(_("Line"), wxLIST_FORMAT_LEFT, 300);
    AppendColumn(_("Type"), wxLIST_FORMAT_LEFT, 130);
    AppendColumn(_("Result"), wxLIST_FORMAT_RIGHT, 180);
    SetToolTip(_("Kept lines: Enter or a double-click recalls one; the context menu copies or deletes it"));
    // The columns share the list's width, so that no column is cut off.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const int width = GetClientSize().x;
        if (width <= 0)
            return;
        SetColumnWidth(0, width * 45 / 100);
        SetColumnWidth(1, width * 22 / 100);
        SetColumnWidth(2, width - width * 45 / 100 - width * 22 / 100);
    });
    Refresh();
}

void HistoryList::Refresh()
{
    const long count = long(m_history.Entries().size());
    SetItemCount(count);
    if (count > 0) {
        EnsureVisible(count - 1);
        if (GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) < 0)
            SetItemState(count - 1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    }
    wxListCtrl::Refresh();
}

long HistoryList::FocusedEntry() const
{
    const long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    return item >= 0 && item < long(m_history.Entries().size()) ? item : -1;
}

wxString HistoryList::TypeText(tallyvox::PrimitiveType type)
{
    const tallyvox::PrimitiveTypeInfo& info = tallyvox::InfoOf(type);
    return wxGetTranslation(wxString::FromUTF8(info.kind.data(), info.kind.size())) + " "
        + wxGetTranslation(wxString::FromUTF8(info.width.data(), info.width.size()));
}

wxString HistoryList::MainResult(const tallyvox::history::Entry& entry)
{
    const bool isFloat = tallyvox::InfoOf(entry.type).isFloat;
    return wxString::FromUTF8(isFloat ? entry.texts.floatText : entry.texts.intText);
}

wxString HistoryList::OnGetItemText(long item, long column) const
{
    const auto& entries = m_history.Entries();
    if (item < 0 || item >= long(entries.size()))
        return wxString();
    const tallyvox::history::Entry& entry = entries[std::size_t(item)];
    switch (column) {
    case 0:
        return wxString::FromUTF8(entry.line);
    case 1:
        return TypeText(entry.type);
    default:
        return MainResult(entry);
    }
}

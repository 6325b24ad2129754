#include "HistoryList.h"

#include <wx/intl.h>

#include <wx/vector.h>

#include <algorithm>
#include <string_view>

namespace {

// The view a type's values are read in: the one its kind is named after
// (Int, uInt or Float), as the type table's kinds and the view table's
// labels name them.
constexpr tallyvox::ViewIndex MainView(tallyvox::PrimitiveType type)
{
    const std::string_view kind = tallyvox::InfoOf(type).kind;
    for (std::size_t n = 0; n < tallyvox::views.size(); ++n)
        if (kind == tallyvox::views[n].label)
            return tallyvox::ViewIndex(n);
    return tallyvox::intView;
}

constexpr bool EveryKindHasItsView()
{
    for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::primitiveTypes)
        if (info.kind != tallyvox::views[MainView(info.type)].label)
            return false;
    return true;
}
static_assert(EveryKindHasItsView(), "each kind of the type table is the label of a view");

} // namespace

HistoryList::HistoryList(wxWindow* parent, int id, const tallyvox::history::History& history)
    : wxDataViewListCtrl(parent, id, wxDefaultPosition, wxSize(-1, height), wxDV_SINGLE | wxDV_ROW_LINES)
    , m_history(history)
{
    AppendTextColumn(_("Line"), wxDATAVIEW_CELL_INERT, 280, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    AppendTextColumn(_("Type"), wxDATAVIEW_CELL_INERT, 130, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    AppendTextColumn(_("Result"), wxDATAVIEW_CELL_INERT, 150, wxALIGN_RIGHT, wxDATAVIEW_COL_RESIZABLE);
    // A text wider than its column ends in an ellipsis; the copy commands of
    // the context menu copy it whole.
    for (unsigned n = 0; n < GetColumnCount(); ++n)
        GetColumn(n)->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
    SetToolTip(_("Kept lines: Enter or a double-click recalls one; the context menu copies or deletes it"));
    Refresh();
}

int HistoryList::GiveWay(int excess)
{
    // The column headings and three rows.
    const int least = std::min(height, 4 * (GetCharHeight() + 8));
    const int given = std::clamp(excess, 0, height - least);
    if (GetMinSize().y != height - given) {
        SetMinSize(wxSize(-1, height - given));
        InvalidateBestSize();
    }
    return excess - given;
}

wxSize HistoryList::DoGetBestSize() const
{
    // The toolkit would give the size the list has now; it scrolls within
    // the height it is given.
    return wxSize(wxDataViewListCtrl::DoGetBestSize().x, GetMinSize().y);
}

void HistoryList::Append(const tallyvox::history::Entry& entry)
{
    wxVector<wxVariant> row(3);
    row[0] = wxString::FromUTF8(entry.line);
    row[1] = TypeText(entry.type);
    row[2] = MainResult(entry);
    AppendItem(row);
    m_shown.push_back({entry.time, entry.type, entry.line});
}

void HistoryList::Refresh()
{
    const auto& entries = m_history.Entries();
    const auto same = [](const Shown& shown, const tallyvox::history::Entry& entry) {
        return shown.time == entry.time && shown.type == entry.type && shown.line == entry.line;
    };
    const bool onlyAdded = m_shown.size() <= entries.size()
        && std::equal(m_shown.begin(), m_shown.end(), entries.begin(), same);
    const long current = CurrentEntry();
    const bool followNewest = !onlyAdded || current < 0 || std::size_t(current) + 1 == m_shown.size();
    if (onlyAdded && m_shown.size() == entries.size())
        return;
    const bool keepSelection = onlyAdded && GetSelectedItemsCount() > 0;
    if (!onlyAdded) {
        DeleteAllItems();
        m_shown.clear();
    }
    for (std::size_t n = m_shown.size(); n < entries.size(); ++n)
        Append(entries[n]);
    if (GetItemCount() > 0) {
        const wxDataViewItem newest = RowToItem(GetItemCount() - 1);
        // The toolkit selects the row it makes current; a selection is the
        // recalled entry (ShowRecalled), so the newest stays unselected.
        if (followNewest)
            SetCurrentItem(newest);
        if (!keepSelection && GetSelectedItemsCount() > 0)
            UnselectAll();
        EnsureVisible(newest);
    }
}

long HistoryList::CurrentEntry() const
{
    const wxDataViewItem current = GetCurrentItem();
    if (!current.IsOk())
        return -1;
    const int row = ItemToRow(current);
    return row >= 0 && std::size_t(row) < m_shown.size() ? row : -1;
}

void HistoryList::ShowRecalled(std::size_t position)
{
    const int rows = GetItemCount();
    if (position == 0 || position > std::size_t(rows)) {
        if (GetSelectedItemsCount() > 0)
            UnselectAll();
        return;
    }
    const wxDataViewItem recalled = RowToItem(rows - int(position));
    SetCurrentItem(recalled);
    Select(recalled);
    EnsureVisible(recalled);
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
    return wxString::FromUTF8(entry.texts[tallyvox::views[MainView(entry.type)].index]);
}

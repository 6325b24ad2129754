// The history panel: the kept lines, newest at the bottom, each with its
// type and its main result (the view its kind is named after: Int, uInt or
// Float). A native list with columns, which screen readers read as a table.
#ifndef TALLYVOX_WINDOW_HISTORYLIST_H
#define TALLYVOX_WINDOW_HISTORYLIST_H

#include "History.h"

#include <wx/dataview.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class HistoryList : public wxDataViewListCtrl {
public:
    HistoryList(wxWindow* parent, int id, const tallyvox::history::History& history);

    // Shows the model's entries as they are now. Entries added after the
    // ones shown are appended, and the current row stays where it was
    // unless it was the newest; otherwise the list is rebuilt with the
    // newest current. The newest is then in view.
    void Refresh();
    // The entry of the current row (the row Enter or the context menu acts
    // on), oldest first; -1 when none.
    long CurrentEntry() const;
    // Follows the recall of Up and Down in the equation field: `position` 0
    // (the draft) selects nothing; n selects the n-th newest entry and
    // scrolls it into view.
    void ShowRecalled(std::size_t position);

    // Makes the list up to `excess` pixels lower than its own height, never
    // lower than a few rows (it scrolls); 0 gives it its own height again.
    // Returns the part of `excess` it could not take.
    int GiveWay(int excess);

    // The texts of one row, as shown and as a screen reader reads them.
    static wxString TypeText(tallyvox::PrimitiveType type);
    static wxString MainResult(const tallyvox::history::Entry& entry);

protected:
    wxSize DoGetBestSize() const override;

private:
    // The list's own height.
    static constexpr int height = 140;

    struct Shown {
        std::int64_t time;
        tallyvox::PrimitiveType type;
        std::string line;
    };
    void Append(const tallyvox::history::Entry& entry);

    const tallyvox::history::History& m_history;
    std::vector<Shown> m_shown; // the rows, oldest first
};

#endif

// The history panel: the kept lines, newest at the bottom, each with its
// type and its main result (Int, or Float for the float kinds). A native
// list with columns, which screen readers read as a table.
#ifndef TALLYVOX_WINDOW_HISTORYLIST_H
#define TALLYVOX_WINDOW_HISTORYLIST_H

#include "History.h"

#include <wx/dataview.h>

class HistoryList : public wxDataViewListCtrl {
public:
    HistoryList(wxWindow* parent, int id, const tallyvox::history::History& history);

    // Shows the model's entries as they are now, the newest in view.
    void Refresh();
    // The entry of the current row (the row Enter or the context menu acts
    // on), oldest first; -1 when none.
    long CurrentEntry() const;

    // The texts of one row, as shown and as a screen reader reads them.
    static wxString TypeText(tallyvox::PrimitiveType type);
    static wxString MainResult(const tallyvox::history::Entry& entry);

private:
    const tallyvox::history::History& m_history;
};

#endif

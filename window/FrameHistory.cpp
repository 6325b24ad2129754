// The history in the window: lines kept with their type, their recall, the
// history list and its menu, and the Edit menu's history commands.
#include "TallyvoxCalculatorMainFrame.h"

#include "Accessibility.h"
#include "Settings.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <array>
#include <optional>

namespace {

// How often the shown history list looks for lines other programs kept.
constexpr int historyWatchMs = 1000;

} // namespace

void TallyvoxCalculatorMainFrame::AddHistoryCommands()
{
    m_calculator.History().SetSaving(settings::Get(settings::keepHistory));
    m_editMenu->Check(ID_KEEP_HISTORY, m_calculator.History().Saving());
    if (settings::Get(settings::historyPanelShown))
        ShowHistoryPanel(true);
}

void TallyvoxCalculatorMainFrame::ShowHistoryPanel(bool shown)
{
    m_viewMenu->Check(ID_VIEW_HISTORY, shown);
    if ((m_historyList != nullptr) == shown)
        return;
    // The list exists only while it is shown: a hidden one would still be
    // reached by the toolkit's Tab navigation through its inner table.
    if (shown) {
        m_calculator.History().Refresh();
        m_historyList = new HistoryList(this, ID_HISTORY_LIST, m_calculator.History());
        m_historyList->SetFont(GetFont());
        accessibility::NameControl(m_historyList, wxT("History"));
        // Under the controls, above the strip at the bottom of the window;
        // it takes what the window grows taller.
        GetSizer()->Insert(GetSizer()->GetItemCount() - 1, m_historyList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP,
                           6);
        m_historyList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &TallyvoxCalculatorMainFrame::OnHistoryActivated, this);
        m_historyList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &TallyvoxCalculatorMainFrame::OnHistoryContextMenu,
                            this);
        // Lines that another window or a terminal keeps appear while the
        // list is shown: the file is looked at once a second (one stat when
        // nothing changed), never on a keystroke.
        m_historyWatch.Start(historyWatchMs);
    } else {
        m_historyWatch.Stop();
        if (m_historyList->HasFocus() || FindFocus() == m_historyList)
            m_equationText->SetFocus();
        GetSizer()->Detach(m_historyList);
        m_historyList->Destroy();
        m_historyList = nullptr;
    }
    FixHeightToLayout();
}

void TallyvoxCalculatorMainFrame::ShowHistoryNotice()
{
    if (const std::optional<std::string> notice = m_calculator.History().TakeNotice())
        ShowNotice(_("History"), wxString::FromUTF8(*notice));
}

void TallyvoxCalculatorMainFrame::KeepLine()
{
    // The model keeps a line that evaluated, with its type.
    ShowChanges(m_calculator.Keep());
    ShowHistoryNotice();
}

void TallyvoxCalculatorMainFrame::FollowRecallInHistoryList()
{
    if (m_historyList != nullptr)
        m_historyList->ShowRecalled(m_calculator.RecallPosition());
}

void TallyvoxCalculatorMainFrame::WatchHistoryFile(wxTimerEvent&)
{
    // While a line is recalled the list and the recall stay as they are;
    // what others kept comes in once the line is the draft again.
    if (m_historyList == nullptr || m_calculator.RecallPosition() != 0)
        return;
    if (m_calculator.History().Refresh())
        m_historyList->Refresh();
}

void TallyvoxCalculatorMainFrame::OnHistoryActivated(wxDataViewEvent& event)
{
    const long index = event.GetItem().IsOk() ? m_historyList->ItemToRow(event.GetItem()) : -1;
    if (index < 0 || std::size_t(index) >= m_calculator.History().Entries().size())
        return;
    ShowChanges(m_calculator.RecallEntry(std::size_t(index)));
    m_equationText->SetFocus();
}

void TallyvoxCalculatorMainFrame::OnHistoryContextMenu(wxDataViewEvent& event)
{
    if (event.GetItem().IsOk())
        m_historyList->SetCurrentItem(event.GetItem());
    const long index = m_historyList->CurrentEntry();
    if (index < 0)
        return;
    const tallyvox::history::Entry entry = m_calculator.History().Entries()[std::size_t(index)];
    // An entry keeps the texts of the Main views; the others are derived
    // from its value, in its type. Copies are plain: no group separators.
    const std::optional<tallyvox::ViewValue> value = tallyvox::ValueOfKeptTexts(entry.type, entry.texts);
    tallyvox::ResultTexts texts;
    std::array<bool, tallyvox::viewCount> has{};
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        if (view.keptInHistory) {
            texts[view.index] = entry.texts[view.index];
            has[view.index] = true;
        } else if (value) {
            has[view.index] = tallyvox::FormatView(*value, view.index, texts[view.index]);
        }
    }
    wxMenu menu;
    menu.Append(ID_HISTORY_COPY_LINE, _("Copy &Line"));
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        menu.Append(HistoryCopyCommandId(view.index),
                    wxString::Format(_("Copy %s"), wxString::FromUTF8(view.accessibleName)));
        menu.Enable(HistoryCopyCommandId(view.index), has[view.index]);
    }
    menu.AppendSeparator();
    menu.Append(ID_HISTORY_DELETE, _("&Delete"));
    // The rows stay the entries they are while the menu is open.
    m_historyWatch.Stop();
    const int chosen = m_historyList->GetPopupMenuSelectionFromUser(menu);
    m_historyWatch.Start(historyWatchMs);
    if (chosen == wxID_NONE)
        return;
    wxString text;
    if (chosen == ID_HISTORY_DELETE) {
        m_calculator.History().Remove(std::size_t(index));
        m_historyList->Refresh();
        ShowHistoryNotice();
        return;
    }
    if (chosen == ID_HISTORY_COPY_LINE)
        text = wxString::FromUTF8(entry.line);
    else
        text = wxString::FromUTF8(texts[tallyvox::ViewIndex(chosen - ID_HISTORY_COPY_VIEW)]);
    wxClipboardLocker clipboard;
    if (!!clipboard)
        wxTheClipboard->SetData(new wxTextDataObject(text));
}

void TallyvoxCalculatorMainFrame::OnHistoryCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_VIEW_HISTORY:
        ShowHistoryPanel(m_historyList == nullptr);
        settings::Set(settings::historyPanelShown, m_historyList != nullptr);
        break;
    case ID_KEEP_HISTORY:
        m_calculator.History().SetSaving(event.IsChecked());
        settings::Set(settings::keepHistory, event.IsChecked());
        break;
    case ID_CLEAR_HISTORY:
        if (Confirm(_("Delete every kept line from the history list and its file? This cannot be undone."),
                    _("Clear History"))) {
            m_calculator.History().Clear();
            if (m_historyList != nullptr)
                m_historyList->Refresh();
            ShowHistoryNotice();
        }
        break;
    default:
        event.Skip();
        break;
    }
}

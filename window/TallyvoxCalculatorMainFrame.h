// The calculator window: a front end of the calculator's model
// (tallyvox::Calculator). Every handler tells the model what the user did,
// and the window then shows what the model says changed: the line, the type
// in the two lists, the five result fields, the bit panel, the history list
// and its selection, and the menus' enable states. No widget is read back to
// learn the line or the type.
#ifndef TALLYVOX_WINDOW_TALLYVOXCALCULATORMAINFRAME_H
#define TALLYVOX_WINDOW_TALLYVOXCALCULATORMAINFRAME_H

#include "BitPanel.h"
#include "Calculator.h"
#include "HistoryList.h"
#include "MacCalculatorMainFrame.h"

#include "Evaluation.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TallyvoxCalculatorMainFrame : public MacCalculatorMainFrame {
public:
    // Shows a modal message box (message, caption, style). Replaceable so that
    // the Help and About texts can be observed without blocking.
    using MessageBoxFunction = std::function<void(const wxString& message, const wxString& caption, long style)>;

    // The commands of the menus (see Menus.h) and the panels' controls. The
    // Edit menu has one item per view that copies its result field, in the
    // views' order (Ctrl+1 onwards).
    enum CommandId {
        ID_COPY_VIEW = wxID_HIGHEST + 1, // one per view
        ID_UNDO_LINE = ID_COPY_VIEW + int(tallyvox::viewCount),
        ID_REDO_LINE,
        ID_VIEW_HISTORY,
        ID_KEEP_HISTORY,
        ID_CLEAR_HISTORY,
        ID_HISTORY_LIST,
        ID_HISTORY_COPY_LINE,
        ID_HISTORY_COPY_VIEW, // one per view, in the views' order
        ID_HISTORY_DELETE = ID_HISTORY_COPY_VIEW + int(tallyvox::viewCount),
        ID_VIEW_BITS,
        ID_BIT_PANEL,
        ID_VIEW_MORE_VIEWS,
        ID_GROUP_DIGITS,
        ID_VIEW_NOTES,
    };

    // What Group Digits draws between two groups of digits, and a copy
    // leaves out: U+2009 THIN SPACE.
    static constexpr const char* groupSeparator = "\xe2\x80\x89";

    static constexpr int CopyCommandId(tallyvox::ViewIndex view) { return ID_COPY_VIEW + int(view); }
    static constexpr int HistoryCopyCommandId(tallyvox::ViewIndex view) { return ID_HISTORY_COPY_VIEW + int(view); }

    // Asks a yes-or-no question (message, caption); true for yes.
    // Replaceable so that tests can answer.
    using ConfirmFunction = std::function<bool(const wxString& message, const wxString& caption)>;
    static void SetConfirmFunction(ConfirmFunction function);

    // Shows a short notice that the user sees without sound, near the
    // equation field (text). Replaceable so that tests can observe it.
    using NoticeFunction = std::function<void(wxWindow* near, const wxString& title, const wxString& text)>;
    static void SetNoticeFunction(NoticeFunction function);

    TallyvoxCalculatorMainFrame(wxWindow* parent, int id, wxString title, wxPoint pos, wxSize size, int style);
    ~TallyvoxCalculatorMainFrame() override;

    bool CanUndoLine() const { return m_calculator.CanUndo(); }
    bool CanRedoLine() const { return m_calculator.CanRedo(); }

    // Chooses `type`, in the model and the two lists, without showing its
    // results.
    void SelectType(tallyvox::PrimitiveType type);
    // Starts with `type` chosen and, when given, `line` in the equation field
    // instead of "0", and shows the line evaluated.
    void StartWith(tallyvox::PrimitiveType type, const std::optional<std::string>& line);

    // Replaces the function that shows the Help and About boxes; an empty
    // function restores wxMessageBox without a parent window.
    static void SetMessageBoxFunction(MessageBoxFunction function);

    // Shows the help text in a modal dialog that fits the screen of `parent`
    // and scrolls; Enter and Escape close it. Without a message box hook,
    // F1 shows the help this way.
    static void ShowHelpDialog(wxWindow* parent, const wxString& text);

protected:
    void OnAbout(wxCommandEvent& event) override;
    void OnHelp(wxCommandEvent& event) override;
    void EquationChanged(wxCommandEvent& event) override;
    void UpdateBitWidth(wxCommandEvent& event) override;
    void ChangeDataType(wxCommandEvent& event) override;
    void Clear(wxCommandEvent& event) override;
    void AfterFirstDrawing() override;
    // The history list gives way first, down to a few rows, then the bit
    // panel's anatomy, which then scrolls.
    void GiveWay(int excess) override;

    // Shows the model's evaluation of its line in its type; does nothing for
    // an empty line.
    void PickType();

    // Writes the five fields from the model's evaluation (of its line in
    // `type`, the model's type) and shows it in the bit panel.
    void EvaluateExpression(tallyvox::PrimitiveType type);

    // Shows in the two lists the model's type.
    void ShowType();

    // Puts the widths of `kind` into the width list unless it holds them
    // already, and returns them; the selection is left to the caller.
    std::vector<std::string_view> FillWidthList(std::string_view kind);

    // How an empty line shows: the fields keep the last results when the
    // line was emptied by typing, and show their captions otherwise (Clear,
    // Undo, a recalled empty draft, a type chosen for an empty line).
    enum class EmptyLine { KeepResults, ShowCaptions };
    // Shows what `changes` says the model changed.
    void ShowChanges(const tallyvox::Calculator::Changes& changes, EmptyLine empty = EmptyLine::ShowCaptions);
    // Puts the model's line and insertion point into the equation field,
    // without a change event.
    void ShowLine();

private:
    // The Help and About texts (FrameHelp.cpp).
    static wxString HelpText();
    static wxString AboutText();
    // The replaceable dialogs and notices (FrameTestHooks.cpp).
    static void ShowMessageBox(const wxString& message, const wxString& caption, long style);
    static bool MessageBoxReplaced();
    // Shows the notice through the replacing function if there is one.
    static bool NoticeByHook(wxWindow* near, const wxString& title, const wxString& text);

    // Makes the File, Edit and View menus from the command table (Menus.cpp)
    // and binds their commands.
    void AddMenus();

    // Copying a result field: a right-click opens a menu with "Copy", a
    // double-click copies at once. GTK labels have no window of their own, so
    // the frame receives their clicks too; the field is found by position.
    void ConnectCopyCommands();
    wxStaticText* ResultFieldAt(const wxPoint& screenPosition) const;
    void OnResultContextMenu(wxContextMenuEvent& event);
    void OnResultDoubleClick(wxMouseEvent& event);
    // The keyboard way: the Edit menu. Its items show whether their field has
    // a result while the menu is open, and are enabled while it is closed so
    // that their accelerators always reach OnCopyCommand.
    void OnCopyCommand(wxCommandEvent& event);
    void OnEditMenuOpen(wxMenuEvent& event);
    void OnEditMenuClose(wxMenuEvent& event);
    // Puts the field's text on the clipboard as it shows; false when the
    // field shows no result (its caption, or nothing).
    bool CopyResult(const wxStaticText* field);
    bool HasResult(const wxStaticText* field) const;

    // A paste that would make the line longer than the field's limit is
    // refused whole: the line and the results stay, and a notice says why.
    void OnEquationPaste(wxClipboardTextEvent& event);
    // Typing into a line that has the most characters accepted: the toolkit
    // drops the character, and the same notice says why.
    void OnEquationFull(wxCommandEvent& event);
    void RefuseLongerLine(const wxString& title, std::size_t length);
    void ShowNotice(const wxString& title, const wxString& text);
    void PlaceNotice();

    // Keys of the equation field: Up and Down never move the focus out of it.
    void OnEquationKey(wxKeyEvent& event);
    // After a choice in a list made with the mouse, typing goes on in the line.
    void FocusLineAfterMouseChoice();

    // History: Enter in the line, or a copied result, keeps the line with its
    // type; Up, Down and Escape recall; the panel lists what was kept.
    void KeepLine();
    void AddHistoryCommands();
    void OnHistoryCommand(wxCommandEvent& event);
    void OnHistoryActivated(wxDataViewEvent& event);
    void OnHistoryContextMenu(wxDataViewEvent& event);
    void ShowHistoryPanel(bool shown);
    void ShowHistoryNotice();
    // The list's selection is the recalled entry; nothing at the draft.
    void FollowRecallInHistoryList();
    // Takes in what other programs kept, while the list is shown.
    void WatchHistoryFile(wxTimerEvent& event);
    static bool Confirm(const wxString& message, const wxString& caption);

    // The bit panel under the Binary field (View > Bits): it shows the last
    // evaluation, and a flipped bit replaces the line as one undo step.
    void AddBitsPanel();
    void MakeBitsPanel();
    bool BitsPanelShown() const;
    void ShowBitsPanel(bool shown);
    void OnBitsCommand(wxCommandEvent& event);
    void ShowEvaluationInBitPanel();
    // A bit flipped in the panel: the model flips it and the window shows
    // the new line; why not, when it was refused.
    std::optional<std::string> FlipBit(unsigned bit);

    // The More group of views (View > More Views) and grouped digits (View >
    // Group Digits), FrameMoreViews.cpp. The More group's fields show their
    // views of the evaluation shown, formatted only while they show.
    void AddMoreViews();
    bool MoreViewsShown() const;
    void ShowMoreViews(bool shown);
    void GroupDigits(bool grouped);
    void OnMoreViewsCommand(wxCommandEvent& event);
    void OnGroupDigitsCommand(wxCommandEvent& event);
    // What the field of `view` shows for `text`, a text of that view: with
    // its digits grouped while grouping is on and `isValue` (not an error text).
    wxString ShownText(tallyvox::ViewIndex view, const std::string& text, bool isValue) const;
    // Writes the shown fields of the More group from `evaluation`.
    void ShowMoreTexts(const tallyvox::Evaluation& evaluation);
    // Writes the shown fields from `evaluation`, in the grouping of now.
    void ShowTexts(const tallyvox::Evaluation& evaluation);
    // The fields show again what they show, in the grouping and with the
    // groups of now: the model's evaluation, or on a line emptied by typing
    // the last results, which the fields keep (m_shownValue).
    void ShowShownAgain();

    // The reason of a refused line in the row of the Float and uInt fields,
    // or the two fields again for any other evaluation (null: none).
    void ShowReason(const tallyvox::Evaluation* evaluation);
    // The reason's fonts for a row `height` pixels high: the largest size at
    // which one line fits it, and at which two do.
    void FitReasonFonts(int height);
    // Shows the reason in the one-line size where it fits, else in two lines.
    void PickReasonFont();

    // The notes of the evaluation shown (FrameNotes.cpp): one line in the
    // strip at the bottom of the window, and a mark under each operator,
    // literal or name they are about in the equation field, while View > C
    // Notes is on. `evaluation` null, or not a success: none.
    void AddNotes();
    void ShowNotes(const tallyvox::Evaluation* evaluation);
    void OnNotesCommand(wxCommandEvent& event);
    // Over the strip at the bottom, in the largest size whose line fits it;
    // hidden while a notice takes the strip, or without notes.
    void PlaceNotes();
    // Marks [at, at + length) of each note in the equation field; none for
    // null.
    void MarkNotes(const tallyvox::Notes* notes);

    // Undo and Redo of the line.
    void OnUndoCommand(wxCommandEvent& event);
    void AddUndoToEquationContextMenu();
    // The five fields show their captions, as after Clear.
    void ShowCaptions();

    wxStaticText* m_noticeLine = nullptr; // made when the first notice is shown
    wxString m_noticeText;                // the whole text, unwrapped
    int m_noticeWrapWidth = 0;            // the width it is wrapped to
    int m_noticeStripHeight = 0;          // the strip's height without a notice
    wxTimer m_noticeTimer;
    int m_reasonFontHeight = 0; // the row height the reason's fonts were fitted to
    wxFont m_reasonOneLine, m_reasonTwoLines;
    bool m_reasonSizeBound = false;
    wxStaticText* m_notesLine = nullptr; // made when the first note is shown
    bool m_notesOn = true;                // View > C Notes
    bool m_notesSizeBound = false;
    int m_notesFontHeight = 0;            // the strip height its font was fitted to
    wxString m_notesText;                 // what it shows; empty: nothing
    // The ranges marked in the equation field, in bytes of its text.
    std::vector<std::pair<std::size_t, std::size_t>> m_markedRanges;
    wxMenu* m_editMenu = nullptr;
    wxMenu* m_viewMenu = nullptr;
    // The line, the type, its evaluation, undo, recall and the history.
    tallyvox::Calculator m_calculator;
    HistoryList* m_historyList = nullptr;
    wxTimer m_historyWatch;
    BitPanel* m_bitPanel = nullptr;
    // The next change of the line is a step of its own (a paste).
    bool m_nextChangeIsStep = false;
    // What the fields show: false while they show their captions (at
    // start-up, after Clear); an error text (in the Int field) rather than
    // a value.
    bool m_showingResults = false;
    bool m_showingError = false;
    bool m_digitsGrouped = false;
    // The value the fields show while they show one: on a line emptied since,
    // whose evaluation is gone, they show it again from this.
    tallyvox::ViewValue m_shownValue;
};

#endif

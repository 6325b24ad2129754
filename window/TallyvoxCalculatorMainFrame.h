// The calculator window: evaluates the equation line on every edit in the
// primitive type chosen with the two lists and shows the five result texts.
#ifndef TALLYVOX_WINDOW_TALLYVOXCALCULATORMAINFRAME_H
#define TALLYVOX_WINDOW_TALLYVOXCALCULATORMAINFRAME_H

#include "History.h"
#include "BitPanel.h"
#include "HistoryList.h"
#include "LineUndo.h"
#include "MacCalculatorMainFrame.h"

#include "EquationSolver.h"
#include "Evaluation.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    };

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

    bool CanUndoLine() const { return m_undo.CanUndo(); }
    bool CanRedoLine() const { return m_undo.CanRedo(); }

    // Chooses `type` in the two lists without evaluating.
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

    // Runs the evaluation that matches the kind and width lists; does nothing
    // for an empty equation line.
    void PickType();

    // Evaluates the equation line in `type` and writes the five fields.
    void EvaluateExpression(tallyvox::PrimitiveType type);

    // The type the two lists choose, if they choose one.
    std::optional<tallyvox::PrimitiveType> SelectedType() const;

    // Puts the widths of `kind` into the width list unless it holds them
    // already, and returns them; the selection is left to the caller.
    std::vector<std::string_view> FillWidthList(std::string_view kind);

    // The kind and width the lists select, as the engine names them.
    std::optional<std::string_view> SelectedKind() const;
    std::optional<std::string_view> SelectedWidth() const;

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
    void Recall(const std::optional<tallyvox::history::RecallCursor::Line>& line);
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
    void ReplaceLineWithFlip(const std::string& line);

    // Undo and Redo of the line.
    void OnUndoCommand(wxCommandEvent& event);
    void AddUndoToEquationContextMenu();
    // Puts a state of the line into the field (without a change event) and
    // shows it evaluated, or the captions for an empty line.
    void ShowLineState(const LineUndo::State& state);
    LineUndo::State CurrentLineState() const;
    // The five fields show their captions, as after Clear.
    void ShowCaptions();

    wxStaticText* m_noticeLine = nullptr; // made when the first notice is shown
    wxString m_noticeText;                // the whole text, unwrapped
    int m_noticeWrapWidth = 0;            // the width it is wrapped to
    int m_noticeStripHeight = 0;          // the strip's height without a notice
    wxTimer m_noticeTimer;
    wxMenu* m_editMenu = nullptr;
    wxMenu* m_viewMenu = nullptr;
    std::unique_ptr<tallyvox::history::History> m_history;
    HistoryList* m_historyList = nullptr;
    wxTimer m_historyWatch;
    BitPanel* m_bitPanel = nullptr;
    // The last evaluation shown, of the line and type it was computed for.
    std::string m_lastLine;
    tallyvox::PrimitiveType m_lastType = tallyvox::defaultPrimitiveType;
    tallyvox::Evaluation m_lastEvaluation;
    LineUndo m_undo;
    // The next change of the line is a step of its own (a paste, Clear).
    bool m_nextChangeIsStep = false;
    // The fields show an error text (in the Int field) rather than a value.
    bool m_showingError = false;
    tallyvox::EquationSolver m_solver;
    // False while the fields show their captions (at start-up and after Clear).
    bool m_showingResults = false;
};

#endif

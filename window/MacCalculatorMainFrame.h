// The form of the calculator window: menu, controls, layout and the wiring of
// events to seven virtual handlers whose bodies here only pass the event on.
#ifndef TALLYVOX_WINDOW_MACCALCULATORMAINFRAME_H
#define TALLYVOX_WINDOW_MACCALCULATORMAINFRAME_H

#include "ResultFieldFitter.h"
#include "Views.h"

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/string.h>

#include <array>

class wxButton;
class wxIdleEvent;
class wxChoice;
class wxMenu;
class wxMenuBar;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

class MacCalculatorMainFrame : public wxFrame {
public:
    // Control IDs; the menu items use wxID_ABOUT and wxID_HELP_CONTENTS.
    enum ControlId {
        ID_EQUATION_TEXT = 1001,
        ID_HEX_RESULT = 1002,
        ID_INT_RESULT = 1003,
        ID_FLOAT_RESULT = 1004,
        ID_UINT_RESULT = 1005,
        ID_BINARY_RESULT = 1006,
        ID_WIDTH_CHOICE = 1007,
        ID_KIND_CHOICE = 1008,
        ID_CLEAR_BUTTON = 1009,
        ID_REASON_TEXT = 1010,
        ID_NOTES_TEXT = 1011,
    };

    // The window height (menu bar and client area, without the decoration a
    // window manager adds) when the layout fits into it; a taller layout
    // makes the fixed height that layout's minimum. The height that stays
    // fixed is the client area's: under a window manager the window is
    // taller by its decoration.
    static constexpr int preferredHeight = 190;
    // The window's width at start.
    static constexpr int startWidth = 640;
    // The minimum width when the longest result texts fit into it at a
    // readable size; otherwise the width at which they do.
    static constexpr int minimumWidth = 500;

    // The result fields' IDs are in the order of the engine's views: the
    // five of the first start from ID_HEX_RESULT, any further view's from
    // ID_FURTHER_RESULT on.
    static constexpr int ID_FURTHER_RESULT = 1100;
    static constexpr int ResultFieldId(tallyvox::ViewIndex view)
    {
        return view <= tallyvox::binaryView ? ID_HEX_RESULT + int(view) : ID_FURTHER_RESULT + int(view);
    }
    // The view of a result field's ID, or viewCount for another control.
    static constexpr tallyvox::ViewIndex ViewOfFieldId(int id)
    {
        for (std::size_t view = 0; view < tallyvox::viewCount; ++view)
            if (ResultFieldId(tallyvox::ViewIndex(view)) == id)
                return tallyvox::ViewIndex(view);
        return tallyvox::viewCount;
    }
    static_assert(ID_BINARY_RESULT - ID_HEX_RESULT == int(tallyvox::binaryView), "the five fields by their views");

    MacCalculatorMainFrame(wxWindow* parent, int id, wxString title, wxPoint pos, wxSize size, int style);
    ~MacCalculatorMainFrame() override;

protected:
    // Fixes the window's height to what its shown items need.
    void FixHeightToLayout();
    // The height rules given to the toolkit are the client area's: whenever
    // the toolkit sets them again (once a window manager has told the size
    // of its decoration), the fixed height is that of the client area plus
    // the menu bar and the decoration as now known.
    void DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) override;
    // Makes the items that can give way (a list or an area that scrolls)
    // `excess` pixels lower in all than they would be; 0 gives them their own
    // heights again. Called while the height is fitted, when the layout
    // needs more than the screen's work area holds.
    virtual void GiveWay(int excess) { (void)excess; }
    // A result field's caption, the text it shows when no value is displayed.
    static wxString Caption(const char* caption);
    // Fits the font size of each result field to the text it shows now.
    void FitResultFields() { m_resultFitter.FitAll(); }
    // Raises the minimum width to what the longest result texts of the
    // fields shown need at the smallest readable size, and the width with
    // it; lowers it again when fewer fields show.
    void FixMinimumWidth();

    wxMenuBar* m_menuBar;
    wxMenu* m_helpMenu;
    wxTextCtrl* m_equationText;
    wxStaticText* m_hexResult;
    wxStaticText* m_intResult;
    wxStaticLine* m_separator1;
    wxStaticText* m_floatResult;
    wxStaticText* m_uintResult;
    wxStaticLine* m_separator2;
    wxStaticText* m_binaryResult;
    // Why a refused line was refused, in the row of the Float and uInt
    // fields, which it takes while it shows (they are empty then): under
    // "Equation Error at:" and above the rest of the line. Hidden otherwise.
    wxStaticText* m_reasonText;
    wxSizer* m_middleFields; // the Float and uInt fields' row
    // The same fields by the view each shows, in the order of the view table.
    std::array<wxStaticText*, tallyvox::viewCount> m_resultFields{};
    wxStaticText* m_typeLabel;
    wxChoice* m_widthChoice;
    wxChoice* m_kindChoice;
    wxButton* m_clearButton;

    virtual void OnClose(wxCloseEvent& event);
    virtual void OnAbout(wxCommandEvent& event);
    virtual void OnHelp(wxCommandEvent& event);
    virtual void EquationChanged(wxCommandEvent& event);
    virtual void UpdateBitWidth(wxCommandEvent& event);
    virtual void ChangeDataType(wxCommandEvent& event);
    virtual void Clear(wxCommandEvent& event);
    // Work that waits until the window has been drawn once, run from the
    // event loop after the first drawing: here, the minimum width.
    virtual void AfterFirstDrawing();
    // Fields shown or texts grouped anew: the font sizes their longest texts
    // need are loaded while the window waits for input, as after the first
    // drawing, not on the next keystroke.
    void MeasureFontSizesAgain();

private:
    void BuildControls();
    // Creates the right-aligned result field of a view, which keeps its size
    // when its text changes.
    wxStaticText* AddResultField(tallyvox::ViewIndex view);
    void OnShown(wxShowEvent& event);
    void OnFirstPaint(wxPaintEvent& event);
    void MeasureFontSizesWhenIdle(wxIdleEvent& event);
    // Whenever the client area comes to differ from the height the layout
    // needs (a window manager that changes its decoration, or sizes the
    // window against its rules), the height is fitted again.
    void OnSizeChanged(wxSizeEvent& event);

    // One font object for the window and all its controls: controls that
    // share it compare equal at once when it is set, where equal fonts held
    // in separate objects are compared by measuring text.
    wxFont m_font;
    bool m_waitingForFirstPaint = false;
    // The client height the layout needs, as last fitted; 0 before. While a
    // control that stretches (the history list) is shown, the window may be
    // taller, and that control takes what it gains.
    int m_fixedClientHeight = 0;
    bool m_heightGrows = false;
    // The window's height beyond its client area (menu bar and decoration)
    // when the height was last fitted: once the decoration is known, the
    // height is fitted to the screen again.
    int m_fittedOverhead = 0;
    bool m_gaveWay = false; // whether items gave way at the last fitting
    bool m_refitPending = false;
    bool m_drawnOnce = false;        // AfterFirstDrawing has run
    bool m_measuringWhenIdle = false; // MeasureFontSizesWhenIdle is bound

protected:
    ResultFieldFitter m_resultFitter;
};

#endif

// The calculator window's evaluation: the line and the type it is computed
// in, and the five fields that show the result. The window's other concerns
// live in files of their own: Menus.cpp (the commands and their keys),
// FrameHelp.cpp, FrameNotices.cpp, FrameKeys.cpp, FrameCopy.cpp,
// FrameHistory.cpp, FrameBits.cpp, FrameUndo.cpp and FrameTestHooks.cpp.
#include "TallyvoxCalculatorMainFrame.h"

#include "Evaluation.h"
#include "TypeLists.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <string>
#include <vector>

namespace {

using tallyvox::ViewIndex;
using ViewOrder = std::array<ViewIndex, tallyvox::viewCount>;

// An order of the result fields: the views `first` in that order, then
// every other view in the order of the view table.
template <std::size_t N>
constexpr ViewOrder FieldOrder(const ViewIndex (&first)[N])
{
    static_assert(N <= tallyvox::viewCount, "each view once");
    ViewOrder order{};
    std::size_t next = 0;
    for (ViewIndex view : first)
        order[next++] = view;
    for (std::size_t view = 0; view < tallyvox::viewCount; ++view) {
        bool listed = false;
        for (ViewIndex early : first)
            listed = listed || early == view;
        if (!listed)
            order[next++] = ViewIndex(view);
    }
    return order;
}

// The order in which an evaluation writes the fields, and the order in
// which Clear writes their captions.
constexpr ViewOrder evaluationOrder =
    FieldOrder({tallyvox::hexView, tallyvox::floatView, tallyvox::intView, tallyvox::binaryView, tallyvox::uintView});
constexpr ViewOrder captionOrder =
    FieldOrder({tallyvox::intView, tallyvox::uintView, tallyvox::hexView, tallyvox::floatView, tallyvox::binaryView});

} // namespace

TallyvoxCalculatorMainFrame::TallyvoxCalculatorMainFrame(wxWindow* parent, int id, wxString title, wxPoint pos,
                                                         wxSize size, int style)
    : MacCalculatorMainFrame(parent, id, title, pos, size, style), m_solver()
{
    m_equationText->ChangeValue(wxT("0"));
    m_equationText->SetSelection(-1, -1);
    m_equationText->Bind(wxEVT_TEXT_PASTE, &TallyvoxCalculatorMainFrame::OnEquationPaste, this);
    m_equationText->Bind(wxEVT_TEXT_MAXLEN, &TallyvoxCalculatorMainFrame::OnEquationFull, this);
    m_historyWatch.Bind(wxEVT_TIMER, &TallyvoxCalculatorMainFrame::WatchHistoryFile, this);
    m_equationText->Bind(wxEVT_KEY_DOWN, &TallyvoxCalculatorMainFrame::OnEquationKey, this);
    m_undo.Reset(CurrentLineState());
    AddMenus();
    ConnectCopyCommands();
    AddHistoryCommands();
    AddBitsPanel();
    AddUndoToEquationContextMenu();
    for (wxChoice* list : {m_widthChoice, m_kindChoice})
        list->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            event.Skip();
            FocusLineAfterMouseChoice();
        });
}

TallyvoxCalculatorMainFrame::~TallyvoxCalculatorMainFrame() = default;

void TallyvoxCalculatorMainFrame::EquationChanged(wxCommandEvent&)
{
    // An edited line is the draft again, whatever it was recalled from.
    const bool recalled = m_history->Recall().Position() != 0;
    m_history->Recall().Reset();
    if (recalled)
        FollowRecallInHistoryList();
    if (m_nextChangeIsStep)
        m_undo.Replaced(CurrentLineState());
    else
        m_undo.Typed(CurrentLineState());
    m_nextChangeIsStep = false;
    PickType();
}

void TallyvoxCalculatorMainFrame::UpdateBitWidth(wxCommandEvent&)
{
    // Results computed in another type are not left beside the new one.
    if (m_equationText->GetValue().empty())
        ShowCaptions();
    PickType();
}

void TallyvoxCalculatorMainFrame::ChangeDataType(wxCommandEvent&)
{
    // The width list holds the widths of the chosen kind, and the width that
    // the kind's rule gives stays chosen (TypeLists.h).
    if (const std::optional<std::string_view> kind = SelectedKind()) {
        if (const std::optional<std::string_view> before = SelectedWidth())
            SelectType(typelists::TypeOfKindAfter(*kind, *before));
        else
            FillWidthList(*kind);
    }
    if (m_equationText->GetValue().empty())
        ShowCaptions();
    PickType();
}

std::vector<std::string_view> TallyvoxCalculatorMainFrame::FillWidthList(std::string_view kind)
{
    const std::vector<std::string_view> widths = typelists::WidthsOf(kind);
    bool same = m_widthChoice->GetCount() == widths.size();
    for (unsigned n = 0; same && n < widths.size(); ++n)
        same = m_widthChoice->GetString(n) == typelists::ItemText(widths[n]);
    if (!same) {
        m_widthChoice->Clear();
        for (std::string_view width : widths)
            m_widthChoice->Append(typelists::ItemText(width));
    }
    return widths;
}

void TallyvoxCalculatorMainFrame::SelectType(tallyvox::PrimitiveType type)
{
    const tallyvox::PrimitiveTypeInfo& info = tallyvox::InfoOf(type);
    const std::vector<std::string_view> kinds = typelists::Kinds();
    for (unsigned n = 0; n < kinds.size(); ++n)
        if (kinds[n] == info.kind)
            m_kindChoice->SetSelection(int(n));
    const std::vector<std::string_view> widths = FillWidthList(info.kind);
    for (unsigned n = 0; n < widths.size(); ++n)
        if (widths[n] == info.width)
            m_widthChoice->SetSelection(int(n));
}

void TallyvoxCalculatorMainFrame::StartWith(tallyvox::PrimitiveType type, const std::optional<std::string>& line)
{
    SelectType(type);
    if (line) {
        m_equationText->ChangeValue(wxString::FromUTF8(*line));
        m_equationText->SetInsertionPointEnd();
    }
    // A line given on the command line is shown evaluated at once.
    PickType();
    // The bit panel may have grown for the type (a float's anatomy lines).
    // Its own notice refits the height only after pending events, which
    // before the first showing would be after the toolkit has laid the window
    // out at the old height and squeezed the panel's controls.
    FixHeightToLayout();
}

std::optional<std::string_view> TallyvoxCalculatorMainFrame::SelectedKind() const
{
    const std::vector<std::string_view> kinds = typelists::Kinds();
    const int selected = m_kindChoice->GetSelection();
    if (selected < 0 || unsigned(selected) >= kinds.size())
        return std::nullopt;
    return kinds[selected];
}

std::optional<std::string_view> TallyvoxCalculatorMainFrame::SelectedWidth() const
{
    // The width list shows the widths of some kind; its items are found
    // among all the widths by their text.
    const wxString shown = m_widthChoice->GetStringSelection();
    for (std::string_view width : typelists::AllWidths())
        if (typelists::ItemText(width) == shown)
            return width;
    return std::nullopt;
}

void TallyvoxCalculatorMainFrame::Clear(wxCommandEvent&)
{
    // A step of its own, which Undo brings back.
    m_nextChangeIsStep = true;
    m_equationText->Clear();
    m_nextChangeIsStep = false;
    m_undo.Replaced(CurrentLineState());
    ShowCaptions();
    m_equationText->SetFocus();
}

void TallyvoxCalculatorMainFrame::ShowCaptions()
{
    for (tallyvox::ViewIndex view : captionOrder)
        m_resultFields[view]->SetLabel(Caption(tallyvox::views[view].caption));
    FitResultFields();
    m_showingResults = false;
    m_showingError = false;
    ShowEvaluationInBitPanel();
}

void TallyvoxCalculatorMainFrame::PickType()
{
    if (m_equationText->GetValue().empty())
        return;
    const std::optional<std::string_view> kind = SelectedKind();
    if (!kind)
        return;
    // Read once, after the kind.
    const std::optional<std::string_view> width = SelectedWidth();
    if (!width)
        return;
    if (const std::optional<tallyvox::PrimitiveType> type = typelists::TypeOf(*kind, *width))
        EvaluateExpression(*type);
}

void TallyvoxCalculatorMainFrame::EvaluateExpression(tallyvox::PrimitiveType type)
{
    // The engine reads the line as UTF-8 bytes.
    const wxString line = m_equationText->GetValue();
    const wxScopedCharBuffer equation = line.ToUTF8();
    const tallyvox::Evaluation evaluation =
        tallyvox::EvaluateEquation(m_solver, type, std::string(equation.data(), equation.length()));
    const tallyvox::ResultTexts& texts = evaluation.texts;

    // Results are shown literally: an "&" in a remainder is not a mnemonic.
    for (tallyvox::ViewIndex view : evaluationOrder)
        m_resultFields[view]->SetLabelText(wxString::FromUTF8(texts[view]));
    m_resultFitter.SetShortForm(m_floatResult, wxString::FromUTF8(texts[tallyvox::floatView]),
                                wxString::FromUTF8(tallyvox::FloatExponentText(evaluation)));
    FitResultFields();
    m_showingResults = true;
    m_showingError = evaluation.status != tallyvox::SolveStatus::Success;
    m_lastLine.assign(equation.data(), equation.length());
    m_lastType = type;
    m_lastEvaluation = evaluation;
    ShowEvaluationInBitPanel();
}

std::optional<tallyvox::PrimitiveType> TallyvoxCalculatorMainFrame::SelectedType() const
{
    const std::optional<std::string_view> kind = SelectedKind();
    const std::optional<std::string_view> width = SelectedWidth();
    if (!kind || !width)
        return std::nullopt;
    return typelists::TypeOf(*kind, *width);
}

void TallyvoxCalculatorMainFrame::AfterFirstDrawing()
{
    MacCalculatorMainFrame::AfterFirstDrawing();
    m_history->ReadInBackground();
}

void TallyvoxCalculatorMainFrame::GiveWay(int excess)
{
    if (m_historyList != nullptr)
        excess = m_historyList->GiveWay(excess);
    if (m_bitPanel != nullptr)
        m_bitPanel->GiveWay(m_bitPanel->IsShown() ? excess : 0);
}

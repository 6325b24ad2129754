// The calculator window's evaluation: the line and the type it is computed
// in, and the five fields that show the result. The window's other concerns
// live in files of their own: Menus.cpp (the commands and their keys),
// FrameHelp.cpp, FrameNotices.cpp, FrameReason.cpp, FrameNotes.cpp, FrameKeys.cpp, FrameCopy.cpp,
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
    : MacCalculatorMainFrame(parent, id, title, pos, size, style),
      // A long history takes some milliseconds to read, on a core that the
      // start of the window keeps busy: it is read in the background once the
      // window has been drawn, or at once if the user needs it before.
      m_calculator(tallyvox::history::HistoryFile(tallyvox::history::HistoryFile::DefaultPath()),
                   tallyvox::history::History::Reading::Later)
{
    // The window starts with "0" selected in the line and the captions in
    // the fields.
    m_calculator.Start("0", tallyvox::defaultPrimitiveType);
    ShowLine();
    m_equationText->SetSelection(-1, -1);
    m_equationText->Bind(wxEVT_TEXT_PASTE, &TallyvoxCalculatorMainFrame::OnEquationPaste, this);
    m_equationText->Bind(wxEVT_TEXT_MAXLEN, &TallyvoxCalculatorMainFrame::OnEquationFull, this);
    m_historyWatch.Bind(wxEVT_TIMER, &TallyvoxCalculatorMainFrame::WatchHistoryFile, this);
    m_equationText->Bind(wxEVT_KEY_DOWN, &TallyvoxCalculatorMainFrame::OnEquationKey, this);
    AddMenus();
    ConnectCopyCommands();
    AddHistoryCommands();
    AddBitsPanel();
    AddMoreViews();
    AddNotes();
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
    // The user's edit: what the field now holds goes to the model. The
    // engine reads the line as UTF-8 bytes.
    const wxString shown = m_equationText->GetValue();
    const wxScopedCharBuffer line = shown.ToUTF8(); // of `shown`, which it may point into
    const auto edit = m_nextChangeIsStep ? tallyvox::Calculator::Edit::Replaced : tallyvox::Calculator::Edit::Typed;
    m_nextChangeIsStep = false;
    tallyvox::Calculator::Changes changes = m_calculator.SetLine(
        std::string(line.data(), line.length()), std::size_t(m_equationText->GetInsertionPoint()), edit);
    // The field shows the line already.
    changes.line = false;
    ShowChanges(changes, EmptyLine::KeepResults);
}

void TallyvoxCalculatorMainFrame::UpdateBitWidth(wxCommandEvent& event)
{
    // The width list holds the widths of the model's kind, widest first.
    const tallyvox::PrimitiveTypeInfo& info = tallyvox::InfoOf(m_calculator.Type());
    const std::vector<std::string_view> widths = typelists::WidthsOf(info.kind);
    const int chosen = event.GetSelection();
    if (chosen >= 0 && std::size_t(chosen) < widths.size())
        m_calculator.SetType(*typelists::TypeOf(info.kind, widths[std::size_t(chosen)]));
    // Results computed in another type are not left beside the new one; a
    // choice evaluates the line again, even of the type shown.
    if (m_calculator.Line().empty())
        ShowCaptions();
    PickType();
}

void TallyvoxCalculatorMainFrame::ChangeDataType(wxCommandEvent& event)
{
    // The kind's rule gives the width (TypeLists.h), and the width list then
    // holds the widths of the chosen kind.
    const std::vector<std::string_view> kinds = typelists::Kinds();
    const int chosen = event.GetSelection();
    if (chosen >= 0 && std::size_t(chosen) < kinds.size())
        m_calculator.SetType(typelists::TypeOfKindAfter(kinds[std::size_t(chosen)],
                                                        tallyvox::InfoOf(m_calculator.Type()).width));
    ShowType();
    if (m_calculator.Line().empty())
        ShowCaptions();
    PickType();
}

std::vector<std::string_view> TallyvoxCalculatorMainFrame::FillWidthList(std::string_view kind)
{
    const std::vector<std::string_view> widths = typelists::WidthsOf(kind);
    // The list is rebuilt only when its items differ, so the current selection survives a call for
    // the same widths. After a rebuild nothing is selected, and the callers choose an item
    // themselves; the returned order is the order of the items.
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

void TallyvoxCalculatorMainFrame::ShowType()
{
    const tallyvox::PrimitiveTypeInfo& info = tallyvox::InfoOf(m_calculator.Type());
    const std::vector<std::string_view> kinds = typelists::Kinds();
    for (unsigned n = 0; n < kinds.size(); ++n)
        if (kinds[n] == info.kind && m_kindChoice->GetSelection() != int(n))
            m_kindChoice->SetSelection(int(n));
    const std::vector<std::string_view> widths = FillWidthList(info.kind);
    for (unsigned n = 0; n < widths.size(); ++n)
        if (widths[n] == info.width && m_widthChoice->GetSelection() != int(n))
            m_widthChoice->SetSelection(int(n));
}

void TallyvoxCalculatorMainFrame::SelectType(tallyvox::PrimitiveType type)
{
    m_calculator.SetType(type);
    ShowType();
}

void TallyvoxCalculatorMainFrame::ShowLine()
{
    m_equationText->ChangeValue(wxString::FromUTF8(m_calculator.Line()));
    m_equationText->SetInsertionPoint(long(m_calculator.InsertionPoint()));
}

void TallyvoxCalculatorMainFrame::ShowChanges(const tallyvox::Calculator::Changes& changes, EmptyLine empty)
{
    if (changes.refused)
        wxBell();
    if (changes.line)
        ShowLine();
    if (changes.type)
        ShowType();
    if (changes.results) {
        if (m_calculator.HasResults())
            PickType();
        else if (empty == EmptyLine::ShowCaptions)
            ShowCaptions();
    }
    if (changes.history && m_historyList != nullptr)
        m_historyList->Refresh();
    if (changes.recall || changes.history)
        FollowRecallInHistoryList();
}

void TallyvoxCalculatorMainFrame::StartWith(tallyvox::PrimitiveType type, const std::optional<std::string>& line)
{
    // A line given on the command line is shown evaluated at once.
    m_calculator.Start(line.value_or(m_calculator.Line()), type);
    ShowLine();
    ShowType();
    PickType();
    // The bit panel may have grown for the type (a float's anatomy lines).
    // Its own notice refits the height only after pending events, which
    // before the first showing would be after the toolkit has laid the window
    // out at the old height and squeezed the panel's controls.
    FixHeightToLayout();
}

void TallyvoxCalculatorMainFrame::Clear(wxCommandEvent&)
{
    // A step of its own, which Undo brings back.
    ShowChanges(m_calculator.Clear());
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
    ShowReason(nullptr);
    ShowNotes(nullptr);
    ShowEvaluationInBitPanel();
}

void TallyvoxCalculatorMainFrame::PickType()
{
    if (m_calculator.HasResults())
        EvaluateExpression(m_calculator.Type());
}

void TallyvoxCalculatorMainFrame::EvaluateExpression(tallyvox::PrimitiveType)
{
    const tallyvox::Evaluation& evaluation = m_calculator.Result();
    ShowTexts(evaluation);
    m_showingResults = true;
    m_showingError = evaluation.status != tallyvox::SolveStatus::Success;
    m_shownValue = evaluation.Value();
    ShowReason(&evaluation);
    ShowNotes(&evaluation);
    ShowEvaluationInBitPanel();
}

void TallyvoxCalculatorMainFrame::ShowTexts(const tallyvox::Evaluation& evaluation)
{
    const tallyvox::ResultTexts& texts = evaluation.texts;
    // Results are shown literally: an "&" in a remainder is not a mnemonic.
    // The More group's fields are written, while they show, from their own
    // formatters; hidden, they cost a keystroke nothing.
    const bool isValue = evaluation.status == tallyvox::SolveStatus::Success;
    for (tallyvox::ViewIndex view : evaluationOrder)
        if (tallyvox::views[view].group == tallyvox::ViewGroup::Main && m_resultFields[view]->IsShown())
            m_resultFields[view]->SetLabelText(ShownText(view, texts[view], isValue));
    ShowMoreTexts(evaluation);
    m_resultFitter.SetShortForm(m_floatResult, ShownText(tallyvox::floatView, texts[tallyvox::floatView], isValue),
                                ShownText(tallyvox::floatView, tallyvox::FloatExponentText(evaluation), isValue));
    FitResultFields();
}

void TallyvoxCalculatorMainFrame::AfterFirstDrawing()
{
    MacCalculatorMainFrame::AfterFirstDrawing();
    m_calculator.History().ReadInBackground();
}

void TallyvoxCalculatorMainFrame::GiveWay(int excess)
{
    if (m_historyList != nullptr)
        excess = m_historyList->GiveWay(excess);
    if (m_bitPanel != nullptr)
        m_bitPanel->GiveWay(m_bitPanel->IsShown() ? excess : 0);
}

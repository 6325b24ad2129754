#include "MacCalculatorMainFrame.h"

#include "Accessibility.h"
#include "Menus.h"
#include "Evaluation.h"
#include "TypeLists.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// "Monaco" was chosen as a fixed-width face. Where the system lacks it, the
// system's own monospace face stands in at the same size, so that hex and
// binary digits line up; without the fallback, fontconfig would substitute a
// proportional face. The face is given as a family list, which the toolkit
// resolves when it draws, without listing the system's fonts at start-up.
wxFont CalculatorFont()
{
    return wxFont(13, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Monaco,monospace"),
                  wxFONTENCODING_DEFAULT);
}

wxString WidthListToolTip()
{
    return wxString::Format(_("Width of the primitive type. %s."), typelists::WidthsByKind());
}

wxString KindListToolTip()
{
    return wxString::Format(_("Kind of the primitive type: %s. %s."), typelists::Enumeration(typelists::Kinds()),
                            typelists::WidthsByKind());
}

// The reason of a refusal: the row it shows in gives it its size, and
// however long its text, it asks for no more (a text too long for its two
// lines ends in an ellipsis).
class ReasonText : public wxStaticText {
public:
    ReasonText(wxWindow* parent, int id)
        : wxStaticText(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE)
    {
    }

protected:
    wxSize DoGetBestSize() const override { return wxSize(1, std::max(GetMinSize().y, 1)); }
};

} // namespace

wxString MacCalculatorMainFrame::Caption(const char* caption)
{
    return wxGetTranslation(wxString::FromUTF8(caption));
}

MacCalculatorMainFrame::MacCalculatorMainFrame(wxWindow* parent, int id, wxString title, wxPoint pos, wxSize size,
                                               int style)
    : wxFrame(parent, id, title, pos, size, style), m_font(CalculatorFont()), m_resultFitter(m_font)
{
    SetSizeHints(wxSize(minimumWidth, preferredHeight), wxSize(-1, preferredHeight));
    SetExtraStyle(wxFRAME_EX_METAL);
#ifdef __WXGTK__
    // Under a window manager the toolkit would hold the window back until
    // the manager has told the size of its decoration and then take the
    // decoration from the client area, keeping the outer size. Shown at
    // once, the window keeps its client area and grows by the decoration
    // when its size is known.
    m_deferShow = false;
#endif
    SetFont(m_font);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));

    m_menuBar = new wxMenuBar(0);
    m_helpMenu = new wxMenu(0);
    menus::AppendItems(m_helpMenu, menus::Menu::Help);
    m_menuBar->Append(m_helpMenu, _("&Help"));
    SetMenuBar(m_menuBar);

    BuildControls();
    accessibility::DescribeControls({m_equationText, {m_resultFields.begin(), m_resultFields.end()}, m_typeLabel,
                                     m_widthChoice, m_kindChoice});
    accessibility::NameControl(m_reasonText, wxT("Reason"));
    FixHeightToLayout();
    // The toolkit measures some controls with their final font only once they
    // are realized, so the height is fitted again when the window is shown.
    Bind(wxEVT_SHOW, &MacCalculatorMainFrame::OnShown, this);
    Bind(wxEVT_SIZE, &MacCalculatorMainFrame::OnSizeChanged, this);

    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(MacCalculatorMainFrame::OnClose));
    Connect(wxID_ABOUT, wxEVT_COMMAND_MENU_SELECTED, wxCommandEventHandler(MacCalculatorMainFrame::OnAbout));
    Connect(wxID_HELP_CONTENTS, wxEVT_COMMAND_MENU_SELECTED, wxCommandEventHandler(MacCalculatorMainFrame::OnHelp));
    m_equationText->Connect(wxEVT_COMMAND_TEXT_UPDATED, wxCommandEventHandler(MacCalculatorMainFrame::EquationChanged),
                            nullptr, this);
    m_widthChoice->Connect(wxEVT_COMMAND_CHOICE_SELECTED,
                           wxCommandEventHandler(MacCalculatorMainFrame::UpdateBitWidth), nullptr, this);
    m_kindChoice->Connect(wxEVT_COMMAND_CHOICE_SELECTED,
                          wxCommandEventHandler(MacCalculatorMainFrame::ChangeDataType), nullptr, this);
    m_clearButton->Connect(wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(MacCalculatorMainFrame::Clear),
                           nullptr, this);
}

MacCalculatorMainFrame::~MacCalculatorMainFrame() = default;

wxStaticText* MacCalculatorMainFrame::AddResultField(tallyvox::ViewIndex view)
{
    const tallyvox::ViewInfo& info = tallyvox::views[view];
    wxStaticText* field = new wxStaticText(this, ResultFieldId(view), Caption(info.caption), wxDefaultPosition,
                                           wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    field->Wrap(-1);
    field->SetFont(m_font);
    field->SetToolTip(wxGetTranslation(info.toolTip));
    m_resultFitter.Manage(field, view);
    return field;
}

void MacCalculatorMainFrame::BuildControls()
{
    // Alignment flags beside wxEXPAND, and horizontal alignment in a
    // horizontal box sizer, are left out: wxWidgets 3.2 refuses them with an
    // assertion in box sizers, and in a grid sizer the alignment would win
    // over wxEXPAND and keep the result field at the width of its caption.
    // The result fields align their text to the right by their own style.
    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);

    m_equationText = new wxTextCtrl(this, ID_EQUATION_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSUNKEN_BORDER | wxWANTS_CHARS, wxDefaultValidator);
    m_equationText->SetMaxLength(tallyvox::maxEquationLength);
    m_equationText->SetFont(m_font);
    m_equationText->SetToolTip(_("Enter the equation you wish to compute"));
    mainSizer->Add(m_equationText, 0, wxEXPAND | wxALL, 6);

    wxGridSizer* gridA = new wxGridSizer(1, 2, 0, 0);
    m_hexResult = AddResultField(tallyvox::hexView);
    gridA->Add(m_hexResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);
    m_intResult = AddResultField(tallyvox::intView);
    gridA->Add(m_intResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);
    mainSizer->Add(gridA, 0, wxEXPAND, 5);

    m_separator1 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    mainSizer->Add(m_separator1, 0, wxEXPAND | wxRIGHT | wxLEFT, 5);

    wxGridSizer* gridB = new wxGridSizer(1, 2, 0, 0);
    m_floatResult = AddResultField(tallyvox::floatView);
    gridB->Add(m_floatResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);
    m_uintResult = AddResultField(tallyvox::uintView);
    gridB->Add(m_uintResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);
    // The reason of a refusal takes this row while it shows, at the row's
    // height: nothing moves and the window keeps its height.
    wxBoxSizer* rowB = new wxBoxSizer(wxVERTICAL);
    rowB->Add(gridB, 0, wxEXPAND, 0);
    m_middleFields = gridB;
    m_reasonText = new ReasonText(this, ID_REASON_TEXT);
    rowB->Add(m_reasonText, 0, wxEXPAND | wxRIGHT | wxLEFT, 6);
    rowB->Hide(m_reasonText);
    mainSizer->Add(rowB, 0, wxEXPAND, 0);

    m_separator2 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    mainSizer->Add(m_separator2, 0, wxEXPAND | wxRIGHT | wxLEFT, 6);

    m_binaryResult = AddResultField(tallyvox::binaryView);
    mainSizer->Add(m_binaryResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);
    m_resultFields[tallyvox::hexView] = m_hexResult;
    m_resultFields[tallyvox::intView] = m_intResult;
    m_resultFields[tallyvox::floatView] = m_floatResult;
    m_resultFields[tallyvox::uintView] = m_uintResult;
    m_resultFields[tallyvox::binaryView] = m_binaryResult;
    // Any further view of the table has a field of its own under these, two
    // to a row in the table's order; those of the optional group start hidden.
    if (tallyvox::viewCount > tallyvox::binaryView + 1) {
        wxGridSizer* further = new wxGridSizer(2, 0, 0);
        for (std::size_t view = tallyvox::binaryView + 1; view < tallyvox::viewCount; ++view) {
            wxStaticText* field = AddResultField(tallyvox::ViewIndex(view));
            m_resultFields[view] = field;
            further->Add(field, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);
            if (tallyvox::views[view].group != tallyvox::ViewGroup::Main)
                further->Hide(field);
        }
        mainSizer->Add(further, 0, wxEXPAND, 0);
    }

    mainSizer->Add(0, 0, 1, wxEXPAND, 0);

    wxGridSizer* gridC = new wxGridSizer(1, 2, 0, 0);
    wxBoxSizer* rowD = new wxBoxSizer(wxHORIZONTAL);
    rowD->Add(14, 0, 0, 0, 0);

    m_typeLabel = new wxStaticText(this, wxID_ANY, _("Primitive Type:"), wxDefaultPosition, wxDefaultSize, 0);
    m_typeLabel->Wrap(-1);
    m_typeLabel->SetFont(m_font);
    rowD->Add(m_typeLabel, 0, 0, 5);
    rowD->Add(12, 0, 1, wxEXPAND, 0);

    // The lists come from the engine's table of types. The width list holds
    // the widths of the chosen kind, widest first; the window starts with the
    // default type chosen.
    const tallyvox::PrimitiveTypeInfo& start = tallyvox::InfoOf(tallyvox::defaultPrimitiveType);
    wxArrayString widths;
    for (std::string_view width : typelists::WidthsOf(start.kind))
        widths.Add(typelists::ItemText(width));
    m_widthChoice = new wxChoice(this, ID_WIDTH_CHOICE, wxDefaultPosition, wxDefaultSize, widths, 0,
                                 wxDefaultValidator);
    m_widthChoice->SetFont(m_font);
    m_widthChoice->SetToolTip(WidthListToolTip());
    rowD->Add(m_widthChoice, 0, wxALIGN_BOTTOM, 6);
    rowD->Add(12, 0, 1, wxEXPAND, 0);

    wxArrayString kinds;
    for (std::string_view kind : typelists::Kinds())
        kinds.Add(typelists::ItemText(kind));
    m_kindChoice = new wxChoice(this, ID_KIND_CHOICE, wxDefaultPosition, wxDefaultSize, kinds, 0,
                                wxDefaultValidator);
    m_kindChoice->SetFont(m_font);
    m_kindChoice->SetToolTip(KindListToolTip());
    rowD->Add(m_kindChoice, 0, wxALIGN_BOTTOM, 5);

    m_widthChoice->SetSelection(m_widthChoice->FindString(typelists::ItemText(start.width), true));
    m_kindChoice->SetSelection(m_kindChoice->FindString(typelists::ItemText(start.kind), true));

    gridC->Add(rowD, 0, 0, 5);

    wxBoxSizer* rowE = new wxBoxSizer(wxHORIZONTAL);
    rowE->Add(12, 0, 1, wxEXPAND, 5);

    m_clearButton = new wxButton(this, ID_CLEAR_BUTTON, _("Clear"), wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                 wxDefaultValidator);
    m_clearButton->SetFont(m_font);
    m_clearButton->SetToolTip(_("Clear equation and results from the screen"));
    m_clearButton->SetMinSize(wxSize(100, -1));
    rowE->Add(m_clearButton, 0, wxALIGN_BOTTOM | wxBOTTOM, 4);
    rowE->Add(14, 0, 0, wxALIGN_CENTER_VERTICAL, 0);

    gridC->Add(rowE, 0, wxALIGN_RIGHT, 5);
    mainSizer->Add(gridC, 1, wxEXPAND, 5);

    mainSizer->Add(0, 18, 1, wxEXPAND, 0);

    SetSizer(mainSizer);
    Layout();
}

void MacCalculatorMainFrame::FixHeightToLayout()
{
    // The height stays fixed. It grows beyond the preferred height only as far
    // as the toolkit's controls and font need: to the height at which every
    // item of the main sizer gets its own minimum. (The sizer's own minimum is
    // larger: it scales all stretching items up to the largest minimum per
    // unit of proportion, which would add empty space.) The rule is the
    // client area's; the window's outer height adds the menu bar and, under a
    // window manager, its decoration once the toolkit knows it.
    //
    // A shown control that stretches lets the window grow taller and takes
    // all that it gains; the empty stretches of the layout then keep their
    // minimum.
    wxSizer* const sizer = GetSizer();
    bool grows = false;
    for (const wxSizerItem* item : sizer->GetChildren())
        grows = grows || (item->IsShown() && item->IsWindow() && item->GetProportion() > 0);
    for (wxSizerItem* item : sizer->GetChildren())
        if (!item->IsWindow())
            item->SetProportion(grows ? 0 : 1);
    const auto neededClientHeight = [&] {
        sizer->CalcMin(); // refreshes the minimum sizes of all items
        int needed = 0;
        for (const wxSizerItem* item : sizer->GetChildren())
            if (item->IsShown())
                needed += item->GetMinSizeWithBorder().y;
        return std::max(needed, preferredHeight - m_menuBar->GetBestSize().y);
    };
    // The window is never taller than the screen's work area: where the
    // layout needs more, the items that can give way do, as far as they can.
    // Items that gave way, or give way now, change their height within the
    // same window height: they are laid out again.
    bool relayout = m_gaveWay;
    GiveWay(0);
    int clientHeight = neededClientHeight();
    const int overhead = ClientToWindowSize(wxSize(-1, clientHeight)).y - clientHeight;
    const int screenHeight = wxDisplay(this).GetClientArea().height;
    m_gaveWay = screenHeight > 0 && clientHeight + overhead > screenHeight;
    if (m_gaveWay) {
        GiveWay(clientHeight + overhead - screenHeight);
        clientHeight = neededClientHeight();
        relayout = true;
    }
    m_fixedClientHeight = clientHeight;
    m_fittedOverhead = overhead;
    m_heightGrows = grows;
    const int height = ClientToWindowSize(wxSize(-1, clientHeight)).y;
    const int maxHeight = grows ? -1 : height;
    const int tallest = screenHeight > 0 ? std::max(height, screenHeight) : GetSize().y;
    const int newHeight = grows ? std::clamp(GetSize().y, height, std::max(height, tallest)) : height;
    if (GetMinSize().y == height && GetMaxSize().y == maxHeight && GetSize().y == newHeight
        && (grows ? GetClientSize().y >= clientHeight : GetClientSize().y == clientHeight)) {
        if (relayout)
            Layout();
        return;
    }
    SetSizeHints(wxSize(std::max(GetMinSize().x, minimumWidth), height), wxSize(-1, maxHeight));
    SetSize(wxSize(GetSize().x, newHeight));
    Layout();
}

void MacCalculatorMainFrame::DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH)
{
    // When a window manager tells the size of its decoration, the toolkit
    // sets the size rules again, adding the decoration only to those equal
    // to the window's size at that moment: here they are always the client
    // area's plus the decoration as now known.
    if (m_fixedClientHeight > 0) {
        minH = ClientToWindowSize(wxSize(-1, m_fixedClientHeight)).y;
        maxH = m_heightGrows ? -1 : minH;
        if (minH - m_fixedClientHeight != m_fittedOverhead && !m_refitPending) {
            m_refitPending = true;
            CallAfter([this] {
                m_refitPending = false;
                FixHeightToLayout();
            });
        }
    }
    wxFrame::DoSetSizeHints(minW, minH, maxW, maxH, incW, incH);
}

void MacCalculatorMainFrame::OnSizeChanged(wxSizeEvent& event)
{
    event.Skip();
    const int clientHeight = GetClientSize().y;
    if (m_fixedClientHeight == 0 || m_refitPending || clientHeight == m_fixedClientHeight
        || (m_heightGrows && clientHeight > m_fixedClientHeight))
        return;
    m_refitPending = true;
    CallAfter([this] {
        m_refitPending = false;
        FixHeightToLayout();
    });
}

void MacCalculatorMainFrame::FixMinimumWidth()
{
    // Texts too long to show whole on this screen at the smallest size do not
    // count.
    const wxSize decorations = GetSize() - GetClientSize();
    const int displayWidth = wxDisplay(this).GetClientArea().width;
    const int limit = (displayWidth > 0 ? displayWidth : 2 * startWidth) - decorations.x;
    const int width = std::max(ClientToWindowSize(wxSize(m_resultFitter.ClientWidthForLongestTexts(limit), -1)).x,
                               minimumWidth);
    if (GetMinSize().x == width)
        return;
    const int height = GetMinSize().y;
    SetSizeHints(wxSize(width, height), wxSize(-1, GetMaxSize().y));
    if (GetSize().x < width)
        SetSize(wxSize(width, GetSize().y));
}

void MacCalculatorMainFrame::OnShown(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    for (wxWindow* child : GetChildren())
        child->InvalidateBestSize();
    FixHeightToLayout();
    // Measuring at the smallest text size makes the toolkit load the font in
    // that size, which takes longer than the rest of the window's start-up;
    // it waits until the window has been drawn once, at its start width,
    // which is never below the minimum.
    if (!m_waitingForFirstPaint) {
        m_waitingForFirstPaint = true;
        Bind(wxEVT_PAINT, &MacCalculatorMainFrame::OnFirstPaint, this);
    }
}

void MacCalculatorMainFrame::OnFirstPaint(wxPaintEvent& event)
{
    event.Skip();
    Unbind(wxEVT_PAINT, &MacCalculatorMainFrame::OnFirstPaint, this);
    // After the drawing has gone to the screen.
    CallAfter([this] { AfterFirstDrawing(); });
}

void MacCalculatorMainFrame::AfterFirstDrawing()
{
    FixMinimumWidth();
    // The font sizes that the longest result texts of every type need are
    // loaded now, while the window waits for input, one size per idle turn,
    // rather than on the keystroke that first shows such a text.
    m_drawnOnce = true;
    MeasureFontSizesAgain();
}

void MacCalculatorMainFrame::MeasureFontSizesAgain()
{
    m_resultFitter.PlanSizesAgain();
    if (m_drawnOnce && !m_measuringWhenIdle) {
        Bind(wxEVT_IDLE, &MacCalculatorMainFrame::MeasureFontSizesWhenIdle, this);
        m_measuringWhenIdle = true;
    }
}

void MacCalculatorMainFrame::MeasureFontSizesWhenIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_resultFitter.MeasureNextSize())
        event.RequestMore();
    else {
        Unbind(wxEVT_IDLE, &MacCalculatorMainFrame::MeasureFontSizesWhenIdle, this);
        m_measuringWhenIdle = false;
    }
}

void MacCalculatorMainFrame::OnClose(wxCloseEvent& event)
{
    event.Skip();
}

void MacCalculatorMainFrame::OnAbout(wxCommandEvent& event)
{
    event.Skip();
}

void MacCalculatorMainFrame::OnHelp(wxCommandEvent& event)
{
    event.Skip();
}

void MacCalculatorMainFrame::EquationChanged(wxCommandEvent& event)
{
    event.Skip();
}

void MacCalculatorMainFrame::UpdateBitWidth(wxCommandEvent& event)
{
    event.Skip();
}

void MacCalculatorMainFrame::ChangeDataType(wxCommandEvent& event)
{
    event.Skip();
}

void MacCalculatorMainFrame::Clear(wxCommandEvent& event)
{
    event.Skip();
}

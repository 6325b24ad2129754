#include "MacCalculatorMainFrame.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxFont CalculatorFont()
{
    return wxFont(13, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Monaco"),
                  wxFONTENCODING_DEFAULT);
}

// Right-aligned result field that keeps its size when its label changes.
constexpr long resultStyle = wxALIGN_RIGHT | wxST_NO_AUTORESIZE;

} // namespace

MacCalculatorMainFrame::MacCalculatorMainFrame(wxWindow* parent, int id, wxString title, wxPoint pos, wxSize size,
                                               int style)
    : wxFrame(parent, id, title, pos, size, style)
{
    SetSizeHints(wxSize(minimumWidth, preferredHeight), wxSize(-1, preferredHeight));
    SetExtraStyle(wxFRAME_EX_METAL);
    SetFont(CalculatorFont());
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));

    m_menuBar = new wxMenuBar(0);
    m_helpMenu = new wxMenu(0);
    wxMenuItem* aboutItem = new wxMenuItem(m_helpMenu, wxID_ABOUT, _("About Tallyvox"),
                                           _("Get information about Tallyvox"), wxITEM_NORMAL, nullptr);
    m_helpMenu->Append(aboutItem);
    wxMenuItem* helpItem = new wxMenuItem(m_helpMenu, wxID_HELP_CONTENTS, _("Help me Tallyvox!\tCTRL+?"),
                                          _("Click on me for help with using Tallyvox"), wxITEM_NORMAL, nullptr);
    m_helpMenu->Append(helpItem);
    m_menuBar->Append(m_helpMenu, _("&Help"));
    SetMenuBar(m_menuBar);

    BuildControls();
    FixHeightToLayout();

    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(MacCalculatorMainFrame::OnClose));
    Connect(aboutItem->GetId(), wxEVT_COMMAND_MENU_SELECTED, wxCommandEventHandler(MacCalculatorMainFrame::OnAbout));
    Connect(helpItem->GetId(), wxEVT_COMMAND_MENU_SELECTED, wxCommandEventHandler(MacCalculatorMainFrame::OnHelp));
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

void MacCalculatorMainFrame::BuildControls()
{
    const wxFont font = CalculatorFont();
    // Alignment flags that the toolkit ignores next to wxEXPAND in a vertical
    // box sizer, or in the direction of a horizontal box sizer, are left out:
    // wxWidgets 3.2 refuses them with an assertion.
    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);

    m_equationText = new wxTextCtrl(this, ID_EQUATION_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSUNKEN_BORDER | wxWANTS_CHARS, wxDefaultValidator);
    m_equationText->SetMaxLength(500);
    m_equationText->SetFont(font);
    m_equationText->SetToolTip(_("Enter the equation you wish to compute"));
    mainSizer->Add(m_equationText, 0, wxEXPAND | wxALL, 6);

    wxGridSizer* gridA = new wxGridSizer(1, 2, 0, 0);

    m_hexResult = new wxStaticText(this, ID_HEX_RESULT, _("Hex"), wxDefaultPosition, wxDefaultSize, resultStyle);
    m_hexResult->Wrap(-1);
    m_hexResult->SetFont(font);
    m_hexResult->SetToolTip(_("Hexidecimal Integer result (base 16, 0-F)"));
    gridA->Add(m_hexResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);

    m_intResult = new wxStaticText(this, ID_INT_RESULT, _("Int"), wxDefaultPosition, wxDefaultSize, resultStyle);
    m_intResult->Wrap(-1);
    m_intResult->SetFont(font);
    m_intResult->SetToolTip(_("Normal Integer result (base 10, digits 0-9)"));
    gridA->Add(m_intResult, 0, wxEXPAND | wxALIGN_RIGHT | wxTOP | wxRIGHT | wxLEFT, 6);

    mainSizer->Add(gridA, 0, wxEXPAND, 5);

    m_separator1 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    mainSizer->Add(m_separator1, 0, wxEXPAND | wxRIGHT | wxLEFT, 5);

    wxGridSizer* gridB = new wxGridSizer(1, 2, 0, 0);

    m_floatResult = new wxStaticText(this, ID_FLOAT_RESULT, _("Float"), wxDefaultPosition, wxDefaultSize, resultStyle);
    m_floatResult->Wrap(-1);
    m_floatResult->SetFont(font);
    m_floatResult->SetToolTip(_("Floating point (decimal) numerical result"));
    gridB->Add(m_floatResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);

    m_uintResult = new wxStaticText(this, ID_UINT_RESULT, _("(positive) uInt"), wxDefaultPosition, wxDefaultSize,
                                    resultStyle);
    m_uintResult->Wrap(-1);
    m_uintResult->SetFont(font);
    m_uintResult->SetToolTip(_("(Positive) unsigned Integer Result (base 10, digits 0-9)"));
    gridB->Add(m_uintResult, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 6);

    mainSizer->Add(gridB, 0, wxEXPAND, 0);

    m_separator2 = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    mainSizer->Add(m_separator2, 0, wxEXPAND | wxRIGHT | wxLEFT, 6);

    m_binaryResult = new wxStaticText(this, ID_BINARY_RESULT, _("Binary"), wxDefaultPosition, wxDefaultSize,
                                      resultStyle);
    m_binaryResult->Wrap(-1);
    m_binaryResult->SetFont(font);
    m_binaryResult->SetToolTip(_("Binary numerical result (base 2, digits 0 and 1)"));
    mainSizer->Add(m_binaryResult, 0, wxEXPAND | wxALIGN_RIGHT | wxTOP | wxRIGHT | wxLEFT, 6);

    mainSizer->Add(0, 0, 1, wxEXPAND, 0);

    wxGridSizer* gridC = new wxGridSizer(1, 2, 0, 0);
    wxBoxSizer* rowD = new wxBoxSizer(wxHORIZONTAL);

    rowD->Add(14, 0, 0, 0, 0);

    m_typeLabel = new wxStaticText(this, wxID_ANY, _("Primitive Type:"), wxDefaultPosition, wxDefaultSize, 0);
    m_typeLabel->Wrap(-1);
    m_typeLabel->SetFont(font);
    rowD->Add(m_typeLabel, 0, 0, 5);

    rowD->Add(12, 0, 1, wxEXPAND, 0);

    const wxString widths[] = {_("32-bit"), _("16-bit"), _("8-bit")};
    m_widthChoice = new wxChoice(this, ID_WIDTH_CHOICE, wxDefaultPosition, wxDefaultSize, WXSIZEOF(widths), widths, 0,
                                 wxDefaultValidator);
    m_widthChoice->SetFont(font);
    rowD->Add(m_widthChoice, 0, wxALIGN_RIGHT | wxALIGN_BOTTOM, 6);

    rowD->Add(12, 0, 1, wxEXPAND, 0);

    const wxString kinds[] = {_("Int"), _("uInt"), _("Float")};
    m_kindChoice = new wxChoice(this, ID_KIND_CHOICE, wxDefaultPosition, wxDefaultSize, WXSIZEOF(kinds), kinds, 0,
                                wxDefaultValidator);
    m_kindChoice->SetFont(font);
    rowD->Add(m_kindChoice, 0, wxALIGN_BOTTOM, 5);

    // A list created with items may start without a selection; the calculator
    // starts at its first width and first kind.
    if (m_widthChoice->GetSelection() == wxNOT_FOUND)
        m_widthChoice->SetSelection(0);
    if (m_kindChoice->GetSelection() == wxNOT_FOUND)
        m_kindChoice->SetSelection(0);

    gridC->Add(rowD, 0, 0, 5);

    wxBoxSizer* rowE = new wxBoxSizer(wxHORIZONTAL);

    rowE->Add(12, 0, 1, wxEXPAND, 5);

    m_clearButton = new wxButton(this, ID_CLEAR_BUTTON, _("Clear"), wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                 wxDefaultValidator);
    m_clearButton->SetFont(font);
    m_clearButton->SetToolTip(_("Clear equation and results from the screen"));
    m_clearButton->SetMinSize(wxSize(100, -1));
    rowE->Add(m_clearButton, 0, wxALIGN_RIGHT | wxALIGN_BOTTOM | wxBOTTOM, 4);

    rowE->Add(14, 0, 0, wxALIGN_CENTER_VERTICAL, 0);

    gridC->Add(rowE, 0, wxALIGN_RIGHT, 5);

    mainSizer->Add(gridC, 1, wxEXPAND, 5);

    mainSizer->Add(0, 18, 1, wxEXPAND, 0);

    SetSizer(mainSizer);
    Layout();
}

void MacCalculatorMainFrame::FixHeightToLayout()
{
    // The height stays fixed; it grows beyond the preferred height only as far
    // as the toolkit's controls and font need to show every control whole.
    const int layoutHeight = ClientToWindowSize(GetSizer()->GetMinSize()).y;
    if (layoutHeight <= preferredHeight)
        return;
    SetSizeHints(wxSize(minimumWidth, layoutHeight), wxSize(-1, layoutHeight));
    SetSize(wxSize(GetSize().x, layoutHeight));
    Layout();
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

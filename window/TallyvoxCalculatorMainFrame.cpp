#include "TallyvoxCalculatorMainFrame.h"

#include "Evaluation.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

TallyvoxCalculatorMainFrame::MessageBoxFunction& MessageBoxHook()
{
    static TallyvoxCalculatorMainFrame::MessageBoxFunction hook;
    return hook;
}

// The help text lists the operators as they are typed.
wxString HelpText()
{
    wxString text;
    text << wxT("Help! I found this cool calculator but what can I do?\n")
         << wxT("Well, Tallyvox supports just about anything you could to do in a single line of c code including:\n")
         << wxT("Int: 130 Hex: 0xff Float: 1.5 Binary: 0b1011\n\n")
         << wxT("Supported operations include the following infix operators:\n")
         << wxT("||\t&&\t|\t^\t&\n")
         << wxT("==\t!=\t<\t<=\t>\t>=\n")
         << wxT(">>\t<<\t+\t-\t*\t/\t%\n")
         << wxT("And the following prefix operators:\n-\t+\t++\t--\t!\t~\n")
         << wxT("(You can even use Parenthesis!)\n\n")
         << wxT("For example, you can enter this:\n(((3<<2)*0x3F+0b101)%5)<2\n");
    return text;
}

wxString AboutText()
{
    wxString text;
    text << wxT("Tallyvox v1.2 by the Tallyvox project contributors")
         << wxT("\n\n")
         << wxT("Thanks for trying Tallyvox, if you like this program\nplease consider donating to the project at\n\n")
         << wxT("https://tallyvox.example.org");
    return text;
}

} // namespace

TallyvoxCalculatorMainFrame::TallyvoxCalculatorMainFrame(wxWindow* parent, int id, wxString title, wxPoint pos,
                                                         wxSize size, int style)
    : MacCalculatorMainFrame(parent, id, title, pos, size, style), m_solver()
{
    m_equationText->ChangeValue(wxT("0"));
    m_equationText->SetSelection(-1, -1);
    ConnectCopyCommands();
}

TallyvoxCalculatorMainFrame::~TallyvoxCalculatorMainFrame() = default;

void TallyvoxCalculatorMainFrame::SetMessageBoxFunction(MessageBoxFunction function)
{
    MessageBoxHook() = std::move(function);
}

void TallyvoxCalculatorMainFrame::ShowMessageBox(const wxString& message, const wxString& caption, long style)
{
    if (MessageBoxHook())
        MessageBoxHook()(message, caption, style);
    else
        wxMessageBox(message, caption, style, nullptr);
}

void TallyvoxCalculatorMainFrame::OnAbout(wxCommandEvent&)
{
    ShowMessageBox(AboutText(), wxT("About Tallyvox"), wxOK | wxCENTRE);
}

void TallyvoxCalculatorMainFrame::OnHelp(wxCommandEvent&)
{
    ShowMessageBox(HelpText(), wxT("Tallyvox Help"), wxOK | wxCENTRE);
}

void TallyvoxCalculatorMainFrame::EquationChanged(wxCommandEvent&)
{
    PickType();
}

void TallyvoxCalculatorMainFrame::UpdateBitWidth(wxCommandEvent&)
{
    PickType();
}

void TallyvoxCalculatorMainFrame::ChangeDataType(wxCommandEvent&)
{
    if (m_kindChoice->GetSelection() == 2) {
        if (m_widthChoice->GetSelection() > 0)
            m_widthChoice->SetSelection(0);
        if (m_widthChoice->GetCount() > 1) {
            m_widthChoice->Delete(2);
            m_widthChoice->Delete(1);
        }
    } else if (m_widthChoice->GetCount() == 1) {
        m_widthChoice->Append(_("16-bit"));
        m_widthChoice->Append(_("8-bit"));
    }
    PickType();
}

void TallyvoxCalculatorMainFrame::Clear(wxCommandEvent&)
{
    m_equationText->Clear();
    m_intResult->SetLabel(Caption(tallyvox::texts::intCaption));
    m_uintResult->SetLabel(Caption(tallyvox::texts::uintCaption));
    m_hexResult->SetLabel(Caption(tallyvox::texts::hexCaption));
    m_floatResult->SetLabel(Caption(tallyvox::texts::floatCaption));
    m_binaryResult->SetLabel(Caption(tallyvox::texts::binaryCaption));
    FitResultFields();
    m_showingResults = false;
}

void TallyvoxCalculatorMainFrame::PickType()
{
    if (m_equationText->GetValue().empty())
        return;

    switch (m_kindChoice->GetSelection()) {
    case 0:
        switch (m_widthChoice->GetSelection()) {
        case 0:
            EvaluateExpression<int, int, int>();
            break;
        case 1:
            EvaluateExpression<short, short, short>();
            break;
        case 2:
            EvaluateExpression<char, char, char>();
            break;
        }
        break;
    case 1:
        switch (m_widthChoice->GetSelection()) {
        case 0:
            EvaluateExpression<unsigned int, unsigned int, int>();
            break;
        case 1:
            EvaluateExpression<unsigned short, unsigned short, short>();
            break;
        case 2:
            EvaluateExpression<unsigned char, unsigned char, char>();
            break;
        }
        break;
    case 2:
        if (m_widthChoice->GetSelection() == 0)
            EvaluateExpression<float, int, int>();
        break;
    }
}

template <typename E, typename I, typename S>
void TallyvoxCalculatorMainFrame::EvaluateExpression()
{
    // The engine reads the line as UTF-8 bytes.
    const wxString line = m_equationText->GetValue();
    const wxScopedCharBuffer equation = line.ToUTF8();
    const tallyvox::ResultTexts texts =
        tallyvox::EvaluateEquation<E, I, S>(m_solver, std::string(equation.data(), equation.length())).texts;

    // Results are shown literally: an "&" in a remainder is not a mnemonic.
    m_hexResult->SetLabelText(wxString::FromUTF8(texts.hex));
    m_floatResult->SetLabelText(wxString::FromUTF8(texts.floatText));
    m_intResult->SetLabelText(wxString::FromUTF8(texts.intText));
    m_binaryResult->SetLabelText(wxString::FromUTF8(texts.binary));
    m_uintResult->SetLabelText(wxString::FromUTF8(texts.uintText));
    FitResultFields();
    m_showingResults = true;
}

void TallyvoxCalculatorMainFrame::ConnectCopyCommands()
{
    for (wxStaticText* field : {m_hexResult, m_intResult, m_floatResult, m_uintResult, m_binaryResult})
        field->Bind(wxEVT_LEFT_DCLICK, &TallyvoxCalculatorMainFrame::OnResultDoubleClick, this);
    Bind(wxEVT_LEFT_DCLICK, &TallyvoxCalculatorMainFrame::OnResultDoubleClick, this);
    // Context menu events travel up from the fields to the frame.
    Bind(wxEVT_CONTEXT_MENU, &TallyvoxCalculatorMainFrame::OnResultContextMenu, this);
}

wxStaticText* TallyvoxCalculatorMainFrame::ResultFieldAt(const wxPoint& screenPosition) const
{
    for (wxStaticText* field : {m_hexResult, m_intResult, m_floatResult, m_uintResult, m_binaryResult})
        if (field->GetScreenRect().Contains(screenPosition))
            return field;
    return nullptr;
}

void TallyvoxCalculatorMainFrame::OnResultContextMenu(wxContextMenuEvent& event)
{
    wxPoint position = event.GetPosition();
    if (position == wxDefaultPosition) // from the keyboard: no pointer position
        position = wxGetMousePosition();
    const wxStaticText* field = ResultFieldAt(position);
    if (field == nullptr) {
        event.Skip();
        return;
    }
    wxMenu menu;
    menu.Append(wxID_COPY, _("Copy"));
    menu.Enable(wxID_COPY, HasResult(field));
    if (GetPopupMenuSelectionFromUser(menu, ScreenToClient(position)) == wxID_COPY)
        CopyResult(field);
}

void TallyvoxCalculatorMainFrame::OnResultDoubleClick(wxMouseEvent& event)
{
    const wxWindow* clicked = static_cast<wxWindow*>(event.GetEventObject());
    const wxStaticText* field = ResultFieldAt(clicked->ClientToScreen(event.GetPosition()));
    if (field == nullptr || !CopyResult(field))
        event.Skip();
}

bool TallyvoxCalculatorMainFrame::HasResult(const wxStaticText* field) const
{
    return m_showingResults && !field->GetLabelText().empty();
}

bool TallyvoxCalculatorMainFrame::CopyResult(const wxStaticText* field) const
{
    if (!HasResult(field))
        return false;
    wxClipboardLocker clipboard;
    if (!clipboard)
        return false;
    return wxTheClipboard->SetData(new wxTextDataObject(field->GetLabelText()));
}

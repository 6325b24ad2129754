#include "TallyvoxCalculatorMainFrame.h"

#include "Accessibility.h"
#include "Evaluation.h"
#include "TypeLists.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>
#include <vector>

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
         << wxT("The two lists below choose the type to compute in: ") << typelists::WidthsByKind() << wxT(".\n\n")
         << wxT("Supported operations include the following infix operators:\n")
         << wxT("||\t&&\t|\t^\t&\n")
         << wxT("==\t!=\t<\t<=\t>\t>=\n")
         << wxT(">>\t<<\t+\t-\t*\t/\t%\n")
         << wxT("And the following prefix operators:\n-\t+\t++\t--\t!\t~\n")
         << wxT("(You can even use Parenthesis!)\n\n")
         << wxT("As in C: any number of prefix operators (!!x, -~x; ++ and -- add and subtract 1), ")
         << wxT("the conditional a ? b : c, and && || ?: evaluate only what C evaluates (0 && 1/0 is 0). ")
         << wxT("Literals: 0x1F 0X1F 0b101 0B101 0o17, a sign before any (-0x10), the suffixes u l ll (10u, 0xFFul), ")
         << wxT("character constants ('A', '\\n', '\\x41', '\\101'; one character, '\\xff' is -1) and, for Float, ")
         << wxT("hex floats (0x1.8p1). 010 is decimal 10: a leading zero does not mean octal. A ; at the end is ignored.\n")
         << wxT("Everything is computed in the chosen type: a suffix or a character constant gives a value ")
         << wxT("that is then taken in that type, as every literal is.\n\n")
         << wxT("For example, you can enter this:\n(((3<<2)*0x3F+0b101)%5)<2\n")
         << wxT("\nWithout a mouse: Tab moves between the equation, the two type lists and Clear; ")
         << wxT("Space opens a list. Ctrl+1 to Ctrl+5 (Edit menu) copy the Hex, Int, Float, uInt or Binary result.\n");
    return text;
}

wxString AboutText()
{
    wxString text;
    text << "Tallyvox v" TALLYVOX_ABOUT_VERSION " by the Tallyvox project contributors, under the MIT License"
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
    m_equationText->Bind(wxEVT_TEXT_PASTE, &TallyvoxCalculatorMainFrame::OnEquationPaste, this);
    ConnectCopyCommands();
}

void TallyvoxCalculatorMainFrame::OnEquationPaste(wxClipboardTextEvent& event)
{
    // GTK's own paste would delete the selection first and then drop the
    // whole text when it does not fit, losing the selected part of the line.
    wxString pasted;
    {
        wxClipboardLocker clipboard;
        wxTextDataObject data;
        if (!!clipboard && wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            pasted = data.GetText();
    }
    long from = 0;
    long to = 0;
    m_equationText->GetSelection(&from, &to);
    const std::size_t kept = static_cast<std::size_t>(m_equationText->GetLastPosition() - (to - from));
    const std::size_t room = kept < tallyvox::maxEquationLength ? tallyvox::maxEquationLength - kept : 0;
    if (pasted.length() <= room) {
        event.Skip();
        return;
    }
    // Replaces the selection, with one text event.
    m_equationText->WriteText(pasted.Left(room));
    wxBell();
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
    // The width list holds the widths of the chosen kind. A width the kind
    // also has stays chosen; otherwise the narrowest wider one is chosen (a
    // float is never narrower than 32 bits), or else the widest.
    const std::optional<std::string_view> kind = SelectedKind();
    if (kind) {
        const std::vector<std::string_view> widths = typelists::WidthsOf(*kind);
        const std::optional<std::string_view> before = SelectedWidth();
        bool same = m_widthChoice->GetCount() == widths.size();
        for (unsigned n = 0; same && n < widths.size(); ++n)
            same = m_widthChoice->GetString(n) == typelists::ItemText(widths[n]);
        if (!same) {
            m_widthChoice->Clear();
            for (std::string_view width : widths)
                m_widthChoice->Append(typelists::ItemText(width));
        }
        if (before) {
            const auto bitsOf = [&](std::string_view width) {
                for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::PrimitiveTypes())
                    if (info.width == width)
                        return info.bits;
                return 0u;
            };
            int choice = 0;
            for (unsigned n = 0; n < widths.size(); ++n)
                if (bitsOf(widths[n]) >= bitsOf(*before))
                    choice = int(n); // widest first: the last one that is wide enough
            m_widthChoice->SetSelection(choice);
        }
    }
    PickType();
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
    const tallyvox::ResultTexts texts =
        tallyvox::EvaluateEquation(m_solver, type, std::string(equation.data(), equation.length())).texts;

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
    AddEditMenu();
}

void TallyvoxCalculatorMainFrame::AddEditMenu()
{
    m_editMenu = new wxMenu;
    const wxStaticText* fields[] = {m_hexResult, m_intResult, m_floatResult, m_uintResult, m_binaryResult};
    for (int n = 0; n < 5; ++n) {
        const wxString view = accessibility::ResultViewName(fields[n]->GetId());
        m_editMenu->Append(ID_COPY_HEX + n, wxString::Format(_("Copy &%s\tCtrl+%d"), view, n + 1),
                           wxString::Format(_("Copy the %s result"), view));
    }
    m_menuBar->Insert(0, m_editMenu, _("&Edit"));
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnCopyCommand, this, ID_COPY_HEX, ID_COPY_BINARY);
    Bind(wxEVT_MENU_OPEN, &TallyvoxCalculatorMainFrame::OnEditMenuOpen, this);
    Bind(wxEVT_MENU_CLOSE, &TallyvoxCalculatorMainFrame::OnEditMenuClose, this);
}

void TallyvoxCalculatorMainFrame::OnCopyCommand(wxCommandEvent& event)
{
    const wxStaticText* fields[] = {m_hexResult, m_intResult, m_floatResult, m_uintResult, m_binaryResult};
    CopyResult(fields[event.GetId() - ID_COPY_HEX]);
}

void TallyvoxCalculatorMainFrame::OnEditMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() != m_editMenu)
        return;
    const wxStaticText* fields[] = {m_hexResult, m_intResult, m_floatResult, m_uintResult, m_binaryResult};
    for (int n = 0; n < 5; ++n)
        m_editMenu->Enable(ID_COPY_HEX + n, HasResult(fields[n]));
}

void TallyvoxCalculatorMainFrame::OnEditMenuClose(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() != m_editMenu)
        return;
    for (int id = ID_COPY_HEX; id <= ID_COPY_BINARY; ++id)
        m_editMenu->Enable(id, true);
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

#include "TallyvoxCalculatorMainFrame.h"

#include "Accessibility.h"
#include "Evaluation.h"
#include "TypeLists.h"
#include "Settings.h"
#include "Version.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// How often the shown history list looks for lines other programs kept.
constexpr int historyWatchMs = 1000;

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
         << wxT("hex floats (0x1.8p1) and the suffixes f F l L (1.0f, 1.5L). 010 is decimal 10: a leading zero does ")
         << wxT("not mean octal. A ; at the end is ignored.\n")
         << wxT("Everything is computed in the chosen type: a suffix or a character constant gives a value ")
         << wxT("that is then taken in that type, as every literal is: 0.1f is the float nearest to 0.1, in Float ")
         << wxT("64-bit 1.0f/3.0f divides doubles, and 1.5L is read as a double, not a long double.\n\n")
         << wxT("For example, you can enter this:\n(((3<<2)*0x3F+0b101)%5)<2\n")
         << wxT("\nWithout a mouse: Tab moves between the equation, the two type lists and Clear; ")
         << wxT("Space opens a list. Ctrl+1 to Ctrl+5 (Edit menu) copy the Hex, Int, Float, uInt or Binary result.\n")
         << wxT("\nKeys: F1 or Ctrl+? opens this help. Ctrl+Z undoes a change of the line (typing, Clear, a paste) ")
         << wxT("and Ctrl+Shift+Z or Ctrl+Y redoes it. Ctrl+Q quits.\n")
         << wxT("\nHistory: Enter, or copying a result, keeps the line with its type. Up and Down recall kept ")
         << wxT("lines with their type; Escape brings back what you were typing. View > History (Ctrl+H) lists them. ")
         << wxT("They are saved in ") << wxString::FromUTF8(tallyvox::history::HistoryFile::ShownPath(tallyvox::history::HistoryFile::DefaultPath())) << wxT(", shared with tallyvox-cli. ")
         << wxT("Edit > Keep History turns saving off; what is already saved stays until Edit > Clear History.\n")
         << wxT("\nBits: View > Bits (Ctrl+B) shows the bits of the result under the Binary field, and for a Float ")
         << wxT("what they mean. A click or Space flips a bit; Shift with a click or an arrow selects bits, which ")
         << wxT("Ctrl+C copies as a C expression.\n")
         << wxT("\nFrom a terminal, tallyvox -t u8 '200+100' starts with that line in that type ")
         << wxT("(tallyvox --help lists the options).\n");
    return text;
}

wxString AboutText()
{
    wxString text;
    text << "Tallyvox v" << tallyvox::shortVersion << " (version " << tallyvox::version << ") by the Tallyvox project contributors, under the MIT License"
         << wxT("\n\n")
         << wxT("Thanks for trying Tallyvox, if you like this program\nplease consider donating to the project at\n\n")
         << wxT("https://tallyvox.example.org");
    return text;
}

TallyvoxCalculatorMainFrame::ConfirmFunction& ConfirmHook()
{
    static TallyvoxCalculatorMainFrame::ConfirmFunction hook;
    return hook;
}

TallyvoxCalculatorMainFrame::NoticeFunction& NoticeHook()
{
    static TallyvoxCalculatorMainFrame::NoticeFunction hook;
    return hook;
}

#ifdef __WXGTK__
// Undo and Redo at the top of the equation field's own context menu; they
// run the frame's commands.
void AddUndoItems(GtkEntry*, GtkWidget* popup, gpointer data)
{
    if (!GTK_IS_MENU(popup))
        return;
    auto* frame = static_cast<TallyvoxCalculatorMainFrame*>(data);
    const auto item = [&](const char* mnemonic, int id, bool enabled) {
        GtkWidget* menuItem = gtk_menu_item_new_with_mnemonic(mnemonic);
        gtk_widget_set_sensitive(menuItem, enabled);
        g_object_set_data(G_OBJECT(menuItem), "tallyvox-command", GINT_TO_POINTER(id));
        g_signal_connect(menuItem, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer target) {
            const int command = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(activated), "tallyvox-command"));
            wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, command);
            static_cast<wxEvtHandler*>(target)->QueueEvent(event);
        }), frame);
        return menuItem;
    };
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_menu_shell_prepend(GTK_MENU_SHELL(popup), separator);
    gtk_menu_shell_prepend(GTK_MENU_SHELL(popup),
                           item("_Redo", TallyvoxCalculatorMainFrame::ID_REDO_LINE, frame->CanRedoLine()));
    gtk_menu_shell_prepend(GTK_MENU_SHELL(popup),
                           item("_Undo", TallyvoxCalculatorMainFrame::ID_UNDO_LINE, frame->CanUndoLine()));
    gtk_widget_show_all(popup);
    // A menu whose pointer and keyboard grab is taken away (a click that
    // closed it arriving while the grab was being set up, another program's
    // grab) would stay open holding the toolkit's own grab, and every key
    // typed would go to it instead of the window: it closes instead.
    g_signal_connect(popup, "grab-broken-event", G_CALLBACK(+[](GtkWidget* menu, GdkEvent*, gpointer) -> gboolean {
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return FALSE;
    }), nullptr);
}
#endif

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
    ConnectCopyCommands();
    AddFileMenu();
    AddHistoryCommands();
    AddBitsPanel();
    AddUndoToEquationContextMenu();
    // F1 opens the help beside Ctrl+?, and Ctrl+Y redoes beside Ctrl+Shift+Z.
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, wxID_HELP_CONTENTS),
        wxAcceleratorEntry(wxACCEL_CTRL, 'Y', ID_REDO_LINE),
    };
    SetAcceleratorTable(wxAcceleratorTable(int(std::size(keys)), keys));
    for (wxChoice* list : {m_widthChoice, m_kindChoice})
        list->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            event.Skip();
            FocusLineAfterMouseChoice();
        });
}

void TallyvoxCalculatorMainFrame::SetNoticeFunction(NoticeFunction function)
{
    NoticeHook() = std::move(function);
}

void TallyvoxCalculatorMainFrame::ShowNotice(const wxString& title, const wxString& text)
{
    if (NoticeHook()) {
        NoticeHook()(m_equationText, title, text);
        return;
    }
    // Lines in the strip at the bottom of the window, which take no focus
    // and move no control: typing and clicking go on as before. The strip
    // grows to hold the whole text, wrapped to the window's width, and the
    // window with it; it goes after a while, or with the next notice.
    if (m_noticeLine == nullptr) {
        m_noticeLine = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxST_NO_AUTORESIZE);
        wxFont small = GetFont();
        small.SetFractionalPointSize(ResultFieldFitter::minimumReadablePoints + 1.5);
        m_noticeLine->SetFont(small);
        m_noticeLine->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        accessibility::NameControl(m_noticeLine, wxT("Notice"));
        m_noticeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            m_noticeLine->Hide();
            PlaceNotice();
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            CallAfter([this] { PlaceNotice(); });
        });
        m_noticeStripHeight = GetSizer()->GetChildren().back()->GetMinSize().y;
    }
    // A title that the text itself begins with is not said twice.
    m_noticeText = text.StartsWith(title) ? text : title + ": " + text;
    m_noticeWrapWidth = 0;
    m_noticeLine->SetToolTip(m_noticeText);
    m_noticeLine->Show();
    PlaceNotice();
    m_noticeTimer.StartOnce(10000);
}

void TallyvoxCalculatorMainFrame::PlaceNotice()
{
    if (m_noticeLine == nullptr)
        return;
    // Over the strip that ends the layout, the width of the window, which
    // is as tall as the wrapped text while the notice shows.
    wxSizerItem* strip = GetSizer()->GetChildren().back();
    const int width = std::max(GetClientSize().x - 12, 1);
    int height = m_noticeStripHeight;
    if (m_noticeLine->IsShown()) {
        if (m_noticeWrapWidth != width) {
            m_noticeLine->SetLabelText(m_noticeText);
            m_noticeLine->Wrap(width);
            m_noticeLine->InvalidateBestSize();
            m_noticeWrapWidth = width;
        }
        height = std::max(height, m_noticeLine->GetBestSize().y + 4);
    }
    if (strip->GetMinSize().y != height) {
        strip->AssignSpacer(wxSize(0, height));
        FixHeightToLayout();
    }
    const wxRect area = strip->GetRect();
    m_noticeLine->SetSize(wxRect(6, area.y, width, std::max(area.height, height)));
}

void TallyvoxCalculatorMainFrame::AddFileMenu()
{
    wxMenu* fileMenu = new wxMenu;
    fileMenu->Append(wxID_EXIT, _("&Quit\tCtrl+Q"), _("Close the calculator"));
    m_menuBar->Insert(0, fileMenu, _("&File"));
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnQuit, this, wxID_EXIT);
}

void TallyvoxCalculatorMainFrame::OnQuit(wxCommandEvent&)
{
    Close();
}

void TallyvoxCalculatorMainFrame::AddUndoToEquationContextMenu()
{
#ifdef __WXGTK__
    if (GTK_IS_ENTRY(m_equationText->GetHandle()))
        g_signal_connect(m_equationText->GetHandle(), "populate-popup", G_CALLBACK(AddUndoItems), this);
#endif
}

LineUndo::State TallyvoxCalculatorMainFrame::CurrentLineState() const
{
    return {m_equationText->GetValue(), m_equationText->GetInsertionPoint()};
}

void TallyvoxCalculatorMainFrame::OnUndoCommand(wxCommandEvent& event)
{
    const std::optional<LineUndo::State> state = event.GetId() == ID_UNDO_LINE ? m_undo.Undo() : m_undo.Redo();
    if (state)
        ShowLineState(*state);
    else
        wxBell();
}

void TallyvoxCalculatorMainFrame::ShowLineState(const LineUndo::State& state)
{
    m_equationText->ChangeValue(state.text);
    m_equationText->SetInsertionPoint(state.insertionPoint);
    if (state.text.empty())
        ShowCaptions();
    else
        PickType();
}

void TallyvoxCalculatorMainFrame::OnEquationKey(wxKeyEvent& event)
{
    // The line has one row: Up and Down never let GTK move the focus to the
    // next control, where Return could then act on it unseen. They step
    // through the history instead.
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        if (m_history->Recall().Position() == 0 && m_history->Refresh() && m_historyList != nullptr)
            m_historyList->Refresh();
        Recall(m_history->Recall().Older(std::string(m_equationText->GetValue().utf8_str()),
                                         SelectedType().value_or(tallyvox::defaultPrimitiveType)));
        FollowRecallInHistoryList();
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        Recall(m_history->Recall().Newer());
        FollowRecallInHistoryList();
        return;
    case WXK_ESCAPE:
        if (m_history->Recall().Position() == 0)
            break;
        Recall(m_history->Recall().Back());
        FollowRecallInHistoryList();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        KeepLine();
        return;
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_HOME:
    case WXK_END:
        m_undo.EndGroup();
        break;
    default:
        break;
    }
    event.Skip();
}

void TallyvoxCalculatorMainFrame::FocusLineAfterMouseChoice()
{
#ifdef __WXGTK__
    // The event that made the choice: a button of the mouse, or a key.
    GdkEvent* current = gtk_get_current_event();
    const bool byMouse = current != nullptr
        && (current->type == GDK_BUTTON_PRESS || current->type == GDK_BUTTON_RELEASE
            || current->type == GDK_TOUCH_END);
    if (current != nullptr)
        gdk_event_free(current);
    if (!byMouse)
        return;
#endif
    CallAfter([this] { m_equationText->SetFocus(); });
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
    const std::size_t length = kept + pasted.length();
    if (length <= tallyvox::maxEquationLength) {
        m_nextChangeIsStep = true;
        event.Skip();
        return;
    }
    // A cut line could still be valid and show a value the user never
    // typed: the paste is refused whole, and the line and results stay.
    RefuseLongerLine(_("Paste refused"), length);
}

void TallyvoxCalculatorMainFrame::OnEquationFull(wxCommandEvent&)
{
    // The field holds the most it accepts and the toolkit dropped what was
    // typed: the same notice as for a paste that would not fit.
    const auto length = static_cast<std::size_t>(m_equationText->GetLastPosition()) + 1;
    RefuseLongerLine(_("Typing refused"), length);
}

void TallyvoxCalculatorMainFrame::RefuseLongerLine(const wxString& title, std::size_t length)
{
    wxBell();
    ShowNotice(title, wxString::Format(_("The line would have %zu characters; at most %zu are accepted. "
                                         "The line is unchanged."),
                                       length, tallyvox::maxEquationLength));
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
    if (MessageBoxHook())
        MessageBoxHook()(HelpText(), wxT("Tallyvox Help"), wxOK | wxCENTRE);
    else
        ShowHelpDialog(this, HelpText());
}

void TallyvoxCalculatorMainFrame::ShowHelpDialog(wxWindow* parent, const wxString& text)
{
    // The help is longer than a small screen is high: a dialog that fits the
    // screen, its text in a read-only field that scrolls, which a screen
    // reader reads as text and the arrow and page keys move through. Enter
    // and Escape close it, as they close a message box.
    wxDialog dialog(parent, wxID_ANY, wxT("Tallyvox Help"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxTextCtrl* shown = new wxTextCtrl(&dialog, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                       wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    accessibility::NameControl(shown, wxT("Help"));
    wxButton* close = new wxButton(&dialog, wxID_OK, _("OK"));
    close->SetDefault();
    dialog.SetEscapeId(wxID_OK);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(shown, 1, wxEXPAND | wxALL, 8);
    sizer->Add(close, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    dialog.SetSizer(sizer);
    const wxRect screen = wxDisplay(parent).GetClientArea();
    const wxSize wanted(600, 640);
    const wxSize room(std::max(screen.width - 40, 300), std::max(screen.height - 60, 200));
    dialog.SetSize(dialog.ClientToWindowSize(wxSize(std::min(wanted.x, room.x), std::min(wanted.y, room.y))));
    dialog.SetMinSize(dialog.ClientToWindowSize(wxSize(300, 200)));
    dialog.SetMaxSize(dialog.ClientToWindowSize(room));
    dialog.CentreOnParent();
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case WXK_ESCAPE:
            dialog.EndModal(wxID_OK);
            return;
        default:
            event.Skip();
        }
    });
#ifdef __WXGTK__
    // A screen reader announces it as a dialog, as it did the message box.
    atk_object_set_role(gtk_widget_get_accessible(dialog.GetHandle()), ATK_ROLE_DIALOG);
#endif
    shown->SetInsertionPoint(0);
    shown->SetFocus();
    dialog.ShowModal();
}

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
    // The width list holds the widths of the chosen kind. A width the kind
    // also has stays chosen; otherwise the narrowest wider one is chosen (a
    // float is never narrower than 32 bits), or else the widest.
    const std::optional<std::string_view> kind = SelectedKind();
    if (kind) {
        const std::optional<std::string_view> before = SelectedWidth();
        const std::vector<std::string_view> widths = FillWidthList(*kind);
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
    m_intResult->SetLabel(Caption(tallyvox::texts::intCaption));
    m_uintResult->SetLabel(Caption(tallyvox::texts::uintCaption));
    m_hexResult->SetLabel(Caption(tallyvox::texts::hexCaption));
    m_floatResult->SetLabel(Caption(tallyvox::texts::floatCaption));
    m_binaryResult->SetLabel(Caption(tallyvox::texts::binaryCaption));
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
    m_hexResult->SetLabelText(wxString::FromUTF8(texts.hex));
    m_floatResult->SetLabelText(wxString::FromUTF8(texts.floatText));
    m_intResult->SetLabelText(wxString::FromUTF8(texts.intText));
    m_binaryResult->SetLabelText(wxString::FromUTF8(texts.binary));
    m_uintResult->SetLabelText(wxString::FromUTF8(texts.uintText));
    m_resultFitter.SetShortForm(m_floatResult, wxString::FromUTF8(texts.floatText),
                                wxString::FromUTF8(tallyvox::FloatExponentText(evaluation)));
    FitResultFields();
    m_showingResults = true;
    m_showingError = evaluation.status != tallyvox::SolveStatus::Success;
    m_lastLine.assign(equation.data(), equation.length());
    m_lastType = type;
    m_lastEvaluation = evaluation;
    ShowEvaluationInBitPanel();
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
    m_editMenu->Append(ID_UNDO_LINE, _("&Undo\tCtrl+Z"), _("Undo the last change of the line"));
    m_editMenu->Append(ID_REDO_LINE, _("&Redo\tCtrl+Shift+Z"), _("Redo what was undone (also Ctrl+Y)"));
    m_editMenu->AppendSeparator();
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnUndoCommand, this, ID_UNDO_LINE, ID_REDO_LINE);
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
    m_editMenu->Enable(ID_UNDO_LINE, m_undo.CanUndo());
    m_editMenu->Enable(ID_REDO_LINE, m_undo.CanRedo());
}

void TallyvoxCalculatorMainFrame::OnEditMenuClose(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetMenu() != m_editMenu)
        return;
    for (int id = ID_COPY_HEX; id <= ID_REDO_LINE; ++id)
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
    // An error text in the Int field is a message, not a result; the rest of
    // the line in the Binary field can be copied.
    if (m_showingError && field == m_intResult)
        return false;
    return m_showingResults && !field->GetLabelText().empty();
}

bool TallyvoxCalculatorMainFrame::CopyResult(const wxStaticText* field)
{
    if (!HasResult(field))
        return false;
    bool copied = false;
    {
        wxClipboardLocker clipboard;
        if (!clipboard)
            return false;
        copied = wxTheClipboard->SetData(new wxTextDataObject(m_resultFitter.FullText(field)));
    }
    // A copied result is a result the user wanted: its line is kept.
    if (copied)
        KeepLine();
    return copied;
}

std::optional<tallyvox::PrimitiveType> TallyvoxCalculatorMainFrame::SelectedType() const
{
    const std::optional<std::string_view> kind = SelectedKind();
    const std::optional<std::string_view> width = SelectedWidth();
    if (!kind || !width)
        return std::nullopt;
    return typelists::TypeOf(*kind, *width);
}

void TallyvoxCalculatorMainFrame::SetConfirmFunction(ConfirmFunction function)
{
    ConfirmHook() = std::move(function);
}

bool TallyvoxCalculatorMainFrame::Confirm(const wxString& message, const wxString& caption)
{
    if (ConfirmHook())
        return ConfirmHook()(message, caption);
    return wxMessageBox(message, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, nullptr) == wxYES;
}

void TallyvoxCalculatorMainFrame::AddHistoryCommands()
{
    using tallyvox::history::History;
    using tallyvox::history::HistoryFile;
    // A long history takes some milliseconds to read, on a core that the
    // start of the window keeps busy: it is read in the background once the
    // window has been drawn, or at once if the user needs it before.
    m_history = std::make_unique<History>(HistoryFile(HistoryFile::DefaultPath()), History::Reading::Later);
    m_history->SetSaving(settings::Get(settings::keepHistory));

    m_editMenu->AppendSeparator();
    m_editMenu->AppendCheckItem(ID_KEEP_HISTORY, _("&Keep History"),
                                _("Save kept lines in the history file (what is saved stays until Clear History)"));
    m_editMenu->Check(ID_KEEP_HISTORY, m_history->Saving());
    m_editMenu->Append(ID_CLEAR_HISTORY, _("C&lear History..."), _("Empty the history list and its file"));

    m_viewMenu = new wxMenu;
    m_viewMenu->AppendCheckItem(ID_VIEW_HISTORY, _("&History\tCtrl+H"), _("Show or hide the list of kept lines"));
    m_menuBar->Insert(m_menuBar->FindMenu(_("&Help")), m_viewMenu, _("&View"));

    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnHistoryCommand, this, ID_VIEW_HISTORY, ID_HISTORY_DELETE);
    if (settings::Get(settings::historyPanelShown))
        ShowHistoryPanel(true);
}

void TallyvoxCalculatorMainFrame::AfterFirstDrawing()
{
    MacCalculatorMainFrame::AfterFirstDrawing();
    m_history->ReadInBackground();
}

void TallyvoxCalculatorMainFrame::ShowHistoryPanel(bool shown)
{
    m_viewMenu->Check(ID_VIEW_HISTORY, shown);
    if ((m_historyList != nullptr) == shown)
        return;
    // The list exists only while it is shown: a hidden one would still be
    // reached by the toolkit's Tab navigation through its inner table.
    if (shown) {
        m_history->Refresh();
        m_historyList = new HistoryList(this, ID_HISTORY_LIST, *m_history);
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
    if (const std::optional<std::string> notice = m_history->TakeNotice())
        ShowNotice(_("History"), wxString::FromUTF8(*notice));
}

void TallyvoxCalculatorMainFrame::KeepLine()
{
    const wxString shown = m_equationText->GetValue();
    if (shown.empty() || m_lastEvaluation.status != tallyvox::SolveStatus::Success
        || std::string(shown.utf8_str()) != m_lastLine || SelectedType() != m_lastType)
        return;
    if (m_history->Keep(m_lastLine, m_lastType, m_lastEvaluation) && m_historyList != nullptr)
        m_historyList->Refresh();
    FollowRecallInHistoryList();
    ShowHistoryNotice();
}

void TallyvoxCalculatorMainFrame::FollowRecallInHistoryList()
{
    if (m_historyList != nullptr)
        m_historyList->ShowRecalled(m_history->Recall().Position());
}

void TallyvoxCalculatorMainFrame::WatchHistoryFile(wxTimerEvent&)
{
    // While a line is recalled the list and the recall stay as they are;
    // what others kept comes in once the line is the draft again.
    if (m_historyList == nullptr || m_history->Recall().Position() != 0)
        return;
    if (m_history->Refresh())
        m_historyList->Refresh();
}

void TallyvoxCalculatorMainFrame::Recall(const std::optional<tallyvox::history::RecallCursor::Line>& line)
{
    if (!line) {
        wxBell();
        return;
    }
    SelectType(line->type);
    m_equationText->ChangeValue(wxString::FromUTF8(line->line));
    m_equationText->SetInsertionPointEnd();
    m_undo.Replaced(CurrentLineState());
    if (line->line.empty())
        ShowCaptions();
    else
        PickType();
}

void TallyvoxCalculatorMainFrame::OnHistoryActivated(wxDataViewEvent& event)
{
    const long index = event.GetItem().IsOk() ? m_historyList->ItemToRow(event.GetItem()) : -1;
    const auto& entries = m_history->Entries();
    if (index < 0 || index >= long(entries.size()))
        return;
    const tallyvox::history::Entry& entry = entries[std::size_t(index)];
    m_history->Recall().Reset();
    Recall(tallyvox::history::RecallCursor::Line{entry.line, entry.type});
    m_equationText->SetFocus();
}

void TallyvoxCalculatorMainFrame::OnHistoryContextMenu(wxDataViewEvent& event)
{
    if (event.GetItem().IsOk())
        m_historyList->SetCurrentItem(event.GetItem());
    const long index = m_historyList->CurrentEntry();
    if (index < 0)
        return;
    wxMenu menu;
    menu.Append(ID_HISTORY_COPY_LINE, _("Copy &Line"));
    for (std::size_t n = 0; n < tallyvox::views.size(); ++n)
        menu.Append(ID_HISTORY_COPY_VIEW + int(n),
                    wxString::Format(_("Copy %s"), wxString::FromUTF8(tallyvox::views[n].accessibleName)));
    menu.AppendSeparator();
    menu.Append(ID_HISTORY_DELETE, _("&Delete"));
    // The rows stay the entries they are while the menu is open.
    m_historyWatch.Stop();
    const int chosen = m_historyList->GetPopupMenuSelectionFromUser(menu);
    m_historyWatch.Start(historyWatchMs);
    if (chosen == wxID_NONE)
        return;
    const tallyvox::history::Entry entry = m_history->Entries()[std::size_t(index)];
    wxString text;
    if (chosen == ID_HISTORY_DELETE) {
        m_history->Remove(std::size_t(index));
        m_historyList->Refresh();
        ShowHistoryNotice();
        return;
    }
    if (chosen == ID_HISTORY_COPY_LINE)
        text = wxString::FromUTF8(entry.line);
    else
        text = wxString::FromUTF8(entry.texts.*tallyvox::views[std::size_t(chosen - ID_HISTORY_COPY_VIEW)].text);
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
        m_history->SetSaving(event.IsChecked());
        settings::Set(settings::keepHistory, event.IsChecked());
        break;
    case ID_CLEAR_HISTORY:
        if (Confirm(_("Delete every kept line from the history list and its file? This cannot be undone."),
                    _("Clear History"))) {
            m_history->Clear();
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

void TallyvoxCalculatorMainFrame::AddBitsPanel()
{
    m_viewMenu->AppendCheckItem(ID_VIEW_BITS, _("&Bits\tCtrl+B"),
                                _("Show or hide the bits of the result, to read and flip them"));
    Bind(wxEVT_MENU, &TallyvoxCalculatorMainFrame::OnBitsCommand, this, ID_VIEW_BITS);
    if (settings::Get(settings::bitsPanelShown))
        ShowBitsPanel(true);
}

void TallyvoxCalculatorMainFrame::MakeBitsPanel()
{
    // Made when first shown: its controls and its smaller font would add to
    // the start-up of every window that never shows it.
    BitPanel::Owner owner;
    owner.lineChanged = [this](const std::string& line) { ReplaceLineWithFlip(line); };
    owner.heightChanged = [this] {
        if (m_bitPanel != nullptr && m_bitPanel->IsShown())
            CallAfter(&TallyvoxCalculatorMainFrame::FixHeightToLayout);
    };
    m_bitPanel = new BitPanel(this, ID_BIT_PANEL, GetFont(), std::move(owner));
    m_bitPanel->Hide();
    accessibility::NameControl(m_bitPanel, wxT("Bit panel"));
    // Under the Binary field, and next after it in the Tab order.
    wxSizer* sizer = GetSizer();
    std::size_t index = 0;
    for (const wxSizerItem* item : sizer->GetChildren()) {
        ++index;
        if (item->GetWindow() == m_binaryResult)
            break;
    }
    sizer->Insert(index, m_bitPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    m_bitPanel->MoveAfterInTabOrder(m_binaryResult);
}

void TallyvoxCalculatorMainFrame::GiveWay(int excess)
{
    if (m_historyList != nullptr)
        excess = m_historyList->GiveWay(excess);
    if (m_bitPanel != nullptr)
        m_bitPanel->GiveWay(m_bitPanel->IsShown() ? excess : 0);
}

bool TallyvoxCalculatorMainFrame::BitsPanelShown() const
{
    return m_bitPanel != nullptr && m_bitPanel->IsShown();
}

void TallyvoxCalculatorMainFrame::ShowBitsPanel(bool shown)
{
    m_viewMenu->Check(ID_VIEW_BITS, shown);
    if (BitsPanelShown() == shown)
        return;
    if (m_bitPanel == nullptr)
        MakeBitsPanel();
    m_bitPanel->Show(shown);
    ShowEvaluationInBitPanel();
    FixHeightToLayout();
}

void TallyvoxCalculatorMainFrame::OnBitsCommand(wxCommandEvent&)
{
    ShowBitsPanel(!BitsPanelShown());
    settings::Set(settings::bitsPanelShown, BitsPanelShown());
}

void TallyvoxCalculatorMainFrame::ShowEvaluationInBitPanel()
{
    // A hidden panel is brought up to date when it is shown.
    if (m_bitPanel == nullptr || !m_bitPanel->IsShown())
        return;
    if (m_showingResults)
        m_bitPanel->ShowEvaluation(m_lastLine, m_lastType, m_lastEvaluation);
    else
        m_bitPanel->ShowNoValue(SelectedType().value_or(m_lastType));
}

void TallyvoxCalculatorMainFrame::ReplaceLineWithFlip(const std::string& line)
{
    // The panel flips the bits of the last evaluation; it is the line shown
    // only when neither the line nor the type changed since.
    if (std::string(m_equationText->GetValue().utf8_str()) != m_lastLine || SelectedType() != m_lastType) {
        wxBell();
        return;
    }
    m_history->Recall().Reset();
    m_equationText->ChangeValue(wxString::FromUTF8(line));
    m_equationText->SetInsertionPointEnd();
    m_undo.Replaced(CurrentLineState());
    PickType();
}

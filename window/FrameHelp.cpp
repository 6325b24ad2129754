// The Help and About texts, and the dialog that shows the help.
#include "TallyvoxCalculatorMainFrame.h"

#include "Accessibility.h"
#include "History.h"
#include "Menus.h"
#include "NameList.h"
#include "TypeLists.h"
#include "Version.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>

namespace {

// "Hex, Int, Float, uInt or Binary": the views as the help names them.
wxString ViewLabels()
{
    wxString text;
    // The number of Main views, which tells the loop below which label is the last. This rests on
    // the Main views having the indexes 0 to count - 1 and standing in the table in that order.
    constexpr std::size_t count = tallyvox::ViewsInGroup(tallyvox::ViewGroup::Main);
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        if (view.group != tallyvox::ViewGroup::Main)
            continue;
        // With five Main views, index 0 gets nothing before it, 1 to 3 get a comma, and 4 gets "
        // or " because 4 + 1 equals the count.
        if (view.index > 0)
            text << (view.index + 1 == count ? _(" or ") : wxString(", "));
        text << wxString::FromUTF8(view.label);
    }
    return text;
}

} // namespace

// The help text lists the operators as they are typed.
wxString TallyvoxCalculatorMainFrame::HelpText()
{
    // The text is put together anew at each call. Key names, type widths, view labels, the history
    // path and the list of names are asked of the code that holds them, so they follow a change
    // there; the operators, literal forms and menu names are written out here and have to be
    // changed by hand.
    wxString text;
    // A doubled backslash prints as one, so '\\n' reads as a C escape in the help, while the
    // single \t and \n lay the text out. The range of copy keys runs from view 0 to the last Main
    // view: the count less 1, index 4 when there are five.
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
         << wxT("Comments are ignored, as in C: /* ... */ where a blank may stand, and // to the end of the line.\n")
         << wxT("Everything is computed in the chosen type: a suffix or a character constant gives a value ")
         << wxT("that is then taken in that type, as every literal is: 0.1f is the float nearest to 0.1, in Float ")
         << wxT("64-bit 1.0f/3.0f divides doubles, and 1.5L is read as a double, not a long double.\n\n")
         << wxT("For example, you can enter this:\n(((3<<2)*0x3F+0b101)%5)<2\n")
         << wxT("\nWithout a mouse: Tab moves between the equation, the two type lists and Clear; ")
         << wxT("Space opens a list. ") << menus::KeysOf(CopyCommandId(tallyvox::ViewIndex(0))) << wxT(" to ")
         << menus::KeysOf(CopyCommandId(tallyvox::ViewIndex(tallyvox::ViewsInGroup(tallyvox::ViewGroup::Main) - 1))) << wxT(" (Edit menu) copy the ")
         << ViewLabels() << wxT(" result.\n")
         << wxT("\nKeys: ") << menus::KeysSentences() << wxT("\n")
         << wxT("\nHistory: Enter, or copying a result, keeps the line with its type. Up and Down recall kept ")
         << wxT("lines with their type; Escape brings back what you were typing. View > History (")
         << menus::KeysOf(ID_VIEW_HISTORY) << wxT(") lists them. ")
         << wxT("They are saved in ")
         << wxString::FromUTF8(tallyvox::history::HistoryFile::ShownPath(tallyvox::history::HistoryFile::DefaultPath()))
         << wxT(", shared with tallyvox-cli. ")
         << wxT("Edit > Keep History turns saving off; what is already saved stays until Edit > Clear History.\n")
         << wxT("\nBits: View > Bits (") << menus::KeysOf(ID_VIEW_BITS)
         << wxT(") shows the bits of the result under the Binary field, and for a Float what they mean. A click or Space flips a bit; Shift with a click or an arrow selects bits, which ")
         << wxT("Ctrl+C copies as a C expression.\n")
         << wxT("\nNotes: where C would not give the value shown (a signed overflow, a shift count out of range, ")
         << wxT("a value that wrapped, a floating-point exception, 0755 that C reads as octal), a line at the bottom ")
         << wxT("says so and the operator or literal is underlined; the value is never changed. ")
         << wxT("View > C Notes turns them off.\n")
         << wxT("\nFrom a terminal, tallyvox -t u8 '200+100' starts with that line in that type ")
         << wxT("(tallyvox --help lists the options).\n")
         << wxT("\nNames. ") << wxString::FromUTF8(tallyvox::NameListText())
         << wxT("Enter, or copying a result, makes the line's value the newest answer (ans); a refused line ")
         << wxT("says why in the row under \"Equation Error at:\".\n");
    return text;
}

wxString TallyvoxCalculatorMainFrame::AboutText()
{
    wxString text;
    text << "Tallyvox v" << tallyvox::shortVersion << " (version " << tallyvox::version << ") by the Tallyvox project contributors, under the MIT License"
         << wxT("\n\n")
         << wxT("Thanks for trying Tallyvox, if you like this program\nplease consider donating to the project at\n\n")
         << wxString::FromUTF8(tallyvox::homepage);
    return text;
}

void TallyvoxCalculatorMainFrame::OnAbout(wxCommandEvent&)
{
    // A few lines fit a message box on a small screen, so this text needs no scrolling dialog as
    // the help does.
    ShowMessageBox(AboutText(), wxT("About Tallyvox"), wxOK | wxCENTRE);
}

void TallyvoxCalculatorMainFrame::OnHelp(wxCommandEvent&)
{
    // When this is true the help goes the way of the About text, through ShowMessageBox, and no
    // dialog with a modal loop of its own is opened.
    if (MessageBoxReplaced())
        ShowMessageBox(HelpText(), wxT("Tallyvox Help"), wxOK | wxCENTRE);
    else
        ShowHelpDialog(this, HelpText());
}

// The parent has to be a real window: the display whose size limits the dialog is looked up from
// it, and the dialog is centred on it. The call returns only once the dialog is closed.
void TallyvoxCalculatorMainFrame::ShowHelpDialog(wxWindow* parent, const wxString& text)
{
    // The help is longer than a small screen is high: a dialog that fits the
    // screen, its text in a read-only field that scrolls, which a screen
    // reader reads as text and the arrow and page keys move through. Enter
    // and Escape close it, as they close a message box.
    wxDialog dialog(parent, wxID_ANY, wxT("Tallyvox Help"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The dialog owns the controls made with new here and destroys them when it goes out of scope
    // at the end of the function; they must not be deleted by hand.
    wxTextCtrl* shown = new wxTextCtrl(&dialog, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                       wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    accessibility::NameControl(shown, wxT("Help"));
    wxButton* close = new wxButton(&dialog, wxID_OK, _("OK"));
    close->SetDefault();
    // There is no Cancel button, so OK is named as the one Escape stands for.
    dialog.SetEscapeId(wxID_OK);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the text all the height a resize adds, while the button keeps its own.
    // The button has no top border, as the text's border already leaves 8 pixels between them.
    sizer->Add(shown, 1, wxEXPAND | wxALL, 8);
    sizer->Add(close, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    dialog.SetSizer(sizer);
    const wxRect screen = wxDisplay(parent).GetClientArea();
    const wxSize wanted(600, 640);
    // The largest client size allowed, leaving some of the screen free around it. A usable area of
    // 1024 by 600 gives 984 by 540, so the dialog opens at 600 by 540. The floors of 300 and 200
    // match the minimum size set below, so the maximum never falls under it.
    const wxSize room(std::max(screen.width - 40, 300), std::max(screen.height - 60, 200));
    dialog.SetSize(dialog.ClientToWindowSize(wxSize(std::min(wanted.x, room.x), std::min(wanted.y, room.y))));
    dialog.SetMinSize(dialog.ClientToWindowSize(wxSize(300, 200)));
    // The limit is the room, not the wanted size, so the dialog can be enlarged beyond 600 by 640
    // where the screen allows.
    dialog.SetMaxSize(dialog.ClientToWindowSize(room));
    dialog.CentreOnParent();
    // This event comes before the focused control sees the key, so Enter closes the dialog even
    // though the focus is in a multi-line field.
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case WXK_ESCAPE:
            dialog.EndModal(wxID_OK);
            return;
        default:
            // Other keys must go on, or the arrows, the page keys and Tab would do nothing in the
            // dialog.
            event.Skip();
        }
    });
#ifdef __WXGTK__
    // A screen reader announces it as a dialog, as it did the message box.
    atk_object_set_role(gtk_widget_get_accessible(dialog.GetHandle()), ATK_ROLE_DIALOG);
#endif
    // The caret goes to the first character, so that reading and the arrow keys start at the top.
    shown->SetInsertionPoint(0);
    shown->SetFocus();
    // The result is not used, since closing the dialog has one meaning whichever way it is done.
    dialog.ShowModal();
}

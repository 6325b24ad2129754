// The calculator window as a person uses it, the Help and About texts and the help dialog.
#include "WindowTestSupport.h"

#include <cstdlib>

namespace {

// Every shortcut the menus show, as the toolkit writes it ("Ctrl+H").
std::vector<wxString> MenuShortcuts(const wxMenuBar* menuBar)
{
    std::vector<wxString> shortcuts;
    for (std::size_t n = 0; n < menuBar->GetMenuCount(); ++n)
        for (const wxMenuItem* item : menuBar->GetMenu(n)->GetMenuItems())
            if (const std::unique_ptr<wxAcceleratorEntry> keys{item->GetAccel()})
                shortcuts.push_back(keys->ToString());
    return shortcuts;
}

// The help opens with its own words and names every shortcut of the menus,
// and the keys that do what a menu item does without being shown in it.
TEST_F(CalculatorWindow, HelpAndAboutShowTheirTextsAndChangeNothing)
{
    const wxString helpOpening = "Help! I found this cool calculator but what can I do?\n"
                                 "Well, Tallyvox supports just about anything you could to do in a single line of c "
                                 "code including:\n"
                                 "Int: 130 Hex: 0xff Float: 1.5 Binary: 0b1011\n\n"
                                 "The two lists below choose the type to compute in: "
                               + widthsByKind + ".\n\n";
    const wxString aboutStart = "Tallyvox v1.2 ";
    const wxString aboutMiddle = "\n\nThanks for trying Tallyvox, if you like this program\n"
                                 "please consider donating to the project at\n\n";

    driver->Choose(driver->Kind(), "uInt");
    driver->Retype("1 && x");
    const ResultFields shown = driver->Results();

    wxMenu* menu = frame->GetMenuBar()->GetMenu(0);
    menu->SendEvent(wxID_HELP_CONTENTS);
    menu->SendEvent(wxID_ABOUT);
    // Ctrl+? is typed as Ctrl+Shift+/ on a US keyboard.
    driver->PressInEquation('?', wxMOD_CONTROL | wxMOD_SHIFT);
    driver->PressInEquation(WXK_F1);
    WaitUntil([this] { return messages.size() >= 4; }, 2000);

    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].caption, "Tallyvox Help");
    const wxString help = messages[0].message;
    EXPECT_TRUE(help.StartsWith(helpOpening)) << help.utf8_string();
    std::vector<wxString> shortcuts = MenuShortcuts(frame->GetMenuBar());
    EXPECT_GE(shortcuts.size(), 11u) << "Quit, Undo, Redo, a copy per view, History, Bits and Help";
    shortcuts.insert(shortcuts.end(), {"F1", "Ctrl+Y"});
    for (const wxString& shortcut : shortcuts)
        EXPECT_TRUE(help.Contains(shortcut)) << shortcut.utf8_string() << " is not in the help:\n" << help.utf8_string();
    // The history file is named where $XDG_STATE_HOME puts it (a folder of this run).
    const wxString historyFile = wxString(std::getenv("XDG_STATE_HOME")) + "/tallyvox/history.jsonl";
    EXPECT_TRUE(help.Contains("They are saved in " + historyFile + ", shared with tallyvox-cli."))
        << help.utf8_string();
    // The names of the line, from the table, each with its help line; the
    // float functions say that they are correctly rounded.
    for (const char* entry : {"popcount(x), stdc_count_ones(x): the number of 1 bits of x",
             "sqrt(x), sqrtf(x): the square root", "ans2 ... ans9: the older answers, newest first",
             "UINT64_MAX: uint64_t", "correctly rounded"})
        EXPECT_TRUE(help.Contains(entry)) << entry << " is not in the help";
    EXPECT_EQ(messages[1].caption, "About Tallyvox");
    const wxString about = messages[1].message;
    EXPECT_TRUE(about.StartsWith(aboutStart)) << about.utf8_string();
    const size_t middle = about.find(aboutMiddle);
    ASSERT_NE(middle, wxString::npos) << about.utf8_string();
    EXPECT_EQ(about.Left(middle).Find('\n'), wxNOT_FOUND) << "credits on the first line";
    EXPECT_TRUE(about.Left(middle).Contains("MIT License")) << "the licence on the first line";
    const wxString address = about.Mid(middle + aboutMiddle.length());
    EXPECT_TRUE(address.StartsWith("https://") && address.Contains("example.org")) << address.utf8_string();
    EXPECT_EQ(address.Find('\n'), wxNOT_FOUND);
    EXPECT_EQ(messages[2].caption, "Tallyvox Help") << "Ctrl+? opens the help";
    EXPECT_EQ(messages[3].caption, "Tallyvox Help") << "F1 opens the help";
    // The short release name, and where the full version is: the same one
    // both programs' --version print.
    EXPECT_TRUE(about.Left(middle).Contains(wxString("(version ") + tallyvox::version + ")")) << about.utf8_string();
    for (const ShownMessage& shownMessage : messages)
        EXPECT_EQ(shownMessage.style, wxOK | wxCENTRE);

    EXPECT_EQ(driver->EquationText(), "1 && x");
    EXPECT_EQ(driver->Results(), shown);
    EXPECT_EQ(Selected(driver->Kind()), "uInt");
    EXPECT_EQ(Selected(driver->Width()), "32-bit");
}

// The help is a dialog that fits the screen (run at 1280x720 too), holds the
// help text unchanged in a read-only field that scrolls to its end, and
// closes with Escape and with Enter; the line and the results stay.
TEST_F(CalculatorWindow, HelpFitsTheScreenScrollsAndClosesWithEscapeOrEnter)
{
    wxString helpText;
    frame->GetMenuBar()->GetMenu(0)->SendEvent(wxID_HELP_CONTENTS);
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }, 2000));
    helpText = messages.back().message;
    TallyvoxCalculatorMainFrame::SetMessageBoxFunction({});
    driver->Retype("6*7");
    const ResultFields shown = driver->Results();
    const wxRect screen = wxDisplay(frame).GetClientArea();

    for (const int closeKey : {WXK_ESCAPE, WXK_RETURN}) {
        SCOPED_TRACE(testing::Message() << "closed with " << closeKey);
        bool inspected = false;
        int polls = 0;
        wxTimer inspect;
        inspect.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = wxDynamicCast(window, wxDialog); found != nullptr && found->IsShown())
                    dialog = found;
            if (dialog == nullptr || !dialog->IsShownOnScreen()) {
                if (++polls < 50)
                    inspect.StartOnce(100);
                else
                    wxUIActionSimulator().Char(closeKey); // whatever opened, it closes
                return;
            }
            inspected = true;
            EXPECT_EQ(dialog->GetTitle(), "Tallyvox Help");
            const wxRect rect = dialog->GetScreenRect();
            EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height
                                               << " on " << screen.width << "x" << screen.height;
            wxTextCtrl* text = nullptr;
            for (wxWindow* child : dialog->GetChildren())
                if (auto* found = wxDynamicCast(child, wxTextCtrl))
                    text = found;
            EXPECT_NE(text, nullptr);
            if (text != nullptr) {
                EXPECT_EQ(text->GetValue(), helpText);
                EXPECT_FALSE(text->IsEditable());
                EXPECT_EQ(wxWindow::FindFocus(), text);
                // Ctrl+End reaches the end of the text, which then shows.
                GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(text->GetHandle()));
                wxUIActionSimulator().Char(WXK_END, wxMOD_CONTROL);
                WaitUntil([&] {
                    return gtk_adjustment_get_value(scroll) + gtk_adjustment_get_page_size(scroll)
                        >= gtk_adjustment_get_upper(scroll) - 1;
                }, 2000);
                EXPECT_GE(gtk_adjustment_get_value(scroll) + gtk_adjustment_get_page_size(scroll),
                          gtk_adjustment_get_upper(scroll) - 1);
                SaveScreenshot(dialog, "tallyvox-help-end.png");
            }
            wxUIActionSimulator().Char(closeKey);
        });
        inspect.StartOnce(300);
        driver->PressInEquation(WXK_F1); // returns when the dialog has closed
        WaitUntil([&] { return inspected; }, 5000);
        EXPECT_TRUE(inspected) << "no help dialog";
        Settle(200);
        for (wxWindow* window : wxTopLevelWindows)
            EXPECT_FALSE(wxDynamicCast(window, wxDialog) != nullptr && window->IsShown()) << "the help stayed open";
    }
    EXPECT_EQ(driver->EquationText(), "6*7");
    EXPECT_EQ(driver->Results(), shown);
}

} // namespace

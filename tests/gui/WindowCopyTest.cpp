// The calculator window as a person uses it, copying the results: double-click, context menu and the Edit
// menu with its keys.
#include "WindowTestSupport.h"

namespace {

// Opens the context menu of a field with a right-click and, while the menu
// is up, presses `keys` (for instance Down and Return to take its first item).
// Returns whether the menu's "Copy" item was enabled.
bool UseContextMenu(wxWindow* frame, wxWindow* field, const std::vector<int>& keys)
{
    int copyState = -1; // -1: no menu opened
    auto onOpen = [&copyState](wxMenuEvent& event) {
        if (event.GetMenu() != nullptr && event.GetMenu()->FindItem(wxID_COPY) != nullptr)
            copyState = event.GetMenu()->IsEnabled(wxID_COPY) ? 1 : 0;
        event.Skip();
    };
    frame->Bind(wxEVT_MENU_OPEN, onOpen);

    wxTimer pressKeys;
    pressKeys.Bind(wxEVT_TIMER, [&keys](wxTimerEvent&) {
        wxUIActionSimulator simulator;
        for (int key : keys) {
            simulator.Char(key);
            wxMilliSleep(50);
        }
    });
    pressKeys.StartOnce(400);

    wxUIActionSimulator simulator;
    simulator.MouseMove(field->GetScreenRect().GetPosition() + field->GetSize() / 2);
    Settle(30);
    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle(800);
    frame->Unbind(wxEVT_MENU_OPEN, onOpen);
    EXPECT_NE(copyState, -1) << "no context menu opened";
    return copyState == 1;
}

TEST_F(CalculatorWindow, DoubleClickCopiesEachResultAsShown)
{
    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "8-bit");
    driver->Retype("200+100");
    ASSERT_EQ(driver->Results(), (ResultFields{"0x2c", "44", "44.000000", "+44", "0b00101100"}));
    for (int id = Frame::ID_HEX_RESULT; id <= Frame::ID_BINARY_RESULT; ++id) {
        PutOnClipboard("before");
        wxWindow* field = driver->Control(id);
        DoubleClick(field);
        EXPECT_EQ(ClipboardText(), wxDynamicCast(field, wxControl)->GetLabelText()) << "field " << id;
    }
    // What the field shows is copied literally, ampersands included.
    driver->Retype("1 && x");
    DoubleClick(driver->Control(Frame::ID_BINARY_RESULT));
    EXPECT_EQ(ClipboardText(), " && x");
}

TEST_F(CalculatorWindow, CaptionsAndEmptyFieldsAreNotCopied)
{
    PutOnClipboard("before");
    DoubleClick(driver->Control(Frame::ID_HEX_RESULT));
    EXPECT_EQ(ClipboardText(), "before");

    driver->Retype("1+"); // an error empties the Hex field
    DoubleClick(driver->Control(Frame::ID_HEX_RESULT));
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_FALSE(UseContextMenu(frame, driver->Control(Frame::ID_HEX_RESULT), {WXK_DOWN, WXK_RETURN, WXK_ESCAPE}));
    EXPECT_EQ(ClipboardText(), "before");

    driver->Click(driver->Control(Frame::ID_CLEAR_BUTTON));
    EXPECT_FALSE(UseContextMenu(frame, driver->Control(Frame::ID_INT_RESULT), {WXK_DOWN, WXK_RETURN, WXK_ESCAPE}));
    EXPECT_EQ(ClipboardText(), "before");
}

TEST_F(CalculatorWindow, ContextMenuCopiesTheField)
{
    driver->Choose(driver->Kind(), "Float");
    driver->Retype("2.5");
    ASSERT_EQ(driver->Results().binary, "*Bitwise* binary: 0b01000000001000000000000000000000");
    PutOnClipboard("before");
    EXPECT_TRUE(UseContextMenu(frame, driver->Control(Frame::ID_BINARY_RESULT), {WXK_DOWN, WXK_RETURN}));
    EXPECT_EQ(ClipboardText(), "*Bitwise* binary: 0b01000000001000000000000000000000");
    EXPECT_TRUE(UseContextMenu(frame, driver->Control(Frame::ID_UINT_RESULT), {WXK_DOWN, WXK_RETURN}));
    EXPECT_EQ(ClipboardText(), "+2");
}

// However a context menu closes (a click elsewhere in the window, Escape, or
// an item chosen), the keys typed next reach the line. Each menu is opened
// as a user does: a right-click on a result field or on the line, or
// Shift+F10 in the line (its own menu) with the pointer over it. The keys are
// typed without giving the line the focus again.
TEST_F(CalculatorWindow, KeysReachTheLineAfterEveryWayOfClosingAContextMenu)
{
    enum class Open { RightClickOnField, RightClickOnLine, ShiftF10InLine, ShiftF10OverField };
    enum class Close { ClickElsewhere, Escape, ChooseItem };
    wxWindow* const hex = driver->Control(Frame::ID_HEX_RESULT);
    wxWindow* const elsewhere = driver->Control(Frame::ID_BINARY_RESULT);
    for (Open open :
         {Open::RightClickOnField, Open::RightClickOnLine, Open::ShiftF10InLine, Open::ShiftF10OverField}) {
        for (Close close : {Close::ClickElsewhere, Close::Escape, Close::ChooseItem}) {
            // The line's own menu opened with the keyboard and closed by a
            // click lost its grab now and then, and kept every key from then
            // on: that way is tried several times.
            const int rounds = open == Open::ShiftF10InLine && close == Close::ClickElsewhere ? 6 : 1;
            for (int round = 0; round < rounds; ++round) {
                SCOPED_TRACE(testing::Message() << "opened " << int(open) << ", closed " << int(close) << ", round "
                                                << round);
                driver->Retype("1+2");
                driver->Equation()->SetInsertionPointEnd();
                bool closing = false;
                wxTimer closeMenu;
                int polls = 0;
                closeMenu.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                    // The line's own menu shows once the toolkit has asked the
                    // clipboard what it holds; it is closed only once it is up.
                    if (gtk_grab_get_current() == nullptr && ++polls < 30) {
                        closeMenu.StartOnce(100);
                        return;
                    }
                    closing = true;
                    wxUIActionSimulator simulator;
                    switch (close) {
                    case Close::ClickElsewhere:
                        // The left end of the Binary field, clear of any menu.
                        simulator.MouseMove(elsewhere->GetScreenRect().GetLeftTop() + wxPoint(8, 4));
                        wxMilliSleep(50);
                        simulator.MouseClick();
                        break;
                    case Close::Escape:
                        simulator.Char(WXK_ESCAPE);
                        break;
                    case Close::ChooseItem:
                        // The last item of the line's menu, Insert Emoji, would
                        // open a chooser: Select All is the one above it.
                        if (open == Open::RightClickOnField) {
                            simulator.Char(WXK_DOWN);
                        } else {
                            simulator.Char(WXK_UP);
                            wxMilliSleep(50);
                            simulator.Char(WXK_UP);
                        }
                        wxMilliSleep(50);
                        simulator.Char(WXK_RETURN);
                        break;
                    }
                });
                closeMenu.StartOnce(500);
                wxUIActionSimulator simulator;
                wxWindow* const target = open == Open::RightClickOnField || open == Open::ShiftF10OverField ? hex : driver->Equation();
                simulator.MouseMove(target->GetScreenRect().GetPosition() + target->GetSize() / 2);
                Settle(50);
                if (open == Open::ShiftF10InLine || open == Open::ShiftF10OverField)
                    simulator.Char(WXK_F10, wxMOD_SHIFT);
                else
                    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
                WaitUntil([&] { return closing; }, 3000);
                Settle(500);
                ASSERT_TRUE(closing) << "the menu was not closed";
                // After Select All the typed key replaces the line.
                const wxString before = driver->Equation()->GetStringSelection().empty() ? driver->EquationText() : "";
                simulator.Text("7");
                EXPECT_TRUE(WaitUntil([&] { return driver->EquationText() == before + "7"; }, 2000))
                    << driver->EquationText().utf8_string();
                EXPECT_EQ(wxWindow::FindFocus(), driver->Equation());
            }
        }
    }
}

TEST_F(CalculatorWindow, EditMenuAcceleratorsCopyEachResult)
{
    // Nothing to copy while the fields show their captions.
    PutOnClipboard("before");
    driver->PressInEquation('2', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(driver->EquationText(), "0");

    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "8-bit");
    driver->Retype("200+100");
    ASSERT_EQ(driver->Results(), (ResultFields{"0x2c", "44", "44.000000", "+44", "0b00101100"}));
    for (int n = 0; n < 5; ++n) {
        PutOnClipboard("before");
        driver->PressInEquation('1' + n, wxMOD_CONTROL);
        EXPECT_EQ(ClipboardText(), wxDynamicCast(driver->Control(Frame::ID_HEX_RESULT + n), wxControl)->GetLabelText())
            << "Ctrl+" << n + 1;
    }
    EXPECT_EQ(driver->EquationText(), "200+100");
}

TEST_F(CalculatorWindow, EditMenuShowsWhichFieldsHaveAResult)
{
    using Main = TallyvoxCalculatorMainFrame;
    wxMenu* edit = frame->GetMenuBar()->GetMenu(frame->GetMenuBar()->FindMenu("Edit"));
    // Opens the Edit menu with its mnemonic and reads which items are enabled
    // while it is open; Escape closes it.
    const auto enabledWhileOpen = [&] {
        std::vector<bool> enabled;
        wxTimer readMenu;
        readMenu.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The Edit menu copies the fields of the first start.
            for (const tallyvox::ViewInfo& view : tallyvox::views)
                if (view.group == tallyvox::ViewGroup::Main)
                    enabled.push_back(edit->IsEnabled(Main::CopyCommandId(view.index)));
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        readMenu.StartOnce(500);
        driver->PressInEquation('e', wxMOD_ALT);
        WaitUntil([&] { return !enabled.empty(); }, 5000);
        Settle(300);
        return enabled;
    };

    // An error: the Int field shows a message, not a result; the rest of the
    // line in the Binary field can be copied. Ctrl+2 agrees with the menu.
    driver->Retype("1+");
    EXPECT_EQ(enabledWhileOpen(), (std::vector<bool>{false, false, false, false, true}));
    PutOnClipboard("before");
    driver->PressInEquation('2', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "before");
    driver->PressInEquation('5', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "+");
    driver->Click(driver->Control(Frame::ID_CLEAR_BUTTON));
    WaitUntil([&] { return driver->Results() == captions; });
    EXPECT_EQ(enabledWhileOpen(), (std::vector<bool>(5, false)));

    // Closed, the menu lets every accelerator through: a result that appears
    // after the menu was last open is copied.
    driver->Type("6*7");
    PutOnClipboard("before");
    driver->PressInEquation('3', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "42.000000");
}

} // namespace

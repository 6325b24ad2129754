// The calculator window as a person uses it, the equation line and the five result fields: the start state,
// typing, the views of a value in each type, errors, an emptied line and Clear.
#include "WindowTestSupport.h"

namespace {

// Checks the window as the fixture hands it over, before any key or click. The order matters: the
// line's selection is read while it is still the one made at start, and the menus are only
// inspected through their items, never opened.
TEST_F(CalculatorWindow, StartsWithSelectedZeroCaptionsAndFirstListItems)
{
    SaveScreenshot(frame, "tallyvox-start.png");

    EXPECT_EQ(frame->GetTitle(), "Tallyvox");
    EXPECT_EQ(driver->EquationText(), "0");
    // Both ends begin at -1, which is no valid position here, so a call that left them untouched
    // could not pass. The range 0 to 1 is the whole of the one-character line "0", which is why
    // the first typed key replaces it.
    long from = -1;
    long to = -1;
    driver->Equation()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
    EXPECT_EQ(driver->Results(), captions);
    EXPECT_EQ(Items(driver->Kind()), (std::vector<wxString>{"Int", "uInt", "Float"}));
    EXPECT_EQ(Selected(driver->Kind()), "Int");
    EXPECT_EQ(Items(driver->Width()), fullWidths);
    EXPECT_EQ(Selected(driver->Width()), "32-bit");
    EXPECT_EQ(driver->Equation()->GetFont().GetPointSize(), 13);

    // One row per control, looked up by its window id. The two lists are left out because their
    // tool tips are put together from widthsByKind and are compared separately below.
    const struct {
        int id;
        const char* toolTip;
    } toolTips[] = {
        {Frame::ID_EQUATION_TEXT, "Enter the equation you wish to compute"},
        {Frame::ID_HEX_RESULT, "Hexidecimal Integer result (base 16, 0-F)"},
        {Frame::ID_INT_RESULT, "Normal Integer result (base 10, digits 0-9)"},
        {Frame::ID_FLOAT_RESULT, "Floating point (decimal) numerical result"},
        {Frame::ID_UINT_RESULT, "(Positive) unsigned Integer Result (base 10, digits 0-9)"},
        {Frame::ID_BINARY_RESULT, "Binary numerical result (base 2, digits 0 and 1)"},
        {Frame::ID_CLEAR_BUTTON, "Clear equation and results from the screen"},
    };
    // The id is added to the failure text, since the loop runs the same check for each row and the
    // line number alone would not tell which control is wrong.
    for (const auto& expected : toolTips)
        EXPECT_EQ(driver->Control(expected.id)->GetToolTipText(), expected.toolTip) << expected.id;
    EXPECT_EQ(driver->Width()->GetToolTipText(), "Width of the primitive type. " + widthsByKind + ".");
    EXPECT_EQ(driver->Kind()->GetToolTipText(), "Kind of the primitive type: Int, uInt or Float. " + widthsByKind + ".");
    EXPECT_EQ(driver->Control(Frame::ID_CLEAR_BUTTON)->GetLabel(), "Clear");

    const wxMenuBar* menuBar = frame->GetMenuBar();
    // The two ASSERT checks stop the test here, because the code below dereferences the bar and
    // takes menus 0 and 1 by position.
    ASSERT_NE(menuBar, nullptr);
    ASSERT_EQ(menuBar->GetMenuCount(), 4u);
    // GetMenuLabel keeps the ampersand that marks the mnemonic, so these checks fix the Alt
    // letters too. GetItemLabelText, used for many items below, strips it.
    EXPECT_EQ(menuBar->GetMenuLabel(0), "&File");
    EXPECT_EQ(menuBar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(menuBar->GetMenuLabel(2), "&View");
    EXPECT_EQ(menuBar->GetMenuLabel(3), "&Help");
    // File has Quit, with the desktop's Ctrl+Q.
    const wxMenuItemList& fileItems = menuBar->GetMenu(0)->GetMenuItems();
    ASSERT_EQ(fileItems.size(), 1u);
    EXPECT_EQ(fileItems.front()->GetItemLabelText(), "Quit");
    // GetAccel returns a newly allocated entry that the caller must delete, hence the unique_ptr.
    // It is null for an item without an accelerator, so that is asserted before the entry is read.
    const std::unique_ptr<wxAcceleratorEntry> quitAccelerator(fileItems.front()->GetAccel());
    ASSERT_NE(quitAccelerator, nullptr);
    EXPECT_EQ(quitAccelerator->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(quitAccelerator->GetKeyCode(), 'Q');
    // The Edit menu undoes and redoes, then copies the fields in the order
    // they are read.
    const char* const editLabels[] = {"&Undo", "&Redo"};
    // Each row holds the modifier flags and then the key code, and matches the label with the same
    // index in editLabels.
    const int editKeys[][2] = {{wxACCEL_CTRL, 'Z'}, {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z'}};
    // The More group's Copy items follow in a part of their own, Ctrl+6 to
    // Ctrl+0, each marked by a letter no item above has.
    const char* const copyItems[][5] = {
        {"Copy &Hex", "Copy &Int", "Copy &Float", "Copy &Unsigned int", "Copy &Binary"},
        {"Copy &Octal", "Copy &Character", "Copy B&ytes in memory", "Copy By&te-swapped", "Copy &Shortest float"}};
    // Same shape as copyItems: copyKeys[part][n] is the digit for copyItems[part][n]. The digits
    // run on from one part to the next and end with 0 for the tenth item.
    const char copyKeys[][5] = {{'1', '2', '3', '4', '5'}, {'6', '7', '8', '9', '0'}};
    // The list is taken by value because the checks below consume it from the front. Taking a node
    // off this copy leaves the menu itself as it was.
    wxMenuItemList editItems = menuBar->GetMenu(1)->GetMenuItems();
    // 17 is 2 for Undo and Redo, 2 x (1 separator + 5 Copy items) = 12, then 1 separator, Keep
    // History and Clear History. The exact count is asserted first, so front() and pop_front()
    // below never meet an empty list.
    ASSERT_EQ(editItems.size(), 17u);
    for (int k = 0; k < 2; ++k) {
        const wxMenuItem* item = editItems.front();
        // GetItemLabel gives the label with its mnemonic, then a tab and the accelerator text.
        // Cutting at the tab leaves "&Undo", so the marked letter is compared as well.
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), editLabels[k]);
        const std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        ASSERT_NE(key, nullptr) << editLabels[k];
        EXPECT_EQ(key->GetFlags(), editKeys[k][0]);
        EXPECT_EQ(key->GetKeyCode(), editKeys[k][1]);
        editItems.pop_front();
    }
    for (int part = 0; part < 2; ++part) {
        // Each part begins with its separator. It has to be popped before the five items, or every
        // later comparison would be off by one.
        EXPECT_TRUE(editItems.front()->IsSeparator());
        editItems.pop_front();
        for (int n = 0; n < 5; ++n) {
            const wxMenuItem* item = editItems.front();
            EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), copyItems[part][n]);
            const std::unique_ptr<wxAcceleratorEntry> copyAccelerator(item->GetAccel());
            ASSERT_NE(copyAccelerator, nullptr) << copyItems[part][n];
            EXPECT_EQ(copyAccelerator->GetFlags(), wxACCEL_CTRL);
            EXPECT_EQ(copyAccelerator->GetKeyCode(), copyKeys[part][n]);
            editItems.pop_front();
        }
    }
    // Then the history: Keep History, on at the first start, and Clear History.
    EXPECT_TRUE(editItems.front()->IsSeparator());
    editItems.pop_front();
    EXPECT_EQ(editItems.front()->GetItemLabelText(), "Keep History");
    // The order inside the condition counts: the checked state is asked for only once the item is
    // known to be checkable.
    EXPECT_TRUE(editItems.front()->IsCheckable() && editItems.front()->IsChecked());
    editItems.pop_front();
    EXPECT_EQ(editItems.front()->GetItemLabelText(), "Clear History...");
    // View has the history panel, hidden at the first start.
    const wxMenuItem* historyItem = menuBar->FindItem(TallyvoxCalculatorMainFrame::ID_VIEW_HISTORY);
    ASSERT_NE(historyItem, nullptr);
    EXPECT_EQ(historyItem->GetItemLabelText(), "History");
    EXPECT_FALSE(historyItem->IsChecked());
    // And More Views and Group Digits, both off at the first start.
    for (const auto& [id, label] : {std::pair<int, const char*>{TallyvoxCalculatorMainFrame::ID_VIEW_MORE_VIEWS, "More Views"},
                                    {TallyvoxCalculatorMainFrame::ID_GROUP_DIGITS, "Group Digits"}}) {
        const wxMenuItem* item = menuBar->FindItem(id);
        ASSERT_NE(item, nullptr) << label;
        EXPECT_EQ(item->GetItemLabelText(), label);
        EXPECT_TRUE(item->IsCheckable());
        EXPECT_FALSE(item->IsChecked());
    }
    // And C Notes, unlike them on at the first start.
    const wxMenuItem* notesItem = menuBar->FindItem(TallyvoxCalculatorMainFrame::ID_VIEW_NOTES);
    ASSERT_NE(notesItem, nullptr);
    EXPECT_EQ(notesItem->GetItemLabelText(), "C Notes");
    EXPECT_TRUE(notesItem->IsCheckable());
    EXPECT_TRUE(notesItem->IsChecked());
    const wxMenuItem* about = menuBar->FindItem(wxID_ABOUT);
    const wxMenuItem* help = menuBar->FindItem(wxID_HELP_CONTENTS);
    ASSERT_NE(about, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(about->GetItemLabelText(), "About Tallyvox");
    EXPECT_EQ(about->GetHelp(), "Get information about Tallyvox");
    EXPECT_EQ(help->GetItemLabelText(), "Help me Tallyvox!");
    EXPECT_EQ(help->GetHelp(), "Click on me for help with using Tallyvox");
    const wxAcceleratorEntry* accelerator = help->GetAccel();
    ASSERT_NE(accelerator, nullptr);
    EXPECT_EQ(accelerator->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(accelerator->GetKeyCode(), '?');
    // Here the entry from GetAccel is held by a plain pointer, so it is freed by hand. The EXPECT
    // checks above do not leave the function when they fail, so this line is still reached; only
    // the null check returns early, and then there is nothing to free.
    delete accelerator;
    EXPECT_TRUE(messages.empty());
}

// The fixture's window already exists, so it is closed and a second one is started while the
// toolkit's default is right to left. The whole start then runs under that setting.
TEST_F(CalculatorWindow, ReadsLeftToRightWhereTheToolkitWouldMirrorIt)
{
    // The toolkit chooses right to left for a language written that way; the
    // window's equations, digits and bits read left to right all the same.
    ASSERT_TRUE(CloseCalculatorWindow(frame));
    // The old window is closed, so its pointer is dropped before anything else can use it.
    frame = nullptr;
    gtk_widget_set_default_direction(GTK_TEXT_DIR_RTL);
    frame = StartCalculatorWindow();
    // The default direction belongs to the whole process, not to one window. It is put back before
    // the assertion that can end the test, so a failed start does not leave later tests running
    // right to left.
    gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR);
    ASSERT_NE(frame, nullptr);
    // The driver was built for the window that is now closed, so the new window needs its own.
    driver = std::make_unique<CalculatorDriver>(frame);

    EXPECT_EQ(frame->GetLayoutDirection(), wxLayout_LeftToRight);
    for (int id : {int(Frame::ID_EQUATION_TEXT), int(Frame::ID_HEX_RESULT), int(Frame::ID_WIDTH_CHOICE)}) {
        EXPECT_EQ(gtk_widget_get_direction(driver->Control(id)->GetHandle()), GTK_TEXT_DIR_LTR) << id;
    }
}

// Uses Type and not Retype, so nothing but the selection made at start can remove the zero. If the
// zero were not selected, it would remain in the line beside the 5.
TEST_F(CalculatorWindow, TypingReplacesTheSelectedZero)
{
    driver->Type("5");
    EXPECT_EQ(driver->EquationText(), "5");
    // In 32-bit the hex view has no leading zeros, while the binary view is padded to the full 32
    // digits.
    EXPECT_EQ(driver->Results(), (ResultFields{"0x5", "5", "5.000000", "+5", "0b00000000000000000000000000000101"}));
}

TEST_F(CalculatorWindow, ShowsTheExampleFromTheHelpText)
{
    // Worked through: 3<<2 is 12, times 0x3F (63) is 756, plus 0b101 (5) is 761, and 761%5 is 1.
    // Then 1<2 is true, which shows as 1.
    driver->Type("(((3<<2)*0x3F+0b101)%5)<2");
    SaveScreenshot(frame, "tallyvox-example.png");
    EXPECT_EQ(driver->Results(), (ResultFields{"0x1", "1", "1.000000", "+1", "0b00000000000000000000000000000001"}));
    ExpectResultTextsFit();
}

TEST_F(CalculatorWindow, ShowsFiveViewsOfTheValueInEachType)
{
    const std::string ones64(64, '1');
    // Expected texts are in the order hex, int, float, unsigned, binary. The rows sit at the edges
    // of each type. In 8-bit uInt, 200+100 is 300, which wraps to 300-256 = 44 (0x2c), and 200
    // read as signed is 200-256 = -56. 16777217 is 2^24+1, which a 32-bit float cannot hold, so
    // the float view shows 16777216. A Float value is truncated towards zero for the integer
    // views, so -2.5 gives -2, while its binary view shows the bits of the float itself.
    const struct {
        const char* kind;
        const char* width;
        const char* line;
        ResultFields expected;
    } cases[] = {
        {"Int", "32-bit", "-1", {"0xffffffff", "-1", "-1.000000", "+4294967295", "0b" + std::string(32, '1')}},
        {"Int", "32-bit", "16777217",
         {"0x1000001", "16777217", "16777216.000000", "+16777217", "0b00000001000000000000000000000001"}},
        {"Int", "16-bit", "300", {"0x12c", "300", "300.000000", "+300", "0b0000000100101100"}},
        {"Int", "16-bit", "-32768", {"0x8000", "-32768", "-32768.000000", "+32768", "0b1000000000000000"}},
        {"Int", "8-bit", "-1", {"0xff", "-1", "-1.000000", "+255", "0b11111111"}},
        {"uInt", "32-bit", "0xFFFFFFFF",
         {"0xffffffff", "-1", "4294967296.000000", "+4294967295", "0b" + std::string(32, '1')}},
        {"uInt", "32-bit", "0x80000000",
         {"0x80000000", "-2147483648", "2147483648.000000", "+2147483648", "0b1" + std::string(31, '0')}},
        {"uInt", "16-bit", "65535", {"0xffff", "-1", "65535.000000", "+65535", "0b1111111111111111"}},
        {"uInt", "8-bit", "200", {"0xc8", "-56", "200.000000", "+200", "0b11001000"}},
        {"uInt", "8-bit", "5", {"0x05", "5", "5.000000", "+5", "0b00000101"}},
        {"uInt", "8-bit", "200+100", {"0x2c", "44", "44.000000", "+44", "0b00101100"}},
        {"Float", "32-bit", "1",
         {"0x1", "1", "1.000000", "+1", "*Bitwise* binary: 0b00111111100000000000000000000000"}},
        {"Float", "32-bit", "2.5",
         {"0x2", "2", "2.500000", "+2", "*Bitwise* binary: 0b01000000001000000000000000000000"}},
        {"Float", "32-bit", "-2.5",
         {"0xfffffffe", "-2", "-2.500000", "+4294967294", "*Bitwise* binary: 0b11000000001000000000000000000000"}},
        {"Float", "32-bit", "0.1",
         {"0x0", "0", "0.100000", "+0", "*Bitwise* binary: 0b00111101110011001100110011001101"}},
        {"Float", "32-bit", "3000000000",
         {"0x80000000", "-2147483648", "3000000000.000000", "+2147483648",
          "*Bitwise* binary: 0b01001111001100101101000001011110"}},
        {"Float", "32-bit", "1/0",
         {"0x80000000", "-2147483648", "inf", "+2147483648", "*Bitwise* binary: 0b01111111100000000000000000000000"}},
        {"Int", "64-bit", "-1", {"0xffffffffffffffff", "-1", "-1.000000", "+18446744073709551615", "0b" + ones64}},
        {"Int", "64-bit", "0x7FFFFFFFFFFFFFFF+1",
         {"0x8000000000000000", "-9223372036854775808", "-9223372036854775808.000000", "+9223372036854775808",
          "0b1" + std::string(63, '0')}},
        {"Int", "64-bit", "1<<63>>63",
         {"0xffffffffffffffff", "-1", "-1.000000", "+18446744073709551615", "0b" + ones64}},
        {"uInt", "64-bit", "-1",
         {"0xffffffffffffffff", "-1", "18446744073709551616.000000", "+18446744073709551615", "0b" + ones64}},
        {"Float", "64-bit", "0.1+0.2",
         {"0x0", "0", "0.300000", "+0",
          "*Bitwise* binary: 0b0011111111010011001100110011001100110011001100110011001100110100"}},
        {"Float", "64-bit", "-2.5",
         {"0xfffffffffffffffe", "-2", "-2.500000", "+18446744073709551614",
          "*Bitwise* binary: 0b1100000000000100000000000000000000000000000000000000000000000000"}},
        {"Float", "64-bit", "1/0",
         {"0x8000000000000000", "-9223372036854775808", "inf", "+9223372036854775808",
          "*Bitwise* binary: 0b0111111111110000000000000000000000000000000000000000000000000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << " \"" << c.line << "\"");
        // Kind goes before width because the kind decides which widths the list offers; the row's
        // width is then picked from the right list.
        driver->Choose(driver->Kind(), c.kind);
        driver->Choose(driver->Width(), c.width);
        driver->Retype(c.line);
        // Makes sure the whole line arrived before its results are judged, so a lost key is not
        // mistaken for a wrong calculation. A failure ends the test, and the remaining rows are
        // not run.
        ASSERT_EQ(driver->EquationText(), c.line);
        EXPECT_EQ(driver->Results(), c.expected);
        ExpectResultTextsFit();
    }
    // A line that does not parse as a float (the last row is a 64-bit Float
    // one) divides by zero once the kind is Int: the width stays 64-bit.
    driver->Retype("10%0");
    // Nothing is typed after this, so the new text can only come from the list change evaluating
    // the line again.
    driver->Choose(driver->Kind(), "Int");
    EXPECT_EQ(Selected(driver->Width()), "64-bit");
    EXPECT_EQ(driver->Results().intText, "Division by zero");
}

// Each row types a line that fails, checks the five fields, then repairs the line by editing its
// end. It does not type the line afresh, so the window has to recover from its own error state.
TEST_F(CalculatorWindow, ShowsWhereTheLineStopsAndRecoversWhenRepaired)
{
    // For a line that does not parse, the Binary field holds the rest from where reading stopped;
    // for a division by zero it stays empty. The repairs, worked through: "1 && x" loses the x and
    // gains 3, and 1 && 3 is 1; "10/0" becomes "10/05", which is 2; "5%2" loses "%2" and becomes
    // "5/2", 2.5 as Float, so the Int field shows 2. "~(" becomes "~(0)", all bits set, which the
    // Int field shows as -1 even for uInt.
    const struct {
        const char* kind;
        const char* line;
        ResultFields shown;
        int erase;          // backspaces of the repair
        const char* append; // then typed
        const char* repairedInt;
    } cases[] = {
        {"Int", "1*(2+3", {"", "Equation Error at:", "", "", "*(2+3"}, 0, ")", "5"},
        // Results are shown literally, ampersands included.
        {"Int", "1 && x", {"", "Equation Error at:", "", "", " && x"}, 1, "3", "1"},
        {"uInt", "~(", {"", "Equation Error at:", "", "", ""}, 0, "0)", "-1"},
        {"Int", "10/0", {"", "Division by zero", "", "", ""}, 0, "5", "2"},
        {"Float", "5%2", {"", "Equation Error at:", "", "", "%2"}, 2, "/2", "2"},
        {"Float", "   ", {"", "Equation Error at:", "", "", ""}, 0, "7", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " \"" << c.line << "\"");
        driver->Choose(driver->Kind(), c.kind);
        driver->Retype(c.line);
        ASSERT_EQ(driver->EquationText(), c.line);
        EXPECT_EQ(driver->Results(), c.shown);
        for (int n = 0; n < c.erase; ++n)
            driver->Backspace();
        driver->Type(c.append);
        // Read once, so that both checks below look at the same state of the fields.
        const ResultFields repaired = driver->Results();
        EXPECT_EQ(repaired.intText, c.repairedInt) << driver->EquationText().utf8_string();
        // The failing rows above leave Hex, Float and Unsigned empty, so an empty field here would
        // mean that part of the error display outlived the repair.
        EXPECT_FALSE(repaired.hex.empty() || repaired.floatText.empty() || repaired.uintText.empty()
                     || repaired.binary.empty())
            << repaired;
    }
}

TEST_F(CalculatorWindow, EmptiedLineKeepsTheLastTextsUntilTheTypeChanges)
{
    driver->Retype("-1");
    const ResultFields shown = driver->Results();
    // Shows that the texts to be kept are real results. If they were still the captions, the
    // comparisons below would prove nothing.
    ASSERT_EQ(shown.hex, "0xffffffff");
    driver->EraseLine();
    ASSERT_EQ(driver->EquationText(), "");
    EXPECT_EQ(driver->Results(), shown);

    // Results of Int 32-bit are never shown beside another type: a list
    // change on the empty line puts the captions back, as Clear does.
    driver->Choose(driver->Width(), "8-bit");
    EXPECT_EQ(driver->Results(), captions);
    driver->Choose(driver->Kind(), "Float");
    // The list of widths follows the kind even when the line is empty and there is nothing to
    // evaluate.
    EXPECT_EQ(Items(driver->Width()), floatWidths);
    EXPECT_EQ(driver->Results(), captions);
}

TEST_F(CalculatorWindow, ClearEmptiesTheLineAndRestoresTheCaptions)
{
    wxWindow* clear = driver->Control(Frame::ID_CLEAR_BUTTON);
    // Kind and width are both moved off their start values, Int and 32-bit. Otherwise the checks
    // after Clear could not tell a kept choice from one that was reset.
    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "8-bit");
    driver->Retype("1 && x");
    ASSERT_EQ(driver->Results().intText, "Equation Error at:");

    driver->Click(clear);
    // The result of the wait is not used: if the captions never come, the comparison below fails
    // and prints what the fields hold.
    WaitUntil([&] { return driver->Results() == captions; });
    EXPECT_EQ(driver->EquationText(), "");
    EXPECT_EQ(driver->Results(), captions);
    EXPECT_EQ(Selected(driver->Kind()), "uInt");
    EXPECT_EQ(Selected(driver->Width()), "8-bit");

    // The next edit evaluates in the same type.
    driver->Type("200+100");
    // 300 wraps to 44 in 8 bits, but would show as 300 in 32-bit Int, so this also proves that
    // Clear left the type in force and not just the lists' texts.
    EXPECT_EQ(driver->Results().intText, "44");

    // Clear on an empty line still puts the captions back.
    driver->EraseLine();
    ASSERT_EQ(driver->EquationText(), "");
    // The old result must still be on show while the line is empty. Only then does the return of
    // the captions below come from Clear itself.
    ASSERT_EQ(driver->Results().intText, "44");
    driver->Click(clear);
    WaitUntil([&] { return driver->Results() == captions; });
    EXPECT_EQ(driver->Results(), captions);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CalculatorWindow, ArrowKeysKeepTheFocusInTheLine)
{
    driver->Retype("6*7");
    // The focus is checked after each key and not just at the end, because a later key could bring
    // it back and hide that it had left the line.
    for (int key : {WXK_DOWN, WXK_UP, WXK_DOWN}) {
        driver->PressInEquation(key);
        EXPECT_EQ(wxWindow::FindFocus(), driver->Equation()) << "key " << key;
    }
    // Return then acts on the line's field, not on Clear.
    driver->PressInEquation(WXK_RETURN);
    // Had the focus moved to the Clear button, Return could have pressed it, leaving an empty line
    // and the captions. The unchanged line and its result, 42, show that it did not.
    EXPECT_EQ(driver->EquationText(), "6*7");
    EXPECT_EQ(driver->Results().intText, "42");
}

} // namespace

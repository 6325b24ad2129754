// The calculator window as a person uses it, the two type lists: the width list follows the kind, choices
// evaluate again, and a choice with the mouse gives the focus back to the line.
#include "WindowTestSupport.h"

namespace {

// One choice in a list and what the window shows after it.
struct ListStep {
    bool kindList; // else the width list
    const char* item;
    std::vector<wxString> widths;
    const char* selectedWidth;
    const char* intText;
    const char* floatText;
};

template <std::size_t N>
void PlayListSteps(CalculatorDriver& driver, const ListStep (&steps)[N])
{
    for (const ListStep& step : steps) {
        SCOPED_TRACE(step.item);
        driver.Choose(step.kindList ? driver.Kind() : driver.Width(), step.item);
        EXPECT_EQ(Items(driver.Width()), step.widths);
        EXPECT_EQ(Selected(driver.Width()), step.selectedWidth);
        EXPECT_EQ(driver.Results().intText, step.intText);
        EXPECT_EQ(driver.Results().floatText, step.floatText);
    }
}

TEST_F(CalculatorWindow, WidthListFollowsTheKind)
{
    driver->Retype("-7/2");
    const ListStep steps[] = {
        {false, "8-bit", fullWidths, "8-bit", "-3", "-3.000000"},
        {true, "uInt", fullWidths, "8-bit", "124", "124.000000"},
        {true, "Float", floatWidths, "32-bit", "-3", "-3.500000"},
        {true, "Int", fullWidths, "32-bit", "-3", "-3.000000"},
        {false, "16-bit", fullWidths, "16-bit", "-3", "-3.000000"},
        {true, "uInt", fullWidths, "16-bit", "32764", "32764.000000"},
        {true, "Float", floatWidths, "32-bit", "-3", "-3.500000"},
        {true, "uInt", fullWidths, "32-bit", "2147483644", "2147483648.000000"},
        // The 64-bit width stays with every kind.
        {true, "Int", fullWidths, "32-bit", "-3", "-3.000000"},
        {false, "64-bit", fullWidths, "64-bit", "-3", "-3.000000"},
        {true, "uInt", fullWidths, "64-bit", "9223372036854775804", "9223372036854775808.000000"},
        {true, "Float", floatWidths, "64-bit", "-3", "-3.500000"},
        {false, "32-bit", floatWidths, "32-bit", "-3", "-3.500000"},
        {false, "64-bit", floatWidths, "64-bit", "-3", "-3.500000"},
        {true, "Int", fullWidths, "64-bit", "-3", "-3.000000"},
        {false, "8-bit", fullWidths, "8-bit", "-3", "-3.000000"},
        {true, "Float", floatWidths, "32-bit", "-3", "-3.500000"},
        {true, "uInt", fullWidths, "32-bit", "2147483644", "2147483648.000000"},
    };
    PlayListSteps(*driver, steps);
}

TEST_F(CalculatorWindow, ChoosingFloatAgainKeepsTheWidthListAndEvaluatesAgain)
{
    driver->Choose(driver->Kind(), "Float");
    driver->Retype("2.5");
    ASSERT_EQ(driver->Results().floatText, "2.500000");
    // GTK reports no change when the chosen item is picked again, so the
    // selection event is sent the way the toolkit sends it on other systems.
    // The fields are emptied first to see that the line is evaluated again.
    for (int id = Frame::ID_HEX_RESULT; id <= Frame::ID_BINARY_RESULT; ++id)
        wxDynamicCast(driver->Control(id), wxControl)->SetLabel(wxEmptyString);
    wxChoice* kind = driver->Kind();
    wxCommandEvent event(wxEVT_CHOICE, kind->GetId());
    event.SetEventObject(kind);
    event.SetInt(kind->GetSelection());
    event.SetString(kind->GetStringSelection());
    kind->HandleWindowEvent(event);
    EXPECT_EQ(Items(driver->Width()), floatWidths);
    EXPECT_EQ(Selected(driver->Width()), "32-bit");
    EXPECT_EQ(driver->Results(),
              (ResultFields{"0x2", "2", "2.500000", "+2", "*Bitwise* binary: 0b01000000001000000000000000000000"}));
}

TEST_F(CalculatorWindow, ChoiceWithTheMouseGivesTheFocusBackToTheLine)
{
    driver->Retype("200+100");
    wxChoice* width = driver->Width();
    wxUIActionSimulator simulator;
    simulator.MouseMove(width->GetScreenRect().GetPosition() + width->GetSize() / 2);
    Settle(50);
    simulator.MouseClick();
    Settle(500);
    // The popup lists the widths under the pointer; the item below the
    // selected "32-bit" is "16-bit".
    simulator.MouseMove(wxGetMousePosition() + wxPoint(0, width->GetSize().y));
    Settle(100);
    simulator.MouseClick();
    WaitUntil([&] { return width->GetStringSelection() != "32-bit" && wxWindow::FindFocus() == driver->Equation(); });
    EXPECT_NE(width->GetStringSelection(), "32-bit");
    EXPECT_EQ(wxWindow::FindFocus(), driver->Equation());
    // Typing goes on into the line.
    driver->Equation()->SetInsertionPointEnd();
    wxUIActionSimulator().Text("0");
    WaitUntil([&] { return driver->EquationText() == "200+1000"; });
    EXPECT_EQ(driver->EquationText(), "200+1000");

    // With the keyboard the focus stays on the list, for the Tab order.
    driver->Choose(driver->Kind(), "uInt");
    EXPECT_EQ(wxWindow::FindFocus(), driver->Kind());
}

} // namespace

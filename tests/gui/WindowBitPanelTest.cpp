// The calculator window as a person uses it, the bit panel: showing it, the bits and the anatomy, flipping,
// the focused bit and selections.
#include "WindowTestSupport.h"

namespace {

using Calculator = TallyvoxCalculatorMainFrame;

// The digits of the Binary field ("0b0101" or "*Bitwise* binary: 0b0101").
wxString BinaryDigits(const wxString& binaryField)
{
    const size_t start = binaryField.rfind("0b");
    return start == wxString::npos ? wxString() : binaryField.Mid(start + 2);
}

// The bit panel: each test starts with it hidden, as at the first start.
class BitPanelWindow : public CalculatorWindow {
protected:
    void TearDown() override
    {
        CalculatorWindow::TearDown();
        settings::Set(settings::bitsPanelShown, false);
    }

    BitPanel* Panel() const { return dynamic_cast<BitPanel*>(frame->FindWindow(Calculator::ID_BIT_PANEL)); }

    void ShowPanel()
    {
        driver->PressInEquation('b', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([this] { return Panel() != nullptr && Panel()->IsShown(); }, 2000));
        Settle(100);
    }

    void Pick(const char* kind, const char* width, const char* line)
    {
        driver->Choose(driver->Kind(), kind);
        driver->Choose(driver->Width(), width);
        driver->Retype(line);
        ASSERT_EQ(driver->EquationText(), line);
    }

    // Every bit lies whole inside the drawn grid, and the grid inside the
    // window's client area.
    void ExpectBitsWhole() const
    {
        const BitPanel* panel = Panel();
        const wxRect grid = panel->Grid()->GetScreenRect();
        const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
        EXPECT_TRUE(client.Contains(grid)) << grid.x << "," << grid.y << " " << grid.width << "x" << grid.height;
        for (unsigned bit = 0; bit < panel->Width(); ++bit)
            EXPECT_TRUE(grid.Contains(panel->BitScreenRect(bit))) << "bit " << bit;
    }
};

TEST_F(BitPanelWindow, StartsHiddenAndCtrlBShowsItWhileTypingGoesOn)
{
    driver->Choose(driver->Kind(), "Int");
    driver->Choose(driver->Width(), "32-bit");
    const int height = frame->GetSize().y;
    EXPECT_TRUE(Panel() == nullptr || !Panel()->IsShown()); // made when first shown
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_BITS));

    ShowPanel();
    BitPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_BITS));
    EXPECT_TRUE(settings::Get(settings::bitsPanelShown));
    // Written at once, to the configuration folder the desktop names.
    const std::string file = std::string(std::getenv("XDG_CONFIG_HOME")) + "/tallyvox/tallyvox.conf";
    std::ifstream saved(file);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Bits=1"), std::string::npos) << file << ": " << text;
    EXPECT_TRUE(WaitUntil([&] { return frame->GetSize().y >= height + panel->GetSize().y; }, 2000))
        << frame->GetSize().y << " " << height << " " << panel->GetSize().y;
    ExpectBitsWhole();

    // The line keeps the keyboard while the panel follows it.
    driver->Retype("6*7");
    EXPECT_EQ(driver->Results().intText, "42");
    EXPECT_EQ(wxWindow::FindFocus(), driver->Equation());
    EXPECT_EQ(panel->BitsText(), "00000000000000000000000000101010");
    EXPECT_EQ(panel->AnatomyText("Set bits"), "Set bits: 3, highest: 5, lowest: 1");
    EXPECT_FALSE(panel->Dimmed());

    driver->PressInEquation('b', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return !panel->IsShown(); }, 2000));
    EXPECT_TRUE(WaitUntil([&] { return frame->GetSize().y == height; }, 2000)) << frame->GetSize().y;
    EXPECT_FALSE(settings::Get(settings::bitsPanelShown));
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_BITS));
}

TEST_F(BitPanelWindow, ShowsTheBitsOfTheBinaryFieldAndTheAnatomy)
{
    ShowPanel();
    BitPanel* panel = Panel();
    const struct {
        const char* kind;
        const char* width;
        const char* line;
        const char* screenshot;
        std::string bits;
        const char* label;
        const char* anatomy;
    } cases[] = {
        {"Int", "8-bit", "-1", "i8-minus-1", "11111111", "Set bits", "Set bits: 8, highest: 7, lowest: 0"},
        {"uInt", "32-bit", "0x80000001", "u32-80000001", "1" + std::string(30, '0') + "1", "Set bits",
         "Set bits: 2, highest: 31, lowest: 0"},
        {"Int", "64-bit", "-1", "i64-minus-1", std::string(64, '1'), "Set bits",
         "Set bits: 64, highest: 63, lowest: 0"},
        {"Int", "32-bit", "0", "i32-zero", std::string(32, '0'), "Set bits", "Set bits: 0, highest: none, lowest: none"},
        {"Float", "32-bit", "0.1", "f32-0.1", "00111101110011001100110011001101", "Hex float", "0x1.99999ap-4"},
        {"Float", "64-bit", "0.1+0.2", "f64-0.1+0.2",
         "0011111111010011001100110011001100110011001100110011001100110100", "Exact value",
         "0.3000000000000000444089209850062616169452667236328125"},
        {"Float", "32-bit", "1e-45", "f32-1e-45", std::string(31, '0') + "1", "Class", "subnormal"},
        {"Float", "64-bit", "-0.0", "f64-minus-0.0", "1" + std::string(63, '0'), "Exact value", "-0"},
        {"Float", "32-bit", "0.0/0", "f32-nan", "11111111110000000000000000000000", "Class", "quiet NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << " \"" << c.line << "\"");
        Pick(c.kind, c.width, c.line);
        EXPECT_FALSE(panel->Dimmed());
        EXPECT_EQ(panel->BitsText(), c.bits);
        EXPECT_EQ(BinaryDigits(driver->Results().binary), c.bits);
        EXPECT_EQ(panel->AnatomyText(c.label), c.anatomy);
        for (const int width : {Frame::startWidth, frame->GetMinSize().x}) {
            frame->SetSize(wxSize(width, frame->GetSize().y));
            Settle(150);
            SCOPED_TRACE(testing::Message() << "width " << width << ", " << panel->RowLength() << " bits a row");
            ExpectBitsWhole();
            SaveScreenshot(frame, wxString::Format("tallyvox-bits-%s-%d.png", c.screenshot, width).ToStdString());
        }
        frame->SetSize(wxSize(Frame::startWidth, frame->GetSize().y));
    }
}

TEST_F(BitPanelWindow, SpaceFlipsAnIntegerBitAndFlippingBackRestoresTheLine)
{
    Pick("Int", "16-bit", "5");
    ShowPanel();
    BitPanel* panel = Panel();
    wxWindow* grid = panel->Grid();
    driver->PressIn(grid, WXK_END);
    driver->PressIn(grid, WXK_LEFT);
    driver->PressIn(grid, WXK_LEFT);
    EXPECT_EQ(panel->FocusedBit(), 2u);
    EXPECT_EQ(panel->FocusedText(), "Focused: bit 2, 1");
    driver->PressIn(grid, WXK_LEFT);
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(driver->EquationText(), "(5)^0x8");
    const ResultFields flipped = driver->Results();
    EXPECT_EQ(flipped.intText, "13");
    EXPECT_EQ(flipped.uintText, "+13");
    EXPECT_EQ(flipped.binary, "0b0000000000001101");
    EXPECT_EQ(panel->BitsText(), "0000000000001101");
    EXPECT_EQ(wxWindow::FindFocus(), grid);
    EXPECT_EQ(panel->FocusedText(), "Focused: bit 3, 1");

    driver->PressIn(grid, WXK_HOME);
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(driver->EquationText(), "(5)^0x8008");
    EXPECT_EQ(driver->Results().intText, "-32755");
    driver->PressIn(grid, WXK_SPACE);
    driver->PressIn(grid, WXK_END);
    for (int n = 0; n < 3; ++n)
        driver->PressIn(grid, WXK_LEFT);
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(driver->EquationText(), "5");
    EXPECT_EQ(driver->Results().binary, "0b0000000000000101");

    // Each flip is one step of Undo.
    driver->PressInEquation('z', wxMOD_CONTROL);
    EXPECT_EQ(driver->EquationText(), "(5)^0x8");

    // A click flips the bit under the pointer.
    Pick("Int", "8-bit", "0");
    driver->ClickAt(panel->BitScreenRect(7).GetPosition() + wxPoint(3, 3));
    EXPECT_EQ(driver->EquationText(), "(0)^0x80");
    EXPECT_EQ(driver->Results().intText, "-128");
}

TEST_F(BitPanelWindow, NamesTheFocusedBitOnlyWhileTheBitsHaveTheFocusAndAsTheyAreNow)
{
    Pick("Int", "8-bit", "37"); // 0b00100101
    ShowPanel();
    BitPanel* panel = Panel();
    wxWindow* grid = panel->Grid();
    EXPECT_EQ(panel->FocusedText(), "") << "named while the line has the focus";

    driver->PressIn(grid, WXK_HOME);
    driver->PressIn(grid, WXK_RIGHT);
    driver->PressIn(grid, WXK_RIGHT);
    EXPECT_EQ(panel->FocusedText(), "Focused: bit 5, 1");
    driver->PressInEquation(WXK_END);
    EXPECT_EQ(panel->FocusedText(), "");
    driver->Type("+1");
    EXPECT_EQ(panel->FocusedText(), "");

    // Another type, and back to the bits with Tab: bit 5 of 38.0 in f32
    // (0x42180000) as it is now.
    driver->Choose(driver->Kind(), "Float");
    ASSERT_EQ(Selected(driver->Width()), "32-bit");
    EXPECT_EQ(panel->FocusedText(), "");
    driver->PressInEquation(WXK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == grid; }, 2000));
    EXPECT_EQ(panel->FocusedBit(), 5u);
    EXPECT_EQ(panel->FocusedText(), "Focused: mantissa bit 5, 0");
    // A new value while the bits have the focus.
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(panel->BitsText(), "01000010000110000000000000100000");
    EXPECT_EQ(panel->FocusedText(), "Focused: mantissa bit 5, 1");
    driver->PressIn(grid, WXK_HOME);
    EXPECT_EQ(panel->FocusedText(), "Focused: sign bit, 0");
    driver->PressInEquation('z', wxMOD_CONTROL);
    EXPECT_EQ(panel->FocusedText(), "");
    driver->PressIn(grid, WXK_END);
    EXPECT_EQ(panel->FocusedText(), "Focused: mantissa bit 0, 0");
}

TEST_F(BitPanelWindow, FlippingAFloatBitWritesALiteralOfTheNewPattern)
{
    Pick("Float", "32-bit", "0.1");
    ShowPanel();
    BitPanel* panel = Panel();
    wxWindow* grid = panel->Grid();
    // The panel is one Tab stop, after the line, with its anatomy shown.
    driver->PressInEquation(WXK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == grid; }, 2000));
    // The toolkit's focus is then inside the width list (the button of its
    // combo box, which wxWidgets does not map back to the list).
    wxUIActionSimulator().Char(WXK_TAB);
    const auto focusInWidthList = [&] {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
        GtkWidget* list = driver->Width()->GetHandle();
        return focus != nullptr && (focus == list || gtk_widget_is_ancestor(focus, list));
    };
    EXPECT_TRUE(WaitUntil(focusInWidthList, 2000));
    driver->PressIn(grid, WXK_END);
    EXPECT_EQ(panel->FocusedText(), "Focused: mantissa bit 0, 1");
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(driver->EquationText(), "0.099999994");
    EXPECT_EQ(BinaryDigits(driver->Results().binary), "00111101110011001100110011001100");
    EXPECT_EQ(panel->BitsText(), "00111101110011001100110011001100");

    driver->PressIn(grid, WXK_HOME);
    EXPECT_EQ(panel->FocusedText(), "Focused: sign bit, 0");
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(BinaryDigits(driver->Results().binary), "10111101110011001100110011001100");

    // The top exponent bit of 1.0 makes the largest exponent: infinity.
    Pick("Float", "64-bit", "1");
    driver->PressIn(grid, WXK_HOME);
    driver->PressIn(grid, WXK_RIGHT);
    EXPECT_EQ(panel->FocusedText(), "Focused: exponent bit 10, 0");
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(driver->EquationText(), "1e999");
    EXPECT_EQ(driver->Results().floatText, "inf");
    // Down goes to the same column of the lower row.
    driver->PressIn(grid, WXK_DOWN);
    EXPECT_EQ(panel->FocusedBit(), 62u - panel->RowLength());
}

TEST_F(BitPanelWindow, NaNWithoutALiteralAndALineThatDoesNotParseKeepTheLine)
{
    Pick("Float", "32-bit", "0.0/0");
    ShowPanel();
    BitPanel* panel = Panel();
    wxWindow* grid = panel->Grid();
    const wxString bits = panel->BitsText();
    driver->PressIn(grid, WXK_END);
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(driver->EquationText(), "0.0/0");
    EXPECT_EQ(panel->BitsText(), bits);
    EXPECT_TRUE(panel->StatusText().Contains("NaN")) << panel->StatusText();
    SaveScreenshot(frame, "tallyvox-bits-nan-message.png");

    Pick("Int", "8-bit", "1+");
    EXPECT_TRUE(panel->Dimmed());
    driver->ClickAt(panel->BitScreenRect(0).GetPosition() + wxPoint(3, 3));
    driver->PressIn(grid, WXK_SPACE);
    EXPECT_EQ(driver->EquationText(), "1+");
    SaveScreenshot(frame, "tallyvox-bits-dimmed.png");
}

TEST_F(BitPanelWindow, ShiftSelectsARangeThatCopiesAsACExpression)
{
    Pick("Int", "8-bit", "0xa5");
    ShowPanel();
    BitPanel* panel = Panel();
    wxWindow* grid = panel->Grid();
    driver->PressIn(grid, WXK_END);
    driver->PressIn(grid, WXK_LEFT);
    driver->PressIn(grid, WXK_LEFT, wxMOD_SHIFT);
    driver->PressIn(grid, WXK_LEFT, wxMOD_SHIFT);
    driver->PressIn(grid, WXK_LEFT, wxMOD_SHIFT);
    EXPECT_EQ(panel->StatusText(), "bits 4:1 = 0x2 = 2");
    driver->PressIn(grid, 'c', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "((0xa5)>>1)&0xf");
    SaveScreenshot(frame, "tallyvox-bits-range.png");
    // A click with Shift extends the range to the clicked bit.
    driver->ClickAt(panel->BitScreenRect(7).GetPosition() + wxPoint(3, 3), wxMOD_SHIFT);
    EXPECT_EQ(panel->StatusText(), "bits 7:1 = 0x52 = 82");
    EXPECT_EQ(driver->EquationText(), "0xa5");
}

// A screen too narrow for the window at its minimum width (large fonts on a
// small screen) leaves the panel less room than a row of 32 bits needs: the
// bits go into more, shorter rows, the high row on top, none of them cut.
TEST(BitPanelRows, NarrowPanelsUseMoreShorterRowsNeverACutOne)
{
    wxFrame* host = new wxFrame(nullptr, wxID_ANY, "rows", wxPoint(20, 20), wxSize(640, 400));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    BitPanel* panel = new BitPanel(host, wxID_ANY, host->GetFont(), BitPanel::Owner{});
    sizer->Add(panel, 1, wxEXPAND);
    host->SetSizer(sizer);
    host->Show();
    tallyvox::EquationSolver solver;
    const tallyvox::Evaluation minusOne = tallyvox::EvaluateEquation(solver, tallyvox::PrimitiveType::Int64, "-1");
    panel->ShowEvaluation("-1", tallyvox::PrimitiveType::Int64, minusOne);
    std::set<unsigned> lengths;
    for (const int width : {640, 400, 250, 160}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        host->SetSize(wxSize(width, 400));
        host->Layout();
        Settle(100);
        const unsigned length = panel->RowLength();
        lengths.insert(length);
        EXPECT_EQ(64u % length, 0u);
        EXPECT_LE(length, 32u);
        const wxRect grid = panel->Grid()->GetScreenRect();
        const int top = panel->BitScreenRect(63).y;
        const int bottom = panel->BitScreenRect(0).y;
        EXPECT_LT(top, bottom); // the high row on top
        for (unsigned bit = 0; bit < 64; ++bit) {
            const wxRect cell = panel->BitScreenRect(bit);
            EXPECT_TRUE(grid.Contains(cell)) << "bit " << bit;
            // Bit `bit` sits in row (63 - bit) / length from the top, its
            // lowest bit at the right.
            EXPECT_EQ(cell.y, panel->BitScreenRect(bit - bit % length).y) << "bit " << bit;
            if (bit % length != 0) {
                EXPECT_LT(cell.x, panel->BitScreenRect(bit - 1).x) << "bit " << bit;
            }
        }
        EXPECT_EQ(panel->BitsText(), wxString(64, '1'));
    }
    // The widths above give rows of 32 and shorter ones.
    EXPECT_TRUE(lengths.count(32u)) << lengths.size();
    EXPECT_GE(lengths.size(), 2u);
    host->Destroy();
    Settle(50);
}

} // namespace

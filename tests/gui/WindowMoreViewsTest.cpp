// The calculator window as a person uses it, View > More Views and View >
// Group Digits: the More group's fields follow the line, both items are
// remembered, grouped digits copy plain and the first start is unchanged.
#include "WindowTestSupport.h"

namespace {

using Calculator = TallyvoxCalculatorMainFrame;

const wxString thin = wxString::FromUTF8("\xe2\x80\x89");

// Each test starts with both items off, as at the first start, and leaves
// them off.
class MoreViewsWindow : public CalculatorWindow {
protected:
    void SetUp() override
    {
        settings::Set(settings::moreViewsShown, false);
        settings::Set(settings::digitsGrouped, false);
        CalculatorWindow::SetUp();
    }

    void TearDown() override
    {
        CalculatorWindow::TearDown();
        settings::Set(settings::moreViewsShown, false);
        settings::Set(settings::digitsGrouped, false);
    }

    wxStaticText* Field(tallyvox::ViewIndex view) const
    {
        return wxDynamicCast(driver->Control(Frame::ResultFieldId(view)), wxStaticText);
    }
    wxString Shown(tallyvox::ViewIndex view) const { return Field(view)->GetLabelText(); }

    // Picks a View menu item with the keyboard: Alt+V, then its mnemonic.
    void UseViewMenu(int mnemonic, int checkId)
    {
        const bool before = frame->GetMenuBar()->IsChecked(checkId);
        driver->PressInEquation('v', wxMOD_ALT);
        Settle(300);
        wxUIActionSimulator().Char(mnemonic);
        ASSERT_TRUE(WaitUntil([&] { return frame->GetMenuBar()->IsChecked(checkId) != before; }, 3000));
        Settle(200);
    }
    void ToggleMoreViews() { UseViewMenu('m', Calculator::ID_VIEW_MORE_VIEWS); }
    void ToggleGrouping() { UseViewMenu('g', Calculator::ID_GROUP_DIGITS); }

    void Pick(const char* kind, const char* width, const char* line)
    {
        driver->Choose(driver->Kind(), kind);
        driver->Choose(driver->Width(), width);
        driver->Retype(line);
        ASSERT_EQ(driver->EquationText(), line);
    }

    std::string SettingsText() const
    {
        std::ifstream saved(std::string(std::getenv("XDG_CONFIG_HOME")) + "/tallyvox/tallyvox.conf");
        return std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    }
};

struct MoreRow {
    const char* kind;
    const char* width;
    const char* line;
    tallyvox::ViewIndex view;
    const char* shown; // UTF-8
};

TEST_F(MoreViewsWindow, TheGroupShowsEachViewOfTheValueAndFollowsEveryKeystroke)
{
    for (const tallyvox::ViewInfo& view : tallyvox::views) {
        if (view.group == tallyvox::ViewGroup::More) {
            EXPECT_FALSE(Field(view.index)->IsShown()) << view.caption;
        }
    }
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_MORE_VIEWS));
    const int height = frame->GetSize().y;

    // Shown at once with the value shown now.
    driver->Retype("6*7");
    ToggleMoreViews();
    EXPECT_EQ(Shown(tallyvox::octView), "052");
    EXPECT_EQ(Shown(tallyvox::charView), "'*'");
    EXPECT_GT(frame->GetSize().y, height);
    ExpectControlsWhole(12 + tallyvox::ViewsInGroup(tallyvox::ViewGroup::More));

    const MoreRow rows[] = {
        {"uInt", "32-bit", "0xDEADBEEF", tallyvox::octView, "033653337357"},
        {"Int", "32-bit", "-1", tallyvox::octView, "037777777777"},
        {"uInt", "8-bit", "65", tallyvox::charView, "'A'"},
        {"uInt", "8-bit", "255", tallyvox::charView, "U+00FF \xc3\xbf c3 bf"},
        {"Int", "8-bit", "-1", tallyvox::charView, "'\\xff'"},
        {"Int", "32-bit", "-1", tallyvox::charView, "no character"},
        {"uInt", "32-bit", "0x11223344", tallyvox::bytesView, "44 33 22 11"},
        {"uInt", "32-bit", "0x11223344", tallyvox::swappedView, "0x44332211"},
        {"Float", "32-bit", "1.0", tallyvox::bytesView, "00 00 80 3f"},
        {"Float", "32-bit", "1.0", tallyvox::swappedView, "0x0000803f"},
        {"Float", "64-bit", "0.1+0.2", tallyvox::shortestView, "0.30000000000000004"},
        {"Float", "32-bit", "0.1", tallyvox::shortestView, "0.1"},
        // Views that do not apply to the type show a dash.
        {"Int", "32-bit", "7", tallyvox::shortestView, "\xe2\x80\x94"},
        {"uInt", "8-bit", "7", tallyvox::swappedView, "\xe2\x80\x94"},
    };
    for (const MoreRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.width << " " << row.line);
        Pick(row.kind, row.width, row.line);
        EXPECT_EQ(Shown(row.view), wxString::FromUTF8(row.shown));
    }

    // One keystroke more: the group follows it; an error empties it.
    Pick("Int", "32-bit", "6");
    driver->Type("5");
    EXPECT_EQ(Shown(tallyvox::charView), "'A'");
    EXPECT_EQ(Shown(tallyvox::octView), "0101");
    driver->Type("+");
    EXPECT_EQ(Shown(tallyvox::octView), "");

    // Hidden again, the window has its height again.
    ToggleMoreViews();
    EXPECT_FALSE(Field(tallyvox::octView)->IsShown());
    EXPECT_TRUE(WaitUntil([&] { return frame->GetSize().y == height; }, 2000)) << frame->GetSize().y;
}

TEST_F(MoreViewsWindow, TheNewViewsCopyByKeyAndDoubleClickButNotWhileHidden)
{
    Pick("uInt", "32-bit", "0xDEADBEEF");
    // Hidden, the group has nothing to copy.
    PutOnClipboard("before");
    driver->PressInEquation('6', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "before");

    ToggleMoreViews();
    // Ctrl+6 onwards, in the table's order, Ctrl+0 last.
    const std::pair<int, const char*> keys[] = {
        {'6', "033653337357"}, {'7', "no character"}, {'8', "ef be ad de"}, {'9', "0xefbeadde"}};
    for (const auto& [key, copied] : keys) {
        PutOnClipboard("before");
        driver->PressInEquation(key, wxMOD_CONTROL);
        EXPECT_EQ(ClipboardText(), copied) << "Ctrl+" << char(key);
    }
    // A dash is no result.
    PutOnClipboard("before");
    driver->PressInEquation('0', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "before");

    Pick("Float", "64-bit", "0.1+0.2");
    PutOnClipboard("before");
    DoubleClick(Field(tallyvox::shortestView));
    EXPECT_EQ(ClipboardText(), "0.30000000000000004");
    PutOnClipboard("before");
    driver->PressInEquation('0', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "0.30000000000000004");
}

struct GroupedRow {
    const char* kind;
    const char* width;
    const char* line;
    tallyvox::ViewIndex view;
    const char* grouped; // '_' for the thin space
};

TEST_F(MoreViewsWindow, GroupedDigitsAreDrawnWithThinSpacesAndCopyPlainAsInput)
{
    ToggleMoreViews();
    ToggleGrouping();
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(Calculator::ID_GROUP_DIGITS));
    const GroupedRow rows[] = {
        {"uInt", "32-bit", "0xDEADBEEF", tallyvox::hexView, "0xdead_beef"},
        {"uInt", "32-bit", "0xDEADBEEF", tallyvox::intView, "-559_038_737"},
        {"uInt", "32-bit", "0xDEADBEEF", tallyvox::uintView, "+3_735_928_559"},
        {"uInt", "32-bit", "268435456", tallyvox::floatView, "268_435_456.000000"},
        {"uInt", "16-bit", "0xA5F0", tallyvox::binaryView, "0b1010_0101_1111_0000"},
        {"uInt", "32-bit", "0xDEADBEEF", tallyvox::octView, "033_653_337_357"},
        {"uInt", "32-bit", "0xDEADBEEF", tallyvox::swappedView, "0xefbe_adde"},
        {"Float", "64-bit", "1e6/3", tallyvox::shortestView, "333_333.3333333333"},
        // Short texts have no group to part.
        {"Int", "32-bit", "999", tallyvox::intView, "999"},
        {"Int", "32-bit", "-1000", tallyvox::intView, "-1_000"},
    };
    for (const GroupedRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.width << " " << row.line << " view " << row.view);
        Pick(row.kind, row.width, row.line);
        wxString expected = row.grouped;
        expected.Replace("_", thin);
        EXPECT_EQ(Shown(row.view), expected);
        // The copy has no thin space, and reads back as the same value.
        PutOnClipboard("before");
        DoubleClick(Field(row.view));
        wxString plain = row.grouped;
        plain.Replace("_", "");
        EXPECT_EQ(ClipboardText(), plain);
    }

    // A copied Hex text typed back as the line gives the same results.
    Pick("uInt", "64-bit", "-1");
    const ResultFields before = driver->Results();
    driver->PressInEquation('1', wxMOD_CONTROL);
    const wxString copied = ClipboardText();
    EXPECT_EQ(copied, "0xffffffffffffffff");
    driver->Retype(copied);
    EXPECT_EQ(driver->Results(), before);

    // A view that is never grouped copies whole: the thin space U+2009 as
    // the Char view shows it.
    Pick("uInt", "32-bit", "0x2009");
    const wxString character = "U+2009 " + thin + " e2 80 89";
    EXPECT_EQ(Shown(tallyvox::charView), character);
    PutOnClipboard("before");
    DoubleClick(Field(tallyvox::charView));
    EXPECT_EQ(ClipboardText(), character);

    // An error text is never grouped.
    driver->Retype("1234+");
    EXPECT_EQ(driver->Results().binary.Find(thin), wxNOT_FOUND);

    // Off again: the plain texts.
    ToggleGrouping();
    Pick("uInt", "32-bit", "0xDEADBEEF");
    EXPECT_EQ(Shown(tallyvox::hexView), "0xdeadbeef");
    EXPECT_EQ(Shown(tallyvox::octView), "033653337357");
}

TEST_F(MoreViewsWindow, AnEmptiedLinesResultsFollowGroupDigitsAndMoreViews)
{
    // The fields keep the last results when the line is emptied by typing;
    // whatever they show follows the items chosen since.
    Pick("Float", "64-bit", "1e6/3");
    driver->EraseLine();
    ASSERT_EQ(driver->EquationText(), "");
    ASSERT_EQ(Shown(tallyvox::floatView), "333333.333333");
    ToggleMoreViews();
    EXPECT_EQ(Shown(tallyvox::shortestView), "333333.3333333333");
    EXPECT_EQ(Shown(tallyvox::bytesView), "55 55 55 55 55 58 14 41");

    Pick("uInt", "32-bit", "0xDEADBEEF");
    driver->EraseLine();
    ASSERT_EQ(driver->EquationText(), "");
    const char* const plain[][2] = { // UTF-8
        {"0xdeadbeef", "0xdead_beef"},
        {"-559038737", "-559_038_737"},
        {"+3735928559", "+3_735_928_559"},
        {"3735928576.000000", "3_735_928_576.000000"},
        {"0b11011110101011011011111011101111", "0b1101_1110_1010_1101_1011_1110_1110_1111"},
        {"033653337357", "033_653_337_357"},
        {"no character", "no character"},
        {"ef be ad de", "ef be ad de"},
        {"0xefbeadde", "0xefbe_adde"},
        {"\xe2\x80\x94", "\xe2\x80\x94"},
    };
    const tallyvox::ViewIndex order[] = {tallyvox::hexView, tallyvox::intView, tallyvox::uintView,
        tallyvox::floatView, tallyvox::binaryView, tallyvox::octView, tallyvox::charView, tallyvox::bytesView,
        tallyvox::swappedView, tallyvox::shortestView};
    const auto expectShown = [&](int grouped) {
        for (std::size_t n = 0; n < std::size(order); ++n) {
            wxString expected = wxString::FromUTF8(plain[n][grouped]);
            expected.Replace("_", thin);
            EXPECT_EQ(Shown(order[n]), expected) << "view " << order[n] << (grouped ? ", grouped" : "");
        }
    };
    expectShown(0);
    ToggleGrouping();
    expectShown(1);
    // Copied plain, as ever.
    PutOnClipboard("before");
    DoubleClick(Field(tallyvox::binaryView));
    EXPECT_EQ(ClipboardText(), wxString::FromUTF8(plain[4][0]));
    ToggleGrouping();
    expectShown(0);

    // Shown again on the emptied line, the group shows the kept value too.
    ToggleMoreViews();
    ToggleGrouping();
    ToggleMoreViews();
    expectShown(1);

    // An error kept on an emptied line stays as it is, the group empty.
    driver->Retype("1234+");
    driver->EraseLine();
    const ResultFields error = driver->Results();
    ToggleGrouping();
    EXPECT_EQ(driver->Results(), error);
    EXPECT_EQ(Shown(tallyvox::octView), "");
}

TEST_F(MoreViewsWindow, BothItemsAreRememberedAcrossARestart)
{
    ToggleMoreViews();
    ToggleGrouping();
    const std::string text = SettingsText();
    EXPECT_NE(text.find("MoreViews=1"), std::string::npos) << text;
    EXPECT_NE(text.find("GroupDigits=1"), std::string::npos) << text;
    ASSERT_TRUE(CloseCalculatorWindow(frame));

    frame = StartCalculatorWindow(true);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_MORE_VIEWS));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(Calculator::ID_GROUP_DIGITS));
    EXPECT_TRUE(Field(tallyvox::octView)->IsShown());
    Pick("uInt", "32-bit", "0xDEADBEEF");
    EXPECT_EQ(Shown(tallyvox::octView), "033" + thin + "653" + thin + "337" + thin + "357");

    ToggleMoreViews();
    ToggleGrouping();
    ASSERT_TRUE(CloseCalculatorWindow(frame));
    frame = StartCalculatorWindow(true);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_MORE_VIEWS));
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(Calculator::ID_GROUP_DIGITS));
    EXPECT_FALSE(Field(tallyvox::octView)->IsShown());
    Pick("uInt", "32-bit", "0xDEADBEEF");
    EXPECT_EQ(Shown(tallyvox::hexView), "0xdeadbeef");
}

TEST_F(MoreViewsWindow, TheLongestTextsShowWholeAtTheMinimumWidthWithEveryGroupShown)
{
    const int firstMinimum = frame->GetMinSize().x;
    ToggleMoreViews();
    ToggleGrouping();
    driver->PressInEquation('b', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] {
        wxWindow* panel = frame->FindWindow(Calculator::ID_BIT_PANEL);
        return panel != nullptr && panel->IsShown();
    }, 2000));
    Settle(200);
    // Grouped, the longest texts need a wider window.
    EXPECT_GE(frame->GetMinSize().x, firstMinimum);
    frame->SetSize(wxSize(frame->GetMinSize().x, -1));
    Settle(300);
    const std::pair<const char*, const char*> lines[] = {
        {"uInt", "-1"}, {"Int", "~(~0>>1)"}, {"Float", "-1.7976931348623157e308"}, {"Float", "0x10FFFF"}};
    for (const auto& [kind, line] : lines) {
        SCOPED_TRACE(line);
        Pick(kind, "64-bit", line);
        Settle(100);
        for (std::size_t view = 0; view < tallyvox::viewCount; ++view) {
            wxStaticText* field = Field(tallyvox::ViewIndex(view));
            const wxString text = field->GetLabelText();
            EXPECT_LT(field->GetTextExtent(text).x, field->GetClientSize().x) << text.utf8_string();
        }
    }
    ExpectControlsWhole(13 + tallyvox::ViewsInGroup(tallyvox::ViewGroup::More));
    settings::Set(settings::bitsPanelShown, false);
}

TEST_F(MoreViewsWindow, TheFirstStartLooksAsBeforeAndHidingTheGroupRestoresIt)
{
    // Nothing of the group is drawn at the first start; shown and hidden
    // again, the window is pixel for pixel what it was.
    Settle(300);
    SaveScreenshot(frame, "more-views-first-start.png");
    ToggleMoreViews();
    SaveScreenshot(frame, "more-views-shown.png");
    ToggleMoreViews();
    EXPECT_TRUE(WaitUntil([&] { return !Field(tallyvox::octView)->IsShown(); }, 2000));
    Settle(300);
    SaveScreenshot(frame, "more-views-hidden-again.png");
    const std::string dir = std::string(TALLYVOX_SCREENSHOT_DIR) + "/";
    const char* prefix = std::getenv("TALLYVOX_SCREENSHOT_PREFIX");
    const std::string p = dir + (prefix ? prefix : "");
    // ImageMagick's count of differing pixels: 0, and a difference where the
    // group shows.
    const auto differing = [](const std::string& a, const std::string& b) {
        wxArrayString output, errors;
        wxExecute(wxString::Format("compare -metric AE %s %s null:", a, b), output, errors, wxEXEC_SYNC);
        return errors.empty() ? wxString("?") : errors[0];
    };
    EXPECT_EQ(differing(p + "more-views-first-start.png", p + "more-views-hidden-again.png"), "0");
    EXPECT_NE(differing(p + "more-views-first-start.png", p + "more-views-shown.png"), "0");
}

} // namespace

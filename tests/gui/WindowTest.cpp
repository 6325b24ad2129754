// The calculator window as a person uses it: each test starts the window
// through the application's own start-up, types with real key presses, picks
// list items with the keyboard, clicks, and reads the five fields back.
#include "BitPanel.h"
#include "CalculatorDriver.h"
#include "Evaluation.h"
#include "History.h"
#include "ResultFieldFitter.h"
#include "Settings.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/math.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Frame = MacCalculatorMainFrame;

const ResultFields captions{"Hex", "Int", "Float", "(positive) uInt", "Binary"};

struct ShownMessage {
    wxString message;
    wxString caption;
    long style;
};

std::vector<wxString> Items(const wxChoice* choice)
{
    std::vector<wxString> items;
    for (unsigned n = 0; n < choice->GetCount(); ++n)
        items.push_back(choice->GetString(n));
    return items;
}

// The width list with Int or uInt chosen, and with Float.
const std::vector<wxString> fullWidths = {"64-bit", "32-bit", "16-bit", "8-bit"};
const std::vector<wxString> floatWidths = {"64-bit", "32-bit"};
// How the help and the tool tips of the lists name the widths of each kind.
const wxString widthsByKind = "Int and uInt: 64-bit, 32-bit, 16-bit or 8-bit; Float: 64-bit or 32-bit";

wxString Selected(const wxChoice* choice)
{
    return choice->GetStringSelection();
}

// Saves what the screen shows of the window, menu bar included, with
// ImageMagick's import reading the X server's screen. The window's rectangle
// is in the toolkit's logical pixels; the screen has as many device pixels
// per logical pixel as the window's scale factor (2 on a screen set to
// double size).
void SaveScreenshot(wxWindow* window, const std::string& name)
{
    window->Refresh();
    Settle(300);
    const double scale = window->GetContentScaleFactor();
    const wxRect logical = window->GetScreenRect();
    const wxRect rect(wxPoint(wxRound(logical.x * scale), wxRound(logical.y * scale)),
                      wxSize(wxRound(logical.width * scale), wxRound(logical.height * scale)));
    const char* prefix = std::getenv("TALLYVOX_SCREENSHOT_PREFIX");
    const std::string path = std::string(TALLYVOX_SCREENSHOT_DIR) + "/" + (prefix ? prefix : "") + name;
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage %s", rect.width,
                                              rect.height, rect.x, rect.y, path);
    EXPECT_EQ(wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE), 0) << command.utf8_string();
    EXPECT_TRUE(wxFileExists(path)) << path;
}

class CalculatorWindow : public testing::Test {
protected:
    void SetUp() override
    {
        TallyvoxCalculatorMainFrame::SetMessageBoxFunction(
            [this](const wxString& message, const wxString& caption, long style) {
                messages.push_back({message, caption, style});
            });
        // The bit panel is hidden, as at the first start, whatever a test
        // before left in the settings.
        settings::Set(settings::bitsPanelShown, false);

        frame = StartCalculatorWindow();
        ASSERT_NE(frame, nullptr);
        driver = std::make_unique<CalculatorDriver>(frame);
    }

    void TearDown() override
    {
        if (frame != nullptr) {
            EXPECT_TRUE(CloseCalculatorWindow(frame));
        }
        TallyvoxCalculatorMainFrame::SetMessageBoxFunction({});
    }

    // Every control lies whole inside the client area, at least at its best
    // size, and no two controls overlap: inside the client area the toolkit
    // reckons with, and inside the toolkit's window as it is on the screen
    // (which under a window manager lies inside the decoration). `count`
    // controls are shown: 12, and each panel shown adds one.
    void ExpectControlsWhole(std::size_t count = 12) const
    {
        const wxRect client(frame->GetClientSize());
        GdkWindow* const window = gtk_widget_get_window(frame->GetHandle());
        int left = 0;
        int top = 0;
        gdk_window_get_origin(window, &left, &top);
        const wxRect onScreen(left, top, gdk_window_get_width(window), gdk_window_get_height(window));
        std::vector<wxWindow*> controls(frame->GetChildren().begin(), frame->GetChildren().end());
        controls.erase(std::remove_if(controls.begin(), controls.end(),
                                      [](wxWindow* w) {
                                          // Panels the user has not shown are not part of the window.
                                          return w->IsTopLevel() || wxDynamicCast(w, wxMenuBar) || !w->IsShown();
                                      }),
                       controls.end());
        ASSERT_EQ(controls.size(), count);
        for (wxWindow* control : controls) {
            const wxRect rect = control->GetRect();
            const wxSize best = control->GetBestSize();
            SCOPED_TRACE(testing::Message() << control->GetClassInfo()->GetClassName() << " " << control->GetId()
                                            << " at " << rect.x << "," << rect.y << " " << rect.width << "x"
                                            << rect.height << " in " << client.width << "x" << client.height);
            EXPECT_TRUE(client.Contains(rect));
            const wxRect screenRect = control->GetScreenRect();
            EXPECT_TRUE(onScreen.Contains(screenRect))
                << "on the screen at " << screenRect.x << "," << screenRect.y << " " << screenRect.width << "x"
                << screenRect.height << ", the window at " << onScreen.x << "," << onScreen.y << " "
                << onScreen.width << "x" << onScreen.height;
            EXPECT_GE(rect.width, best.x);
            EXPECT_GE(rect.height, best.y);
            for (wxWindow* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(rect.Intersects(other->GetRect())) << "overlaps " << other->GetId();
                }
            }
        }
    }

    // Every result text is narrower than its field, so nothing is cut off.
    void ExpectResultTextsFit() const
    {
        for (int id = Frame::ID_HEX_RESULT; id <= Frame::ID_BINARY_RESULT; ++id) {
            const wxWindow* field = driver->Control(id);
            const wxString text = wxDynamicCast(field, wxControl)->GetLabelText();
            EXPECT_LE(field->GetTextExtent(text).x, field->GetClientSize().x) << text.utf8_string();
        }
    }

    TallyvoxCalculatorMainFrame* frame = nullptr;
    std::unique_ptr<CalculatorDriver> driver;
    std::vector<ShownMessage> messages;
};

TEST_F(CalculatorWindow, StartsWithSelectedZeroCaptionsAndFirstListItems)
{
    SaveScreenshot(frame, "tallyvox-start.png");

    EXPECT_EQ(frame->GetTitle(), "Tallyvox");
    EXPECT_EQ(driver->EquationText(), "0");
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
    for (const auto& expected : toolTips)
        EXPECT_EQ(driver->Control(expected.id)->GetToolTipText(), expected.toolTip) << expected.id;
    EXPECT_EQ(driver->Width()->GetToolTipText(), "Width of the primitive type. " + widthsByKind + ".");
    EXPECT_EQ(driver->Kind()->GetToolTipText(), "Kind of the primitive type: Int, uInt or Float. " + widthsByKind + ".");
    EXPECT_EQ(driver->Control(Frame::ID_CLEAR_BUTTON)->GetLabel(), "Clear");

    const wxMenuBar* menuBar = frame->GetMenuBar();
    ASSERT_NE(menuBar, nullptr);
    ASSERT_EQ(menuBar->GetMenuCount(), 4u);
    EXPECT_EQ(menuBar->GetMenuLabel(0), "&File");
    EXPECT_EQ(menuBar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(menuBar->GetMenuLabel(2), "&View");
    EXPECT_EQ(menuBar->GetMenuLabel(3), "&Help");
    // File has Quit, with the desktop's Ctrl+Q.
    const wxMenuItemList& fileItems = menuBar->GetMenu(0)->GetMenuItems();
    ASSERT_EQ(fileItems.size(), 1u);
    EXPECT_EQ(fileItems.front()->GetItemLabelText(), "Quit");
    const std::unique_ptr<wxAcceleratorEntry> quitAccelerator(fileItems.front()->GetAccel());
    ASSERT_NE(quitAccelerator, nullptr);
    EXPECT_EQ(quitAccelerator->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(quitAccelerator->GetKeyCode(), 'Q');
    // The Edit menu undoes and redoes, then copies the fields in the order
    // they are read.
    const char* const editLabels[] = {"&Undo", "&Redo"};
    const int editKeys[][2] = {{wxACCEL_CTRL, 'Z'}, {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z'}};
    const char* const copyItems[] = {"Copy &Hex", "Copy &Int", "Copy &Float", "Copy &Unsigned int", "Copy &Binary"};
    wxMenuItemList editItems = menuBar->GetMenu(1)->GetMenuItems();
    ASSERT_EQ(editItems.size(), 11u);
    for (int k = 0; k < 2; ++k) {
        const wxMenuItem* item = editItems.front();
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), editLabels[k]);
        const std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        ASSERT_NE(key, nullptr) << editLabels[k];
        EXPECT_EQ(key->GetFlags(), editKeys[k][0]);
        EXPECT_EQ(key->GetKeyCode(), editKeys[k][1]);
        editItems.pop_front();
    }
    EXPECT_TRUE(editItems.front()->IsSeparator());
    editItems.pop_front();
    for (int n = 0; n < 5; ++n) {
        const wxMenuItem* item = editItems.front();
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), copyItems[n]);
        const std::unique_ptr<wxAcceleratorEntry> copyAccelerator(item->GetAccel());
        ASSERT_NE(copyAccelerator, nullptr) << copyItems[n];
        EXPECT_EQ(copyAccelerator->GetFlags(), wxACCEL_CTRL);
        EXPECT_EQ(copyAccelerator->GetKeyCode(), '1' + n);
        editItems.pop_front();
    }
    // Then the history: Keep History, on at the first start, and Clear History.
    EXPECT_TRUE(editItems.front()->IsSeparator());
    editItems.pop_front();
    EXPECT_EQ(editItems.front()->GetItemLabelText(), "Keep History");
    EXPECT_TRUE(editItems.front()->IsCheckable() && editItems.front()->IsChecked());
    editItems.pop_front();
    EXPECT_EQ(editItems.front()->GetItemLabelText(), "Clear History...");
    // View has the history panel, hidden at the first start.
    const wxMenuItem* historyItem = menuBar->FindItem(TallyvoxCalculatorMainFrame::ID_VIEW_HISTORY);
    ASSERT_NE(historyItem, nullptr);
    EXPECT_EQ(historyItem->GetItemLabelText(), "History");
    EXPECT_FALSE(historyItem->IsChecked());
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
    delete accelerator;
    EXPECT_TRUE(messages.empty());
}

TEST_F(CalculatorWindow, ReadsLeftToRightWhereTheToolkitWouldMirrorIt)
{
    // The toolkit chooses right to left for a language written that way; the
    // window's equations, digits and bits read left to right all the same.
    ASSERT_TRUE(CloseCalculatorWindow(frame));
    frame = nullptr;
    gtk_widget_set_default_direction(GTK_TEXT_DIR_RTL);
    frame = StartCalculatorWindow();
    gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);

    EXPECT_EQ(frame->GetLayoutDirection(), wxLayout_LeftToRight);
    for (int id : {int(Frame::ID_EQUATION_TEXT), int(Frame::ID_HEX_RESULT), int(Frame::ID_WIDTH_CHOICE)}) {
        EXPECT_EQ(gtk_widget_get_direction(driver->Control(id)->GetHandle()), GTK_TEXT_DIR_LTR) << id;
    }
}

TEST_F(CalculatorWindow, TypingReplacesTheSelectedZero)
{
    driver->Type("5");
    EXPECT_EQ(driver->EquationText(), "5");
    EXPECT_EQ(driver->Results(), (ResultFields{"0x5", "5", "5.000000", "+5", "0b00000000000000000000000000000101"}));
}

TEST_F(CalculatorWindow, ShowsTheExampleFromTheHelpText)
{
    driver->Type("(((3<<2)*0x3F+0b101)%5)<2");
    SaveScreenshot(frame, "tallyvox-example.png");
    EXPECT_EQ(driver->Results(), (ResultFields{"0x1", "1", "1.000000", "+1", "0b00000000000000000000000000000001"}));
    ExpectResultTextsFit();
}

TEST_F(CalculatorWindow, ShowsFiveViewsOfTheValueInEachType)
{
    const std::string ones64(64, '1');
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
        driver->Choose(driver->Kind(), c.kind);
        driver->Choose(driver->Width(), c.width);
        driver->Retype(c.line);
        ASSERT_EQ(driver->EquationText(), c.line);
        EXPECT_EQ(driver->Results(), c.expected);
        ExpectResultTextsFit();
    }
    // A line that does not parse as a float (the last row is a 64-bit Float
    // one) divides by zero once the kind is Int: the width stays 64-bit.
    driver->Retype("10%0");
    driver->Choose(driver->Kind(), "Int");
    EXPECT_EQ(Selected(driver->Width()), "64-bit");
    EXPECT_EQ(driver->Results().intText, "Division by zero");
}

TEST_F(CalculatorWindow, ShowsWhereTheLineStopsAndRecoversWhenRepaired)
{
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
        const ResultFields repaired = driver->Results();
        EXPECT_EQ(repaired.intText, c.repairedInt) << driver->EquationText().utf8_string();
        EXPECT_FALSE(repaired.hex.empty() || repaired.floatText.empty() || repaired.uintText.empty()
                     || repaired.binary.empty())
            << repaired;
    }
}

TEST_F(CalculatorWindow, EmptiedLineKeepsTheLastTextsUntilTheTypeChanges)
{
    driver->Retype("-1");
    const ResultFields shown = driver->Results();
    ASSERT_EQ(shown.hex, "0xffffffff");
    driver->EraseLine();
    ASSERT_EQ(driver->EquationText(), "");
    EXPECT_EQ(driver->Results(), shown);

    // Results of Int 32-bit are never shown beside another type: a list
    // change on the empty line puts the captions back, as Clear does.
    driver->Choose(driver->Width(), "8-bit");
    EXPECT_EQ(driver->Results(), captions);
    driver->Choose(driver->Kind(), "Float");
    EXPECT_EQ(Items(driver->Width()), floatWidths);
    EXPECT_EQ(driver->Results(), captions);
}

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

TEST_F(CalculatorWindow, ClearEmptiesTheLineAndRestoresTheCaptions)
{
    wxWindow* clear = driver->Control(Frame::ID_CLEAR_BUTTON);
    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "8-bit");
    driver->Retype("1 && x");
    ASSERT_EQ(driver->Results().intText, "Equation Error at:");

    driver->Click(clear);
    WaitUntil([&] { return driver->Results() == captions; });
    EXPECT_EQ(driver->EquationText(), "");
    EXPECT_EQ(driver->Results(), captions);
    EXPECT_EQ(Selected(driver->Kind()), "uInt");
    EXPECT_EQ(Selected(driver->Width()), "8-bit");

    // The next edit evaluates in the same type.
    driver->Type("200+100");
    EXPECT_EQ(driver->Results().intText, "44");

    // Clear on an empty line still puts the captions back.
    driver->EraseLine();
    ASSERT_EQ(driver->EquationText(), "");
    ASSERT_EQ(driver->Results().intText, "44");
    driver->Click(clear);
    WaitUntil([&] { return driver->Results() == captions; });
    EXPECT_EQ(driver->Results(), captions);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CalculatorWindow, HelpAndAboutShowTheirTextsAndChangeNothing)
{
    // The history file is where $XDG_STATE_HOME says (a folder of this run).
    const wxString historyFile = wxString(std::getenv("XDG_STATE_HOME")) + "/tallyvox/history.jsonl";
    const wxString helpText = wxString("Help! I found this cool calculator but what can I do?\n"
                              "Well, Tallyvox supports just about anything you could to do in a single line of c "
                              "code including:\n"
                              "Int: 130 Hex: 0xff Float: 1.5 Binary: 0b1011\n\n"
                              "The two lists below choose the type to compute in: "
                            + widthsByKind + ".\n\n"
                              "Supported operations include the following infix operators:\n"
                              "||\t&&\t|\t^\t&\n"
                              "==\t!=\t<\t<=\t>\t>=\n"
                              ">>\t<<\t+\t-\t*\t/\t%\n"
                              "And the following prefix operators:\n-\t+\t++\t--\t!\t~\n"
                              "(You can even use Parenthesis!)\n\n"
                              "As in C: any number of prefix operators (!!x, -~x; ++ and -- add and subtract 1), "
                              "the conditional a ? b : c, and && || ?: evaluate only what C evaluates (0 && 1/0 is 0). "
                              "Literals: 0x1F 0X1F 0b101 0B101 0o17, a sign before any (-0x10), the suffixes u l ll "
                              "(10u, 0xFFul), character constants ('A', '\\n', '\\x41', '\\101'; one character, "
                              "'\\xff' is -1) and, for Float, hex floats (0x1.8p1) and the suffixes f F l L (1.0f, "
                              "1.5L). 010 is decimal 10: a leading zero does not mean octal. A ; at the end is "
                              "ignored.\n"
                              "Everything is computed in the chosen type: a suffix or a character constant gives a "
                              "value that is then taken in that type, as every literal is: 0.1f is the float nearest "
                              "to 0.1, in Float 64-bit 1.0f/3.0f divides doubles, and 1.5L is read as a double, not a "
                              "long double.\n\n"
                              "For example, you can enter this:\n(((3<<2)*0x3F+0b101)%5)<2\n"
                              "\nWithout a mouse: Tab moves between the equation, the two type lists and Clear; "
                              "Space opens a list. Ctrl+1 to Ctrl+5 (Edit menu) copy the Hex, Int, Float, uInt or "
                              "Binary result.\n"
                              "\nKeys: F1 or Ctrl+? opens this help. Ctrl+Z undoes a change of the line (typing, "
                              "Clear, a paste) and Ctrl+Shift+Z or Ctrl+Y redoes it. Ctrl+Q quits.\n"
                              "\nHistory: Enter, or copying a result, keeps the line with its type. Up and Down "
                              "recall kept lines with their type; Escape brings back what you were typing. View > "
                              "History (Ctrl+H) lists them. They are saved in ") + historyFile + ", "
                              "shared with tallyvox-cli. Edit > Keep History turns saving off; what is already saved "
                              "stays until Edit > Clear History.\n"
                              "\nBits: View > Bits (Ctrl+B) shows the bits of the result under the Binary field, "
                              "and for a Float what they mean. A click or Space flips a bit; Shift with a click or "
                              "an arrow selects bits, which Ctrl+C copies as a C expression.\n"
                              "\nFrom a terminal, tallyvox -t u8 '200+100' starts with that line in that type "
                              "(tallyvox --help lists the options).\n";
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
    EXPECT_EQ(messages[0].message, helpText);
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

TEST_F(CalculatorWindow, KeepsItsSizeRulesAndShowsEveryControlWhole)
{
    const int height = frame->GetSize().y;
    // The minimum width is 500 unless the longest result texts need more
    // (ShowsTheLongestTextsWholeAtTheMinimumAndTheStartWidth); the start
    // width stays 640.
    const int minimumWidth = frame->GetMinSize().x;
    // Where the window goes and its width are the client area's (a window
    // manager's decoration lies around it, and the manager may place it).
    if (std::getenv("TALLYVOX_TEST_WINDOW_MANAGER") == nullptr) {
        EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
    }
    EXPECT_EQ(frame->GetClientSize().x, 640);
    EXPECT_GE(height, 190);
    EXPECT_GE(minimumWidth, 500);
    EXPECT_LE(minimumWidth, 640);
    EXPECT_EQ(frame->GetMinSize(), wxSize(minimumWidth, height));
    EXPECT_EQ(frame->GetMaxSize(), wxSize(-1, height));
    {
        SCOPED_TRACE("start size");
        ExpectControlsWhole();
    }

    // The height is the smallest at which the layout gives every item its
    // room: one pixel less and a control or the bottom strip is cut.
    wxSizer* sizer = frame->GetSizer();
    const wxSize client = frame->GetClientSize();
    const auto layoutFits = [&](int clientHeight) {
        sizer->SetDimension(wxPoint(0, 0), wxSize(client.x, clientHeight));
        bool fits = true;
        for (wxWindow* child : frame->GetChildren())
            fits = fits && child->GetRect().GetBottom() < clientHeight;
        const wxRect strip = sizer->GetChildren().back()->GetRect();
        return fits && strip.height >= 18 && strip.GetBottom() < clientHeight;
    };
    EXPECT_TRUE(layoutFits(client.y));
    if (height > 190) {
        EXPECT_FALSE(layoutFits(client.y - 1));
    }
    frame->Layout();

    const struct {
        wxSize requested;
        wxSize expected;
    } sizes[] = {
        {{400, 100}, {minimumWidth, height}},
        {{500, 400}, {minimumWidth, height}},
        {{1600, 120}, {1600, height}},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.requested.x << "x" << s.requested.y);
        frame->SetSize(s.requested);
        WaitUntil([&] { return frame->GetSize() == s.expected; }, 1000);
        Settle(50);
        EXPECT_EQ(frame->GetSize(), s.expected);
        ExpectControlsWhole();
    }
}

TEST_F(CalculatorWindow, TakesAtMost500CharactersAndSaysSoWhenTypingGoesPast)
{
    std::vector<wxString> notices;
    TallyvoxCalculatorMainFrame::SetNoticeFunction([&](wxWindow*, const wxString& title, const wxString& text) {
        notices.push_back(title + ": " + text);
    });
    // 250 ones added up: 499 characters.
    wxString line = "1";
    for (int n = 1; n < 250; ++n)
        line += "+1";
    ASSERT_EQ(line.length(), 499u);
    driver->Equation()->ChangeValue(line);
    driver->Equation()->SetInsertionPointEnd();

    // The 500th character is taken silently; the 501st is refused, as a
    // paste that would not fit is, with the same notice.
    driver->PressInEquation('2');
    EXPECT_TRUE(notices.empty());
    driver->PressInEquation('3');
    WaitUntil([&] { return !notices.empty(); }, 2000);
    EXPECT_EQ(driver->EquationText().length(), 500u);
    EXPECT_TRUE(driver->EquationText().EndsWith("+12"));
    EXPECT_EQ(driver->Results().intText, "261");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Typing refused: The line would have 501 characters; at most 500 are accepted. "
                          "The line is unchanged.");

    // A key that replaces a selection of the full line makes it no longer.
    driver->PressInEquation(WXK_LEFT, wxMOD_SHIFT);
    driver->PressInEquation('5');
    WaitUntil([&] { return driver->EquationText().EndsWith("+15"); }, 2000);
    EXPECT_EQ(driver->EquationText().length(), 500u);
    EXPECT_EQ(driver->Results().intText, "264");
    EXPECT_EQ(notices.size(), 1u);
    TallyvoxCalculatorMainFrame::SetNoticeFunction(nullptr);
}

} // namespace

namespace {

wxString ClipboardText()
{
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    if (!clipboard || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
        return "(nothing)";
    return data.GetText();
}

void PutOnClipboard(const wxString& text)
{
    wxClipboardLocker clipboard;
    ASSERT_FALSE(!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

void DoubleClick(wxWindow* field)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(field->GetScreenRect().GetPosition() + field->GetSize() / 2);
    Settle(30);
    simulator.MouseDblClick();
    Settle(100);
}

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

} // namespace

// With each panel hidden and shown, at the start width and at the minimum:
// every control is whole, and so is a notice, its whole text shown on as many
// lines as it needs at the window's width. While the history list is shown
// the window may be made taller, and the list takes what it gains; hidden,
// the window has its fixed height again.
TEST_F(CalculatorWindow, ControlsNoticesAndTheHistoryListShowWholeInEveryPanelState)
{
    using Main = TallyvoxCalculatorMainFrame;
    const auto panelShown = [&](int id) {
        const wxWindow* panel = frame->FindWindow(id);
        return panel != nullptr && panel->IsShown();
    };
    const auto toggle = [&](int key, int id) {
        const bool before = panelShown(id);
        driver->PressInEquation(key, wxMOD_CONTROL);
        EXPECT_TRUE(WaitUntil([&] { return panelShown(id) != before; }, 2000));
        Settle(200);
    };
    // The notice of a refused paste: more than a line wide at every width.
    wxString tooLong;
    for (int n = 0; n < 300; ++n)
        tooLong += "1+";
    const auto noticeLine = [&]() -> wxStaticText* {
        for (wxWindow* child : frame->GetChildren())
            if (auto* text = wxDynamicCast(child, wxStaticText);
                text != nullptr && text->IsShown() && text->GetLabelText().StartsWith("Paste refused"))
                return text;
        return nullptr;
    };
    const int fixedHeight = frame->GetSize().y;
    const int startWidth = frame->GetSize().x;
    struct State {
        bool bits;
        bool history;
    };
    for (const State state : {State{false, false}, State{true, false}, State{true, true}, State{false, true}}) {
        if (panelShown(Main::ID_BIT_PANEL) != state.bits)
            toggle('b', Main::ID_BIT_PANEL);
        if (panelShown(Main::ID_HISTORY_LIST) != state.history)
            toggle('h', Main::ID_HISTORY_LIST);
        for (const int width : {startWidth, frame->GetMinSize().x}) {
            SCOPED_TRACE(testing::Message() << "bits " << state.bits << ", history " << state.history << ", "
                                            << width << " px wide");
            frame->SetSize(wxSize(width, frame->GetSize().y));
            WaitUntil([&] { return frame->GetSize().x == width; }, 1000);
            Settle(100);
            const std::size_t shown = 12 + state.bits + state.history;
            ExpectControlsWhole(shown);

            driver->Retype("7");
            PutOnClipboard(tooLong);
            driver->PressInEquation('a', wxMOD_CONTROL);
            driver->PressInEquation('v', wxMOD_CONTROL);
            ASSERT_TRUE(WaitUntil([&] { return noticeLine() != nullptr; }, 2000));
            Settle(200);
            wxStaticText* notice = noticeLine();
            wxString text = notice->GetLabelText();
            text.Replace("\n", " ");
            EXPECT_EQ(text, "Paste refused: The line would have 600 characters; at most 500 are accepted. "
                            "The line is unchanged.");
            EXPECT_GE(notice->GetLabelText().Freq('\n'), 1) << "wrapped to the window's width";
            EXPECT_GE(notice->GetSize().y, notice->GetBestSize().y);
            EXPECT_LE(notice->GetTextExtent(notice->GetLabelText()).x, notice->GetSize().x);
            PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(notice->GetHandle()));
            EXPECT_FALSE(pango_layout_is_ellipsized(layout));
            // The notice is a thirteenth control, whole, overlapping none.
            ExpectControlsWhole(shown + 1);
            if (state.bits && state.history && width == startWidth)
                SaveScreenshot(frame, "tallyvox-both-panels-notice.png");
            notice->Hide();
            frame->SendSizeEvent();
            Settle(100);
        }
        if (state.history) {
            wxWindow* list = frame->FindWindow(Main::ID_HISTORY_LIST);
            const int listHeight = list->GetSize().y;
            const int height = frame->GetSize().y;
            EXPECT_EQ(frame->GetMaxSize().y, -1) << "the window may grow while the list is shown";
            frame->SetSize(wxSize(frame->GetSize().x, height + 200));
            EXPECT_TRUE(WaitUntil([&] { return frame->GetSize().y == height + 200; }, 2000));
            Settle(100);
            EXPECT_EQ(list->GetSize().y, listHeight + 200) << "the list takes what the window grows";
            ExpectControlsWhole(12 + state.bits + state.history);
            frame->SetSize(wxSize(frame->GetSize().x, height));
            WaitUntil([&] { return frame->GetSize().y == height; }, 2000);
        } else {
            EXPECT_EQ(frame->GetMaxSize().y, frame->GetMinSize().y);
        }
    }
    toggle('h', Main::ID_HISTORY_LIST);
    EXPECT_TRUE(WaitUntil([&] { return frame->GetSize().y == fixedHeight; }, 2000)) << frame->GetSize().y;
    EXPECT_EQ(frame->GetMaxSize().y, fixedHeight);
}

// With both panels shown, in the types whose bit panel is tallest, the whole
// window, its decoration included, lies within the screen's work area, and
// every control is whole in the client area: on a small screen the history
// list and the bit panel's anatomy give way; the bits stay whole.
TEST_F(CalculatorWindow, FitsTheScreenWithBothPanelsInEveryType)
{
    using Main = TallyvoxCalculatorMainFrame;
    const auto panelShown = [&](int id) {
        const wxWindow* panel = frame->FindWindow(id);
        return panel != nullptr && panel->IsShown();
    };
    for (const auto& [key, id] : {std::pair{'b', int(Main::ID_BIT_PANEL)}, std::pair{'h', int(Main::ID_HISTORY_LIST)}}) {
        driver->PressInEquation(key, wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return panelShown(id); }, 2000));
    }
    const wxRect workArea = wxDisplay(frame).GetClientArea();
    GdkWindow* const window = gtk_widget_get_window(frame->GetHandle());
    struct Type {
        const char* kind;
        const char* width;
    };
    for (const Type type : {Type{"Int", "32-bit"}, Type{"Int", "64-bit"}, Type{"Float", "32-bit"},
                            Type{"Float", "64-bit"}}) {
        SCOPED_TRACE(testing::Message() << type.kind << " " << type.width);
        driver->Choose(driver->Kind(), type.kind);
        driver->Choose(driver->Width(), type.width);
        driver->Retype("1.5");
        Settle(300);
        GdkRectangle extents{};
        gdk_window_get_frame_extents(window, &extents);
        const wxRect outer(extents.x, extents.y, extents.width, extents.height);
        EXPECT_TRUE(workArea.Contains(outer)) << "the window at " << outer.x << "," << outer.y << " " << outer.width
                                              << "x" << outer.height << " in " << workArea.width << "x"
                                              << workArea.height;
        ExpectControlsWhole(14);
        // The bits are whole in what the bit panel shows.
        const auto* panel = frame->FindWindow(Main::ID_BIT_PANEL);
        const wxWindow* bits = static_cast<const BitPanel*>(panel)->Grid();
        EXPECT_TRUE(wxRect(panel->GetClientSize()).Contains(bits->GetRect()));
    }
    SaveScreenshot(frame, "tallyvox-both-panels-f64.png");
    // Where the anatomy gives way it scrolls by keyboard too (Page Down and
    // Page Up in the bits), and the toolkit says nothing of it.
    auto* const panel = static_cast<BitPanel*>(frame->FindWindow(Main::ID_BIT_PANEL));
    int unitX = 0, unitY = 0;
    panel->GetScrollPixelsPerUnit(&unitX, &unitY);
    if (workArea.height <= 720) {
        EXPECT_GT(unitY, 0) << "the f64 anatomy gives way on a 720-pixel screen";
    }
    if (unitY > 0) {
        const auto viewStart = [&] {
            int x = 0, y = 0;
            panel->GetViewStart(&x, &y);
            return y;
        };
        ASSERT_EQ(viewStart(), 0);
        driver->PressIn(panel->Grid(), WXK_PAGEDOWN);
        EXPECT_TRUE(WaitUntil([&] { return viewStart() > 0; }, 2000));
        driver->PressIn(panel->Grid(), WXK_PAGEUP);
        EXPECT_TRUE(WaitUntil([&] { return viewStart() == 0; }, 2000));
        Settle(300);
    }
}

// Where the history file cannot be written the window says once that the
// history is kept for this session only: whole, on as many lines as it needs,
// and without its title said twice.
TEST_F(CalculatorWindow, HistoryNoticeShowsWholeWithoutItsTitleTwice)
{
    ASSERT_TRUE(CloseCalculatorWindow(frame));
    frame = nullptr;
    const std::string state = std::getenv("XDG_STATE_HOME");
    // A file where the history's folder would be.
    const std::string blocked = state + "-blocked";
    std::ofstream(blocked) << "not a folder\n";
    setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    frame = StartCalculatorWindow();
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);

    driver->Retype("1+2");
    driver->PressInEquation(WXK_RETURN);
    wxStaticText* notice = nullptr;
    WaitUntil([&] {
        for (wxWindow* child : frame->GetChildren())
            if (auto* text = wxDynamicCast(child, wxStaticText);
                text != nullptr && text->IsShown() && text->GetLabelText().Contains("session only"))
                notice = text;
        return notice != nullptr;
    }, 2000);
    ASSERT_NE(notice, nullptr);
    Settle(200);
    wxString text = notice->GetLabelText();
    text.Replace("\n", " ");
    EXPECT_TRUE(text.StartsWith("History is kept for this session only: cannot ")) << text.utf8_string();
    EXPECT_TRUE(text.Contains(wxString::FromUTF8(blocked))) << text.utf8_string();
    EXPECT_FALSE(text.Contains("History: History")) << text.utf8_string();
    EXPECT_GE(notice->GetSize().y, notice->GetBestSize().y);
    EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(notice->GetHandle()))));
    ExpectControlsWhole(13);
    SaveScreenshot(frame, "tallyvox-history-notice.png");
    std::remove(blocked.c_str());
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

// The field and the engine count the same characters: a line of 260 "é"
// (520 bytes in UTF-8), or of 500, fits the field and is an ordinary line
// that does not parse, not one too long.
TEST_F(CalculatorWindow, LineOfNonAsciiCharactersIsCountedInCharacters)
{
    const wxString accented = wxString::FromUTF8("\xC3\xA9");
    for (const std::size_t length : {260u, 500u}) {
        SCOPED_TRACE(testing::Message() << length << " characters pasted");
        wxString line;
        for (std::size_t n = 0; n < length; ++n)
            line += accented;
        PutOnClipboard(line);
        driver->PressInEquation('a', wxMOD_CONTROL);
        driver->PressInEquation('v', wxMOD_CONTROL);
        WaitUntil([&] { return driver->EquationText() == line; });
        ASSERT_EQ(driver->EquationText().length(), length);
        EXPECT_EQ(driver->Results(), (ResultFields{"", "Equation Error at:", "", "", line}));
        if (length == 260)
            SaveScreenshot(frame, "tallyvox-accented-line.png");
    }
}

// A paste is cut to the room the field has left, and the selection it
// replaces is replaced, not lost: the toolkit alone would delete the
// selection and then drop a paste that does not fit.
TEST_F(CalculatorWindow, PasteThatWouldMakeTheLineTooLongIsRefusedWithANotice)
{
    std::vector<wxString> notices;
    TallyvoxCalculatorMainFrame::SetNoticeFunction([&](wxWindow*, const wxString& title, const wxString& text) {
        notices.push_back(title + ": " + text);
    });
    // 249 times "0+" and 12345: 503 characters, of which the first 500 would
    // be a valid line ending in "+12".
    wxString tooLong;
    for (int n = 0; n < 249; ++n)
        tooLong += "0+";
    tooLong += "12345";
    ASSERT_EQ(tooLong.length(), 503u);

    driver->Retype("7+7");
    const ResultFields before = driver->Results();
    PutOnClipboard(tooLong);
    driver->PressInEquation('a', wxMOD_CONTROL);
    driver->PressInEquation('v', wxMOD_CONTROL);
    WaitUntil([&] { return !notices.empty(); });
    Settle(100);
    EXPECT_EQ(driver->EquationText(), "7+7");
    EXPECT_EQ(driver->Results(), before);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].Contains("503 characters")) << notices[0];
    EXPECT_TRUE(notices[0].Contains("500")) << notices[0];

    // Into a line of 495 characters, at its end: 9 more would be 504.
    wxString line = "1";
    for (int n = 0; n < 247; ++n)
        line += "+1";
    ASSERT_EQ(line.length(), 495u);
    driver->Equation()->ChangeValue(line);
    driver->Equation()->SetInsertionPointEnd();
    PutOnClipboard("0000000+9");
    driver->PressInEquation('v', wxMOD_CONTROL);
    WaitUntil([&] { return notices.size() == 2; });
    EXPECT_EQ(driver->EquationText(), line);

    // A paste that fits exactly, and one that fits easily, are the toolkit's own.
    PutOnClipboard("+1000");
    driver->PressInEquation('v', wxMOD_CONTROL);
    WaitUntil([&] { return driver->EquationText().length() == 500u; });
    EXPECT_EQ(driver->Results().intText, "1248");
    driver->Retype("1+");
    driver->Equation()->SetInsertionPointEnd();
    PutOnClipboard("41");
    driver->PressInEquation('v', wxMOD_CONTROL);
    WaitUntil([&] { return driver->EquationText() == "1+41"; });
    EXPECT_EQ(driver->Results().intText, "42");
    EXPECT_EQ(notices.size(), 2u);
    TallyvoxCalculatorMainFrame::SetNoticeFunction(nullptr);
}

TEST_F(CalculatorWindow, ArrowKeysKeepTheFocusInTheLine)
{
    driver->Retype("6*7");
    for (int key : {WXK_DOWN, WXK_UP, WXK_DOWN}) {
        driver->PressInEquation(key);
        EXPECT_EQ(wxWindow::FindFocus(), driver->Equation()) << "key " << key;
    }
    // Return then acts on the line's field, not on Clear.
    driver->PressInEquation(WXK_RETURN);
    EXPECT_EQ(driver->EquationText(), "6*7");
    EXPECT_EQ(driver->Results().intText, "42");
}

TEST_F(CalculatorWindow, UndoAndRedoStepThroughTheLinesStates)
{
    // Each row: what is done, then the line expected after it.
    enum class Do { Retype, Type, Clear, Paste, Undo, Redo, RedoY };
    struct Step {
        Do what;
        const char* text;
        const char* line;
        const char* intText;
    };
    const Step steps[] = {
        {Do::Retype, "12+3", "12+3", "15"}, // typed over the selected "0": one step
        {Do::Undo, nullptr, "0", "0"},
        {Do::Undo, nullptr, "0", "0"},      // nothing more to undo
        {Do::Redo, nullptr, "12+3", "15"},
        {Do::Clear, nullptr, "", "Int"},
        {Do::Undo, nullptr, "12+3", "15"}, // Clear is never a loss
        {Do::Redo, nullptr, "", "Int"},
        {Do::Undo, nullptr, "12+3", "15"},
        {Do::Undo, nullptr, "0", "0"},
        {Do::RedoY, nullptr, "12+3", "15"},
        {Do::Paste, "*2", "12+3*2", "18"},
        {Do::Type, " ", "12+3*2 ", "18"},   // a blank ends the typing group ...
        {Do::Type, "-1", "12+3*2 -1", "17"}, // ... so this is a step of its own
        {Do::Undo, nullptr, "12+3*2 ", "18"},
        {Do::Undo, nullptr, "12+3*2", "18"},
        {Do::Undo, nullptr, "12+3", "15"},
        {Do::Type, "-1", "12+3-1", "14"}, // typing after an undo drops what could be redone
        {Do::Redo, nullptr, "12+3-1", "14"},
    };
    driver->Equation()->SetFocus();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << int(step.what) << " " << (step.text ? step.text : "") << " -> "
                                        << step.line);
        switch (step.what) {
        case Do::Retype:
            driver->Retype(step.text);
            break;
        case Do::Type:
            driver->Equation()->SetInsertionPointEnd();
            driver->Type(step.text);
            break;
        case Do::Clear:
            driver->Click(driver->Control(Frame::ID_CLEAR_BUTTON));
            WaitUntil([&] { return driver->EquationText().empty(); });
            EXPECT_EQ(wxWindow::FindFocus(), driver->Equation()) << "the focus goes back to the line after Clear";
            break;
        case Do::Paste:
            driver->Equation()->SetInsertionPointEnd();
            PutOnClipboard(step.text);
            driver->PressInEquation('v', wxMOD_CONTROL);
            break;
        case Do::Undo:
            driver->PressInEquation('z', wxMOD_CONTROL);
            break;
        case Do::Redo:
            driver->PressInEquation('z', wxMOD_CONTROL | wxMOD_SHIFT);
            break;
        case Do::RedoY:
            driver->PressInEquation('y', wxMOD_CONTROL);
            break;
        }
        WaitUntil([&] { return driver->EquationText() == step.line; }, 2000);
        EXPECT_EQ(driver->EquationText(), step.line);
        EXPECT_EQ(driver->Results().intText, step.intText);
    }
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

namespace {

// The five texts of a float as C shows them: the float widened to double
// for "%f", its IEEE 754 bits, and its truncation to int, where NaN and
// values outside the int range give INT_MIN.
ResultFields CFloatTexts(float value)
{
    int view = INT_MIN;
    if (value > -2147483904.0f && value < 2147483648.0f)
        view = static_cast<int>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string binary = "*Bitwise* binary: 0b";
    for (int bit = 31; bit >= 0; --bit)
        binary += ((bits >> bit) & 1u) ? '1' : '0';
    return {wxString::Format("0x%x", static_cast<unsigned>(view)), wxString::Format("%d", view),
            wxString::Format("%f", static_cast<double>(value)),
            wxString::Format("+%u", static_cast<unsigned>(view)), binary};
}

// What GTK lays out in a field: one line, and whether it had to shorten it.
struct DrawnLayout {
    int lines;
    bool ellipsized;
};

DrawnLayout Drawn(wxWindow* field)
{
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(field->GetHandle()));
    return {pango_layout_get_line_count(layout), pango_layout_is_ellipsized(layout) != FALSE};
}

int TextWidthAt(const wxWindow* field, const wxString& text, double points)
{
    wxFont font = field->GetFont();
    font.SetFractionalPointSize(points);
    int width = 0;
    int height = 0;
    field->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

class WholeTexts : public CalculatorWindow {
protected:
    // Every field shows its text whole on one line: measured in the field's
    // own font, the text ends inside the field; the font is the normal one
    // when the text fits at the normal size, and otherwise just small enough
    // (a tenth of a point larger would not fit) but never below the smallest
    // readable size.
    void ExpectEveryTextWhole()
    {
        for (int id = Frame::ID_HEX_RESULT; id <= Frame::ID_BINARY_RESULT; ++id) {
            wxWindow* field = driver->Control(id);
            const wxString text = wxDynamicCast(field, wxControl)->GetLabelText();
            const int width = field->GetClientSize().x;
            const double points = field->GetFont().GetFractionalPointSize();
            SCOPED_TRACE(testing::Message() << "field " << id << " \"" << text.utf8_string() << "\" " << width
                                            << " px wide, " << points << " pt");
            EXPECT_LT(field->GetTextExtent(text).x, width);
            EXPECT_GE(points, ResultFieldFitter::minimumReadablePoints - 1e-9);
            if (TextWidthAt(field, text, normalPoints) < width) {
                EXPECT_DOUBLE_EQ(points, normalPoints);
            } else {
                EXPECT_LT(points, normalPoints);
                EXPECT_GE(TextWidthAt(field, text, points + 0.1), width - 1);
            }
            const DrawnLayout drawn = Drawn(field);
            EXPECT_EQ(drawn.lines, 1);
            EXPECT_FALSE(drawn.ellipsized);
        }
    }

    void ResizeTo(int width)
    {
        frame->SetSize(wxSize(width, frame->GetSize().y));
        WaitUntil([&] { return frame->GetSize().x == width; }, 1000);
        Settle(50);
        ASSERT_EQ(frame->GetSize().x, width);
    }

    const double normalPoints = 13;
};

// The five texts of a double as C shows them, with its truncation to a
// 64-bit integer, where NaN and values outside the range give INT64_MIN.
ResultFields CDoubleTexts(double value)
{
    long long view = LLONG_MIN;
    if (value > -9223372036854777856.0 && value < 9223372036854775808.0)
        view = static_cast<long long>(value);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string binary = "*Bitwise* binary: 0b";
    for (int bit = 63; bit >= 0; --bit)
        binary += ((bits >> bit) & 1u) ? '1' : '0';
    return {wxString::Format("0x%llx", static_cast<unsigned long long>(view)), wxString::Format("%lld", view),
            wxString::Format("%f", value), wxString::Format("+%llu", static_cast<unsigned long long>(view)), binary};
}

TEST_F(WholeTexts, ShowsTheLongestTextsWholeAtTheMinimumAndTheStartWidth)
{
    // A 500-character line that stops parsing at its 430th character.
    std::string repaired = "1";
    while (repaired.length() < 429)
        repaired += "+1";
    std::string line = repaired + ")";
    while (line.length() < 500)
        line += "+0x3F";
    line.resize(500);
    const std::string remainder = line.substr(repaired.length());

    const int minimumWidth = frame->GetMinSize().x;
    const std::string ones32(32, '1'), ones64(64, '1');
    const struct {
        const char* kind;
        const char* width;
        std::string line;
        ResultFields expected;
        const char* screenshot;
    } cases[] = {
        {"Float", "32-bit", "3e38", CFloatTexts(3e38f), "float-3e38"},
        {"Float", "32-bit", "-3.4e38", CFloatTexts(-3.4e38f), "float-minus-3.4e38"},
        {"Float", "32-bit", "1/0", CFloatTexts(HUGE_VALF), nullptr},
        {"Float", "32-bit", "-1/0", CFloatTexts(-HUGE_VALF), nullptr},
        {"Float", "32-bit", "-2147483648", CFloatTexts(-2147483648.0f), nullptr},
        {"Float", "32-bit", "-1", CFloatTexts(-1.0f), nullptr},
        {"Int", "32-bit", "-1", {"0xffffffff", "-1", "-1.000000", "+4294967295", "0b" + ones32}, "int32-minus-1"},
        {"Int", "32-bit", "-2147483647-1",
         {"0x80000000", "-2147483648", "-2147483648.000000", "+2147483648", "0b1" + std::string(31, '0')}, nullptr},
        {"Int", "16-bit", "-1", {"0xffff", "-1", "-1.000000", "+65535", "0b" + std::string(16, '1')}, nullptr},
        {"Int", "8-bit", "-1", {"0xff", "-1", "-1.000000", "+255", "0b11111111"}, nullptr},
        {"uInt", "32-bit", "-1",
         {"0xffffffff", "-1", "4294967296.000000", "+4294967295", "0b" + ones32}, "uint32-minus-1"},
        {"uInt", "32-bit", "0x80000000",
         {"0x80000000", "-2147483648", "2147483648.000000", "+2147483648", "0b1" + std::string(31, '0')}, nullptr},
        {"uInt", "16-bit", "-1", {"0xffff", "-1", "65535.000000", "+65535", "0b" + std::string(16, '1')}, nullptr},
        {"uInt", "8-bit", "-1", {"0xff", "-1", "255.000000", "+255", "0b11111111"}, nullptr},
        {"Float", "64-bit", "-1", CDoubleTexts(-1.0), "f64-minus-1"},
        {"Float", "64-bit", "-3.4e38", CDoubleTexts(-3.4e38), "f64-minus-3.4e38"},
        {"Float", "64-bit", "-1/0", CDoubleTexts(-HUGE_VAL), nullptr},
        {"Int", "64-bit", "-1",
         {"0xffffffffffffffff", "-1", "-1.000000", "+18446744073709551615", "0b" + ones64},
         "i64-minus-1"},
        {"Int", "64-bit", "0x7FFFFFFFFFFFFFFF+1",
         {"0x8000000000000000", "-9223372036854775808", "-9223372036854775808.000000", "+9223372036854775808",
          "0b1" + std::string(63, '0')}, nullptr},
        {"uInt", "64-bit", "-1",
         {"0xffffffffffffffff", "-1", "18446744073709551616.000000", "+18446744073709551615",
          "0b" + ones64}, "u64-minus-1"},
        {"Int", "32-bit", line, {"", "Equation Error at:", "", "", remainder}, "long-remainder"},
    };
    for (const int width : {minimumWidth, std::max(minimumWidth, 640)}) {
        ResizeTo(width);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << width << " px wide, " << c.kind << " " << c.width << " \""
                                            << c.line.substr(0, 40) << "\"");
            driver->Choose(driver->Kind(), c.kind);
            driver->Choose(driver->Width(), c.width);
            if (c.line.length() > 100) {
                // Most of a long line goes in at once; its last character is typed.
                driver->Equation()->ChangeValue(c.line.substr(0, c.line.length() - 1));
                driver->Equation()->SetInsertionPointEnd();
                driver->Type(c.line.substr(c.line.length() - 1));
            } else {
                driver->Retype(c.line);
            }
            ASSERT_EQ(driver->EquationText(), c.line);
            EXPECT_EQ(driver->Results(), c.expected);
            ExpectEveryTextWhole();
            if (c.screenshot != nullptr)
                SaveScreenshot(frame, wxString::Format("tallyvox-whole-%d-%s.png", width, c.screenshot).ToStdString());
        }
    }
}

TEST_F(WholeTexts, DoubleTooLongForTheSmallestSizeShowsExponentFormAndCopiesWhole)
{
    // A double of 1e300 has 301 digits before its point: no window holds its
    // Float text at a readable size. The field shows the shortest exponent
    // form that reads back as the value (as C's "%.17g" would, less its
    // redundant digits), and copying gives the whole text.
    struct Case {
        const char* line;
        long double value;
        const char* shown;
    };
    const Case cases[] = {
        {"-1e300/3", -1e300L / 3, "-3.3333333333333335e+299"},
        {"-1.7976931348623157e308", -1.79769313486231570814527423731704357e+308L, "-1.7976931348623157e+308"},
    };
    driver->Choose(driver->Kind(), "Float");
    driver->Choose(driver->Width(), "64-bit");
    wxWindow* floatField = driver->Control(Frame::ID_FLOAT_RESULT);
    for (const int width : {frame->GetMinSize().x, std::max(frame->GetMinSize().x, 640)}) {
        ResizeTo(width);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << width << " px wide, \"" << c.line << "\"");
            driver->Retype(c.line);
            ResultFields expected = CDoubleTexts(double(c.value));
            const wxString whole = expected.floatText;
            expected.floatText = c.shown;
            EXPECT_EQ(driver->Results(), expected);
            const DrawnLayout drawn = Drawn(floatField);
            EXPECT_EQ(drawn.lines, 1);
            EXPECT_FALSE(drawn.ellipsized);
            PutOnClipboard("before");
            DoubleClick(floatField);
            EXPECT_EQ(ClipboardText(), whole);
            SaveScreenshot(frame, wxString::Format("tallyvox-whole-%d-exponent-%s.png", width,
                                                   c.value < -1e301L ? "largest" : "third").ToStdString());
        }
    }
    // Back to a number that fits: the Float text in full again.
    driver->Retype("2.5");
    EXPECT_EQ(driver->Results().floatText, "2.500000");
}

TEST_F(WholeTexts, FieldsReturnToTheNormalSizeWhenTheTextFitsAgain)
{
    driver->Choose(driver->Kind(), "Float");
    driver->Retype("-3.4e38");
    wxWindow* floatField = driver->Control(Frame::ID_FLOAT_RESULT);
    EXPECT_LT(floatField->GetFont().GetFractionalPointSize(), normalPoints);
    driver->Retype("2.5");
    EXPECT_DOUBLE_EQ(floatField->GetFont().GetFractionalPointSize(), normalPoints);
    ExpectEveryTextWhole();

    // Widening the window lets a long text grow back to the normal size;
    // narrowing it shrinks the text again.
    driver->Retype("-3.4e38");
    const double atStart = floatField->GetFont().GetFractionalPointSize();
    ResizeTo(2000);
    EXPECT_DOUBLE_EQ(floatField->GetFont().GetFractionalPointSize(), normalPoints);
    ExpectEveryTextWhole();
    ResizeTo(std::max(frame->GetMinSize().x, 640));
    EXPECT_DOUBLE_EQ(floatField->GetFont().GetFractionalPointSize(), atStart);
    ExpectEveryTextWhole();

    // Clear puts the captions back in the normal size.
    driver->Click(driver->Control(Frame::ID_CLEAR_BUTTON));
    WaitUntil([&] { return driver->Results() == captions; });
    EXPECT_DOUBLE_EQ(floatField->GetFont().GetFractionalPointSize(), normalPoints);
}

TEST_F(WholeTexts, RemainderTooLongForTheSmallestSizeShowsItsBeginningAndAnEllipsis)
{
    // Parsing stops at the first character: the remainder is the whole line,
    // which no field can show whole at a readable size.
    std::string line = ")";
    while (line.length() < 300)
        line += "+0x3F";
    driver->Equation()->ChangeValue(line.substr(0, line.length() - 1));
    driver->Equation()->SetInsertionPointEnd();
    driver->Type(line.substr(line.length() - 1));
    wxWindow* binary = driver->Control(Frame::ID_BINARY_RESULT);
    EXPECT_EQ(driver->Results().binary, line) << "the field holds the remainder unchanged";
    EXPECT_DOUBLE_EQ(binary->GetFont().GetFractionalPointSize(), ResultFieldFitter::minimumReadablePoints);
    const DrawnLayout drawn = Drawn(binary);
    EXPECT_EQ(drawn.lines, 1);
    EXPECT_TRUE(drawn.ellipsized);
    SaveScreenshot(frame, "tallyvox-whole-remainder-ellipsis.png");
}

} // namespace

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
            for (int id = Main::ID_COPY_HEX; id <= Main::ID_COPY_BINARY; ++id)
                enabled.push_back(edit->IsEnabled(id));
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

namespace {

// The lines of the history file, as written.
std::vector<std::string> HistoryFileLines()
{
    std::vector<std::string> lines;
    FILE* file = std::fopen(tallyvox::history::HistoryFile::DefaultPath().c_str(), "r");
    if (file == nullptr)
        return lines;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        lines.emplace_back(buffer);
    std::fclose(file);
    return lines;
}

} // namespace

TEST_F(CalculatorWindow, KeptLineComesBackWithItsTypeAfterARestart)
{
    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "8-bit");
    driver->Retype("200+100");
    driver->PressInEquation(WXK_RETURN);
    driver->PressInEquation(WXK_RETURN); // the same line in the same type: not kept twice
    driver->Retype("1+");                // a line that does not evaluate: not kept
    driver->PressInEquation(WXK_RETURN);
    driver->Retype("10/0");
    driver->PressInEquation(WXK_RETURN);
    const std::vector<std::string> lines = HistoryFileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"type\":\"u8\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"line\":\"200+100\""), std::string::npos) << lines[0];

    // A new window, as after closing the program and starting it again.
    ASSERT_TRUE(CloseCalculatorWindow(frame));
    frame = StartCalculatorWindow(true);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);
    ASSERT_EQ(driver->EquationText(), "0");
    ASSERT_EQ(Selected(driver->Kind()), "Int");

    driver->Equation()->SetFocus();
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(driver->EquationText(), "200+100");
    EXPECT_EQ(Selected(driver->Kind()), "uInt");
    EXPECT_EQ(Selected(driver->Width()), "8-bit");
    EXPECT_EQ(driver->Results(), (ResultFields{"0x2c", "44", "44.000000", "+44", "0b00101100"}));
    driver->PressInEquation(WXK_UP); // nothing older: the line stays
    EXPECT_EQ(driver->EquationText(), "200+100");
    // Down past the newest brings back what was being typed, in its type.
    driver->PressInEquation(WXK_DOWN);
    EXPECT_EQ(driver->EquationText(), "0");
    EXPECT_EQ(Selected(driver->Kind()), "Int");
    EXPECT_EQ(Selected(driver->Width()), "32-bit");
    // Escape too.
    driver->PressInEquation(WXK_UP);
    driver->PressInEquation(WXK_ESCAPE);
    EXPECT_EQ(driver->EquationText(), "0");
    // A recalled line is an undo step.
    driver->PressInEquation(WXK_UP);
    driver->PressInEquation('z', wxMOD_CONTROL);
    EXPECT_EQ(driver->EquationText(), "0");
}

TEST_F(CalculatorWindow, LineKeptInTheTerminalComesBackInTheWindow)
{
    // tallyvox-cli's session keeps a line in the same file while the window
    // is open; the window's next Up takes it in, with its type.
    const std::string command = std::string("printf '1000*70\\n' | '") + TALLYVOX_CLI_PATH + "' -i -t u16 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    driver->Equation()->SetFocus();
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(driver->EquationText(), "1000*70");
    EXPECT_EQ(Selected(driver->Kind()), "uInt");
    EXPECT_EQ(Selected(driver->Width()), "16-bit");
    // 70000 in 16 unsigned bits, as C's (unsigned short)70000 prints it.
    EXPECT_EQ(driver->Results().uintText, "+4464");
}

TEST_F(CalculatorWindow, HistoryPanelListsRecallsAndClears)
{
    using Main = TallyvoxCalculatorMainFrame;
    const int startHeight = frame->GetSize().y;
    EXPECT_EQ(frame->FindWindow(Main::ID_HISTORY_LIST), nullptr) << "no history panel at the first start";

    // A copied result keeps its line too.
    driver->Retype("6*7");
    driver->PressInEquation('2', wxMOD_CONTROL);
    driver->Choose(driver->Kind(), "Float");
    driver->Retype("0.5+1");
    driver->PressInEquation(WXK_RETURN);

    driver->PressInEquation('h', wxMOD_CONTROL);
    WaitUntil([&] { return frame->FindWindow(Main::ID_HISTORY_LIST) != nullptr; });
    wxWindow* list = frame->FindWindow(Main::ID_HISTORY_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsShown());
    EXPECT_GT(frame->GetSize().y, startHeight + 60) << "the window grows by the panel";
    auto* rows = wxDynamicCast(list, wxDataViewListCtrl);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 2);
    // Newest at the bottom: line, type, main result (Int, or Float for floats).
    EXPECT_EQ(rows->GetTextValue(0, 0), "6*7");
    EXPECT_EQ(rows->GetTextValue(0, 1), "Int 32-bit");
    EXPECT_EQ(rows->GetTextValue(0, 2), "42");
    EXPECT_EQ(rows->GetTextValue(1, 0), "0.5+1");
    EXPECT_EQ(rows->GetTextValue(1, 1), "Float 32-bit");
    EXPECT_EQ(rows->GetTextValue(1, 2), "1.500000");

    // Enter on a row recalls it, with its type.
    rows->SelectRow(0);
    rows->SetCurrentItem(rows->RowToItem(0));
    gtk_widget_grab_focus(rows->GtkGetTreeView()); // the table in the list, as Tab reaches it
    WaitUntil([&] { return gtk_widget_has_focus(rows->GtkGetTreeView()); });
    Settle(100);
    wxUIActionSimulator().Char(WXK_RETURN);
    WaitUntil([&] { return driver->EquationText() == "6*7"; });
    EXPECT_EQ(driver->EquationText(), "6*7");
    EXPECT_EQ(Selected(driver->Kind()), "Int");
    EXPECT_EQ(driver->Results().intText, "42");

    // Clear History asks first: "no" keeps everything, "yes" empties the list and the file.
    std::vector<wxString> questions;
    bool answer = false;
    Main::SetConfirmFunction([&](const wxString& message, const wxString&) {
        questions.push_back(message);
        return answer;
    });
    frame->GetMenuBar()->GetMenu(0)->SendEvent(Main::ID_CLEAR_HISTORY);
    EXPECT_EQ(rows->GetItemCount(), 2);
    EXPECT_EQ(HistoryFileLines().size(), 2u);
    answer = true;
    frame->GetMenuBar()->GetMenu(0)->SendEvent(Main::ID_CLEAR_HISTORY);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(rows->GetItemCount(), 0);
    EXPECT_TRUE(HistoryFileLines().empty());
    Main::SetConfirmFunction({});

    // Keep History off: kept lines are listed but nothing is written.
    frame->GetMenuBar()->GetMenu(0)->SendEvent(Main::ID_KEEP_HISTORY, 0);
    driver->Retype("2+2");
    driver->PressInEquation(WXK_RETURN);
    EXPECT_EQ(rows->GetItemCount(), 1);
    EXPECT_TRUE(HistoryFileLines().empty());
    frame->GetMenuBar()->GetMenu(0)->SendEvent(Main::ID_KEEP_HISTORY, 1);
    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "64-bit");
    driver->Retype("0x7f+1");
    driver->PressInEquation(WXK_RETURN);
    EXPECT_EQ(HistoryFileLines().size(), 1u);

    // The panel is remembered: a new window starts with it shown, listing
    // what the file holds.
    ASSERT_TRUE(CloseCalculatorWindow(frame));
    frame = StartCalculatorWindow(true);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);
    ASSERT_NE(frame->FindWindow(Main::ID_HISTORY_LIST), nullptr);
    EXPECT_TRUE(frame->FindWindow(Main::ID_HISTORY_LIST)->IsShown());
    rows = wxDynamicCast(frame->FindWindow(Main::ID_HISTORY_LIST), wxDataViewListCtrl);
    ASSERT_EQ(rows->GetItemCount(), 1);
    EXPECT_EQ(rows->GetTextValue(0, 1), "uInt 64-bit");
    EXPECT_EQ(rows->GetTextValue(0, 2), "+128");
    SaveScreenshot(frame, "tallyvox-history-panel-start.png");
    frame->SetSize(wxSize(frame->GetMinSize().x, frame->GetSize().y));
    WaitUntil([&] { return frame->GetSize().x == frame->GetMinSize().x; }, 1000);
    Settle(200);
    SaveScreenshot(frame, "tallyvox-history-panel-minimum.png");
}

namespace {

wxDataViewListCtrl* ShowHistoryList(TallyvoxCalculatorMainFrame* frame, CalculatorDriver& driver)
{
    driver.PressInEquation('h', wxMOD_CONTROL);
    WaitUntil([&] { return frame->FindWindow(TallyvoxCalculatorMainFrame::ID_HISTORY_LIST) != nullptr; });
    Settle(100);
    return wxDynamicCast(frame->FindWindow(TallyvoxCalculatorMainFrame::ID_HISTORY_LIST), wxDataViewListCtrl);
}

// Whether row `row` of the list is scrolled into view.
bool RowInView(wxDataViewListCtrl* rows, int row)
{
    GtkTreePath* start = nullptr;
    GtkTreePath* end = nullptr;
    if (!gtk_tree_view_get_visible_range(GTK_TREE_VIEW(rows->GtkGetTreeView()), &start, &end))
        return false;
    const int first = gtk_tree_path_get_indices(start)[0];
    const int last = gtk_tree_path_get_indices(end)[0];
    gtk_tree_path_free(start);
    gtk_tree_path_free(end);
    return first <= row && row <= last;
}

// Keeps `line` in `type` as another program does: through a history file
// object of its own, on the file the window uses.
void KeepElsewhere(const std::string& line, tallyvox::PrimitiveType type, std::int64_t time)
{
    tallyvox::history::HistoryFile other(tallyvox::history::HistoryFile::DefaultPath());
    tallyvox::EquationSolver solver;
    ASSERT_TRUE(other.Append({line, type, tallyvox::EvaluateEquation(solver, type, line).texts, time}));
}

} // namespace

TEST_F(CalculatorWindow, HistoryListShowsEachValueInItsKindsViewWholeOrEndingInAnEllipsis)
{
    // 444 kept in u8 is 188 (Int -68), read as the unsigned value it is.
    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "8-bit");
    driver->Retype("444");
    driver->PressInEquation(WXK_RETURN);
    driver->Choose(driver->Kind(), "Int");
    driver->Choose(driver->Width(), "8-bit");
    driver->PressInEquation(WXK_RETURN);
    driver->Choose(driver->Kind(), "Float");
    driver->Choose(driver->Width(), "64-bit");
    driver->Retype("1e300");
    driver->PressInEquation(WXK_RETURN);
    wxDataViewListCtrl* rows = ShowHistoryList(frame, *driver);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 3);
    EXPECT_EQ(rows->GetTextValue(0, 1), "uInt 8-bit");
    EXPECT_EQ(rows->GetTextValue(0, 2), "+188");
    EXPECT_EQ(rows->GetTextValue(1, 1), "Int 8-bit");
    EXPECT_EQ(rows->GetTextValue(1, 2), "-68");
    // 1e300 as C's printf("%f") writes the double: 301 digits.
    const wxString exact = wxString::Format("%f", 1e300);
    EXPECT_EQ(rows->GetTextValue(2, 2), exact);

    // Too wide for its column, it ends in an ellipsis, in every column.
    const int textWidth = rows->GetTextExtent(exact).x;
    EXPECT_GT(textWidth, rows->GetColumn(2)->GetWidth());
    for (unsigned column = 0; column < rows->GetColumnCount(); ++column) {
        PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
        g_object_get(rows->GetColumn(column)->GetRenderer()->GetGtkHandle(), "ellipsize", &mode, nullptr);
        EXPECT_EQ(mode, PANGO_ELLIPSIZE_END) << "column " << column;
    }

    // The context menu copies it whole: Copy Float is its fourth item.
    PutOnClipboard("(before)");
    const wxRect cell = rows->GetItemRect(rows->RowToItem(2), rows->GetColumn(2));
    ASSERT_FALSE(cell.IsEmpty());
    wxTimer pressKeys;
    pressKeys.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator simulator;
        for (int key : {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN}) {
            simulator.Char(key);
            wxMilliSleep(50);
        }
    });
    pressKeys.StartOnce(400);
    wxUIActionSimulator simulator;
    simulator.MouseMove(rows->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
    Settle(30);
    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    WaitUntil([] { return ClipboardText() != "(before)"; }, 3000);
    EXPECT_EQ(ClipboardText(), exact);
}

TEST_F(CalculatorWindow, HistoryListFollowsOtherProgramsAndTheRecall)
{
    const std::int64_t now = std::int64_t(std::time(nullptr));
    for (int n = 0; n < 12; ++n)
        KeepElsewhere("1+" + std::to_string(n), tallyvox::PrimitiveType::Int32, now - 100 + n);
    wxDataViewListCtrl* rows = ShowHistoryList(frame, *driver);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 12);
    EXPECT_EQ(rows->GetSelectedRow(), wxNOT_FOUND);
    EXPECT_TRUE(RowInView(rows, 11));

    // Up and Down: the recalled entry is selected and in view.
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(driver->EquationText(), "1+11");
    EXPECT_EQ(rows->GetSelectedRow(), 11);
    for (int n = 0; n < 11; ++n)
        driver->PressInEquation(WXK_UP);
    EXPECT_EQ(driver->EquationText(), "1+0");
    EXPECT_EQ(rows->GetSelectedRow(), 0);
    Settle(100);
    EXPECT_TRUE(RowInView(rows, 0));
    for (int n = 0; n < 11; ++n)
        driver->PressInEquation(WXK_DOWN);
    EXPECT_EQ(rows->GetSelectedRow(), 11);
    Settle(100);
    EXPECT_TRUE(RowInView(rows, 11));
    // Past the newest, back at the draft: nothing is selected.
    driver->PressInEquation(WXK_DOWN);
    EXPECT_EQ(driver->EquationText(), "0");
    EXPECT_EQ(rows->GetSelectedRow(), wxNOT_FOUND);
    // Escape, and an edit of a recalled line, go back to the draft too.
    driver->PressInEquation(WXK_UP);
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(rows->GetSelectedRow(), 10);
    driver->PressInEquation(WXK_ESCAPE);
    EXPECT_EQ(rows->GetSelectedRow(), wxNOT_FOUND);
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(rows->GetSelectedRow(), 11);
    driver->Type("0");
    EXPECT_EQ(driver->EquationText(), "1+110");
    EXPECT_EQ(rows->GetSelectedRow(), wxNOT_FOUND);

    // A line kept in tallyvox-cli's terminal session appears while the
    // list is shown, without a key pressed in the window.
    const std::string command = std::string("printf '1000*70\\n' | '") + TALLYVOX_CLI_PATH + "' -i -t u16 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(WaitUntil([&] { return rows->GetItemCount() == 13; }, 3000));
    ASSERT_EQ(rows->GetItemCount(), 13);
    EXPECT_EQ(rows->GetTextValue(12, 0), "1000*70");
    EXPECT_EQ(rows->GetTextValue(12, 1), "uInt 16-bit");
    EXPECT_EQ(rows->GetTextValue(12, 2), "+4464");
    EXPECT_TRUE(RowInView(rows, 12));

    // While a line is recalled, the recall and the rows stay; what another
    // program kept meanwhile comes in once the line is the draft again.
    driver->Retype("5");
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(rows->GetSelectedRow(), 12);
    KeepElsewhere("2+2", tallyvox::PrimitiveType::Int32, now + 10);
    Settle(1500);
    EXPECT_EQ(rows->GetItemCount(), 13);
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(driver->EquationText(), "1+11");
    EXPECT_EQ(rows->GetSelectedRow(), 11);
    driver->PressInEquation(WXK_ESCAPE);
    EXPECT_EQ(driver->EquationText(), "5");
    EXPECT_TRUE(WaitUntil([&] { return rows->GetItemCount() == 14; }, 3000));
    EXPECT_EQ(rows->GetTextValue(13, 0), "2+2");
    EXPECT_EQ(rows->GetSelectedRow(), wxNOT_FOUND);
    driver->PressInEquation(WXK_UP);
    EXPECT_EQ(driver->EquationText(), "2+2");
    EXPECT_EQ(rows->GetSelectedRow(), 13);
}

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

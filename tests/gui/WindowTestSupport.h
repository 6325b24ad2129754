// What the window's tests share: the window started fresh for each test
// (CalculatorWindow), the texts it starts with, screenshots and the
// clipboard. The tests themselves are in one file per feature.
#ifndef TALLYVOX_TESTS_GUI_WINDOWTESTSUPPORT_H
#define TALLYVOX_TESTS_GUI_WINDOWTESTSUPPORT_H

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
#include <wx/dataobj.h>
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

using Frame = MacCalculatorMainFrame;

inline const ResultFields captions{"Hex", "Int", "Float", "(positive) uInt", "Binary"};

struct ShownMessage {
    wxString message;
    wxString caption;
    long style;
};

inline std::vector<wxString> Items(const wxChoice* choice)
{
    std::vector<wxString> items;
    for (unsigned n = 0; n < choice->GetCount(); ++n)
        items.push_back(choice->GetString(n));
    return items;
}

// The width list with Int or uInt chosen, and with Float.
inline const std::vector<wxString> fullWidths = {"64-bit", "32-bit", "16-bit", "8-bit"};
inline const std::vector<wxString> floatWidths = {"64-bit", "32-bit"};
// How the help and the tool tips of the lists name the widths of each kind.
inline const wxString widthsByKind = "Int and uInt: 64-bit, 32-bit, 16-bit or 8-bit; Float: 64-bit or 32-bit";

inline wxString Selected(const wxChoice* choice)
{
    return choice->GetStringSelection();
}

// Saves what the screen shows of the window, menu bar included, with
// ImageMagick's import reading the X server's screen. The window's rectangle
// is in the toolkit's logical pixels; the screen has as many device pixels
// per logical pixel as the window's scale factor (2 on a screen set to
// double size).
inline void SaveScreenshot(wxWindow* window, const std::string& name)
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

inline wxString ClipboardText()
{
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    if (!clipboard || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || !wxTheClipboard->GetData(data))
        return "(nothing)";
    return data.GetText();
}

inline void PutOnClipboard(const wxString& text)
{
    wxClipboardLocker clipboard;
    ASSERT_FALSE(!clipboard);
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

inline void DoubleClick(wxWindow* field)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(field->GetScreenRect().GetPosition() + field->GetSize() / 2);
    Settle(30);
    simulator.MouseDblClick();
    Settle(100);
}

#endif

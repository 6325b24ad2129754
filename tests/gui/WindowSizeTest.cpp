// The calculator window as a person uses it, the window's size rules, every control and notice whole in every
// panel state, the screen fitted with both panels, and result texts shown whole at every width.
#include "WindowTestSupport.h"

namespace {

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
        // In an integer type 1.5 is refused, and its reason takes the place
        // of the Float and uInt fields.
        ExpectControlsWhole(std::string(type.kind) == "Int" ? 13 : 14);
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

// Names in a line as a person types them into the window: C's functions,
// macros and sizeof, the answers that Enter and a copied result make, and
// the reason a refused line shows in the row of the Float and uInt fields.
#include "WindowTestSupport.h"

namespace {

// What the window shows of the reason: its text while it is shown, else
// nothing; and whether the Float and uInt fields show instead.
struct ReasonShown {
    wxString text;
    bool fieldsShown;
};

ReasonShown ShownReason(CalculatorDriver& driver)
{
    const wxStaticText* reason = wxDynamicCast(driver.Control(Frame::ID_REASON_TEXT), wxStaticText);
    const bool fields = driver.Control(Frame::ID_FLOAT_RESULT)->IsShown()
        && driver.Control(Frame::ID_UINT_RESULT)->IsShown();
    return {reason != nullptr && reason->IsShown() ? reason->GetLabelText() : wxString(), fields};
}

bool Ellipsized(wxWindow* label)
{
    return pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label->GetHandle())));
}

TEST_F(CalculatorWindow, NamesGiveCsValuesInTheChosenType)
{
    // The values as C and IEEE 754 give them: the bits of sqrt(2) in double
    // and of pi in float from Python's own arithmetic.
    const struct {
        const char* kind;
        const char* width;
        const char* line;
        const char* intText;
        const char* binary;
    } cases[] = {
        {"Int", "32-bit", "popcount(-1)", "32", "0b00000000000000000000000000100000"},
        {"Int", "64-bit", "__builtin_popcount(-1)", "32", nullptr},
        {"Int", "32-bit", "sizeof(long)", "8", nullptr},
        {"Int", "32-bit", "sizeof(long double)", "16", nullptr},
        {"Float", "64-bit", "sqrt(2)", "1",
         "*Bitwise* binary: 0b0011111111110110101000001001111001100110011111110011101111001101"},
        {"Float", "32-bit", "M_PI", "3", "*Bitwise* binary: 0b01000000010010010000111111011011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << " " << c.line);
        driver->Choose(driver->Kind(), c.kind);
        driver->Choose(driver->Width(), c.width);
        driver->Retype(c.line);
        const ResultFields shown = driver->Results();
        EXPECT_EQ(shown.intText, c.intText);
        if (c.binary != nullptr) {
            EXPECT_EQ(shown.binary, c.binary);
        }
        const ReasonShown reason = ShownReason(*driver);
        EXPECT_EQ(reason.text, "");
        EXPECT_TRUE(reason.fieldsShown);
    }
}

TEST_F(CalculatorWindow, EnterAndACopiedResultMakeTheAnswerThatAnsNames)
{
    // 6*7, Enter, then ans+1.
    driver->Retype("6*7");
    driver->PressInEquation(WXK_RETURN);
    driver->Retype("ans+1");
    EXPECT_EQ(driver->Results().intText, "43");
    // ans*2, Enter, Enter doubles twice: each Enter makes an answer, though
    // the history keeps the line once.
    driver->Retype("ans*2");
    EXPECT_EQ(driver->Results().intText, "84");
    driver->PressInEquation(WXK_RETURN);
    WaitUntil([&] { return driver->Results().intText == "168"; });
    EXPECT_EQ(driver->Results().intText, "168");
    driver->PressInEquation(WXK_RETURN);
    WaitUntil([&] { return driver->Results().intText == "336"; });
    EXPECT_EQ(driver->Results().intText, "336");
    driver->Retype("ans2");
    EXPECT_EQ(driver->Results().intText, "84");
    // A copied result makes an answer as Enter does.
    driver->Retype("1000+1");
    driver->PressInEquation('2', wxMOD_CONTROL); // copies the Int result
    WaitUntil([&] { return ClipboardText() == "1001"; });
    ASSERT_EQ(ClipboardText(), "1001");
    driver->Retype("ans-1");
    EXPECT_EQ(driver->Results().intText, "1000");
    // The answer is the window's own, and a refused line makes none.
    driver->Retype("1+");
    driver->PressInEquation(WXK_RETURN);
    driver->Retype("ans");
    EXPECT_EQ(driver->Results().intText, "1001");
}

TEST_F(CalculatorWindow, ARefusedLineShowsItsReasonWithoutMovingAnything)
{
    const wxSize size = frame->GetSize();
    const auto positions = [&] {
        std::vector<wxRect> rects;
        for (int id : {Frame::ID_EQUATION_TEXT, Frame::ID_HEX_RESULT, Frame::ID_INT_RESULT, Frame::ID_BINARY_RESULT,
                       Frame::ID_WIDTH_CHOICE, Frame::ID_CLEAR_BUTTON})
            rects.push_back(driver->Control(id)->GetRect());
        return rects;
    };
    const std::vector<wxRect> before = positions();
    const wxRect middle = driver->Control(Frame::ID_FLOAT_RESULT)->GetRect().Union(
        driver->Control(Frame::ID_UINT_RESULT)->GetRect());
    // Keystroke by keystroke: a refusal with its reason, one without, a
    // value, a reason of two lines.
    const struct {
        const char* line;
        const char* reason; // empty: none shows
        const char* remainder;
    } steps[] = {
        {"sqrt(2)", "sqrt is a float function: it has no value in the integer type i32", "sqrt(2)"},
        {"1+", "", "+"},
        {"sqr(2)", "unknown name 'sqr'; did you mean sqrt?", "sqr(2)"},
        {"sqrt(2, 3)", "sqrt is a float function: it has no value in the integer type i32", "sqrt(2, 3)"},
        {"6*7", "", nullptr},
        {"sizeof(x)", "sizeof needs a C type name: sizeof(int), sizeof(long double), sizeof(uint32_t), sizeof(char*)",
         "sizeof(x)"},
        {"1.5", "1.5 is a float literal: it has no value in the integer type i32", ".5"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        driver->Retype(step.line);
        const ResultFields shown = driver->Results();
        if (step.remainder != nullptr) {
            // The error texts stay as they are.
            EXPECT_EQ(shown, (ResultFields{"", "Equation Error at:", "", "", step.remainder}));
        }
        const ReasonShown reason = ShownReason(*driver);
        EXPECT_EQ(reason.text, step.reason);
        EXPECT_EQ(reason.fieldsShown, *step.reason == '\0');
        Settle(50);
        EXPECT_EQ(frame->GetSize(), size);
        EXPECT_EQ(positions(), before);
        if (*step.reason != '\0') {
            wxWindow* label = driver->Control(Frame::ID_REASON_TEXT);
            // In the row of the two fields (with the border above them),
            // across the window, and whole.
            EXPECT_EQ(label->GetRect().GetBottom(), middle.GetBottom());
            EXPECT_EQ(label->GetRect().y, middle.y - 6);
            EXPECT_EQ(label->GetRect().x, middle.x);
            EXPECT_EQ(label->GetRect().GetRight(), middle.GetRight());
            EXPECT_FALSE(Ellipsized(label));
            EXPECT_EQ(label->GetToolTipText(), step.reason);
        }
    }
    ExpectControlsWhole(11); // Float and uInt give way to the reason
    SaveScreenshot(frame, "tallyvox-reason.png");
}

TEST_F(CalculatorWindow, ReasonsShowWholeAtTheMinimumWidthAndALongNameEndsInAnEllipsis)
{
    frame->SetSize(wxSize(100, frame->GetSize().y));
    WaitUntil([&] { return frame->GetSize().x == frame->GetMinSize().x; }, 2000);
    Settle(100);
    ASSERT_EQ(frame->GetSize().x, frame->GetMinSize().x);
    wxWindow* label = driver->Control(Frame::ID_REASON_TEXT);
    // The longest reasons of the table's names: a wrong count of the
    // longest spelling, a type name, a float function of an integer type,
    // and an unknown name near the three longest builtins.
    const char* lines[] = {
        "__builtin_popcountll(1, 2)",
        "sizeof(x)",
        "ans9",
        "__builtin_popcnt(1)",
        "nextafterf(1, 2)",
        "DBL_TRUE_MIN",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        driver->Retype(line);
        ASSERT_TRUE(label->IsShown());
        Settle(50);
        EXPECT_FALSE(Ellipsized(label)) << label->GetToolTipText().utf8_string();
    }
    ExpectControlsWhole(11);
    SaveScreenshot(frame, "tallyvox-reason-minimum-width.png");
    // A name of 200 letters: two lines, the second ends in an ellipsis; the
    // tool tip and a screen reader have the whole text.
    const wxString name(wxT('q'), 200);
    driver->Retype(name);
    ASSERT_TRUE(label->IsShown());
    Settle(50);
    EXPECT_TRUE(Ellipsized(label));
    EXPECT_TRUE(label->GetToolTipText().Contains(name));
    EXPECT_EQ(wxString::FromUTF8(atk_object_get_name(gtk_widget_get_accessible(label->GetHandle()))), "Reason");
    EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(label->GetHandle()))), 2);
    EXPECT_LE(label->GetBestSize().x, label->GetSize().x);
}

} // namespace

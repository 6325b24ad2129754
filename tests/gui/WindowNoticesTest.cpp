// The calculator window as a person uses it, the longest line (typed, pasted, counted in characters) and the
// notices that say why something was refused.
#include "WindowTestSupport.h"

namespace {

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

} // namespace

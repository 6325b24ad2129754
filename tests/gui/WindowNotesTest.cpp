// The notes of a line as a person meets them in the window: one line in the
// strip at the bottom, a wavy error underline under what each is about in
// the equation field, nothing moving while a line gains and loses notes, and
// View > C Notes, on at the first start and remembered.
#include "WindowTestSupport.h"

namespace {

using Calculator = TallyvoxCalculatorMainFrame;

// The ranges (in bytes of the field's text) that the equation field
// underlines with the error underline, as Pango draws them.
std::vector<std::pair<unsigned, unsigned>> MarkedRanges(wxTextCtrl* equation)
{
    std::vector<std::pair<unsigned, unsigned>> ranges;
    PangoAttrList* const marks = gtk_entry_get_attributes(GTK_ENTRY(equation->GetHandle()));
    if (marks == nullptr)
        return ranges;
    GSList* const all = pango_attr_list_get_attributes(marks);
    for (GSList* item = all; item != nullptr; item = item->next) {
        const auto* attribute = static_cast<PangoAttribute*>(item->data);
        if (attribute->klass->type == PANGO_ATTR_UNDERLINE
            && reinterpret_cast<const PangoAttrInt*>(attribute)->value == PANGO_UNDERLINE_ERROR)
            ranges.emplace_back(attribute->start_index, attribute->end_index);
    }
    g_slist_free_full(all, reinterpret_cast<GDestroyNotify>(pango_attribute_destroy));
    return ranges;
}

tallyvox::Notes EngineNotes(tallyvox::PrimitiveType type, const std::string& line)
{
    tallyvox::EquationSolver solver;
    return tallyvox::EvaluateEquation(solver, type, line).notes;
}

// What the engine notes on `line` in `type`, as the window joins it; empty
// for none.
wxString NotesOf(tallyvox::PrimitiveType type, const std::string& line)
{
    const tallyvox::Notes notes = EngineNotes(type, line);
    if (notes.empty())
        return wxString();
    wxString text = wxString::FromUTF8(tallyvox::texts::noteLabel);
    for (std::size_t n = 0; n < notes.size(); ++n)
        text << (n > 0 ? "; " : "") << wxString::FromUTF8(notes[n].text);
    return text;
}

// Each test starts with the notes on, as at the first start, and leaves
// them on.
class NotesWindow : public CalculatorWindow {
protected:
    void SetUp() override
    {
        settings::Set(settings::notesShown, true);
        CalculatorWindow::SetUp();
    }

    void TearDown() override
    {
        CalculatorWindow::TearDown();
        settings::Set(settings::notesShown, true);
    }

    // The notes' line while it shows, else null.
    wxStaticText* NotesLine() const
    {
        auto* line = wxDynamicCast(driver->Control(Frame::ID_NOTES_TEXT), wxStaticText);
        return line != nullptr && line->IsShown() ? line : nullptr;
    }
    wxString ShownNotes() const { return NotesLine() != nullptr ? NotesLine()->GetLabelText() : wxString(); }

    // View > C Notes with the keyboard: Alt+V, then its mnemonic.
    void ToggleNotes()
    {
        const bool before = frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_NOTES);
        driver->PressInEquation('v', wxMOD_ALT);
        Settle(300);
        wxUIActionSimulator().Char('n');
        ASSERT_TRUE(WaitUntil([&] { return frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_NOTES) != before; },
                              3000));
        Settle(200);
    }

    std::vector<wxRect> Positions() const
    {
        std::vector<wxRect> rects;
        for (int id : {Frame::ID_EQUATION_TEXT, Frame::ID_HEX_RESULT, Frame::ID_INT_RESULT, Frame::ID_FLOAT_RESULT,
                       Frame::ID_UINT_RESULT, Frame::ID_BINARY_RESULT, Frame::ID_WIDTH_CHOICE, Frame::ID_KIND_CHOICE,
                       Frame::ID_CLEAR_BUTTON})
            rects.push_back(driver->Control(id)->GetRect());
        return rects;
    }

    std::string SettingsText() const
    {
        std::ifstream saved(std::string(std::getenv("XDG_CONFIG_HOME")) + "/tallyvox/tallyvox.conf");
        return std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    }
};

TEST_F(NotesWindow, AnOverflowIsNotedAndItsOperatorMarked)
{
    // Int 32-bit, as at the start. The signed overflow at `+`, also after a
    // comment with a letter of two bytes (the mark is in bytes, the note's
    // place in characters); lines without notes show none and mark nothing.
    const std::string comment = "/* \xc3\xa9 */";
    const struct {
        std::string line;
        unsigned markedByte; // where `+` starts in the line's UTF-8; 0: no note
    } steps[] = {
        {"2147483647+1", 10},
        {"6*7", 0},
        {comment + "2147483647+1", unsigned(comment.size()) + 10},
        {"0", 0},
        {"2147483646+1", 0},
        {"1+", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        const wxString line = wxString::FromUTF8(step.line);
        if (line.IsAscii()) {
            driver->Retype(line);
        } else {
            // What the keyboard does not type, a person pastes.
            PutOnClipboard(line);
            driver->PressInEquation('a', wxMOD_CONTROL);
            driver->PressInEquation('v', wxMOD_CONTROL);
            WaitUntil([&] { return driver->EquationText() == line; }, 2000);
        }
        ASSERT_EQ(driver->EquationText(), line);
        Settle(50);
        if (step.markedByte == 0) {
            EXPECT_EQ(NotesLine(), nullptr) << ShownNotes().utf8_string();
            EXPECT_TRUE(MarkedRanges(driver->Equation()).empty());
            continue;
        }
        const wxString expected = NotesOf(tallyvox::PrimitiveType::Int32, step.line);
        ASSERT_TRUE(expected.Contains("undefined in C")) << expected.utf8_string();
        ASSERT_NE(NotesLine(), nullptr);
        EXPECT_EQ(ShownNotes(), expected);
        EXPECT_EQ(NotesLine()->GetToolTipText(), expected);
        // A screen reader finds the line by its name and reads the whole
        // text; the equation field is described by it.
        AtkObject* const accessible = gtk_widget_get_accessible(NotesLine()->GetHandle());
        EXPECT_STREQ(atk_object_get_name(accessible), "Notes");
        EXPECT_EQ(wxString::FromUTF8(atk_object_get_description(accessible)), expected);
        EXPECT_EQ(wxString::FromUTF8(atk_object_get_description(gtk_widget_get_accessible(
                      driver->Equation()->GetHandle()))),
                  expected);
        EXPECT_EQ(MarkedRanges(driver->Equation()),
                  (std::vector<std::pair<unsigned, unsigned>>{{step.markedByte, step.markedByte + 1}}));
        // The line is where the notices show: across the window, under the
        // Clear button.
        const wxRect place = NotesLine()->GetRect();
        EXPECT_GT(place.y, driver->Control(Frame::ID_CLEAR_BUTTON)->GetRect().GetBottom());
        EXPECT_LE(place.GetBottom(), frame->GetClientSize().y - 1);
        EXPECT_EQ(place.x, 6);
        EXPECT_EQ(place.GetRight(), frame->GetClientSize().x - 7);
    }
    // The marks leave the caret, the selection and typing alone.
    driver->Retype("2147483647+1");
    driver->PressInEquation(WXK_HOME);
    driver->PressInEquation(WXK_RIGHT, wxMOD_SHIFT);
    long from = -1;
    long to = -1;
    driver->Equation()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
    driver->Type("1");
    EXPECT_EQ(driver->EquationText(), "1147483647+1");
    EXPECT_EQ(NotesLine(), nullptr);
    EXPECT_TRUE(MarkedRanges(driver->Equation()).empty());
    // The equation field's own description is back.
    EXPECT_EQ(wxString::FromUTF8(atk_object_get_description(gtk_widget_get_accessible(
                  driver->Equation()->GetHandle()))),
              driver->Equation()->GetToolTipText());
    ExpectControlsWhole();
}

TEST_F(NotesWindow, EveryKindOfNoteShowsInItsType)
{
    // A line of each kind in the type it is about, chosen in the lists as a
    // person does; the notes' line says what C says of it (the words are
    // C's facts, not the engine's output), and a line C computes as shown
    // says nothing.
    const struct {
        const char* kind;
        const char* width;
        const char* line;
        std::vector<const char*> says; // empty: no note
    } rows[] = {
        {"Int", "32-bit", "2147483647+1", {"undefined in C: signed overflow at `+`"}},
        {"Int", "8-bit", "100+100", {"wrapped at `+`", "implementation-defined in C"}},
        {"uInt", "16-bit", "65535*65535", {"undefined in C", "`*` overflows int"}},
        {"Int", "32-bit", "1 << 31", {"undefined in C", "does not fit int"}},
        {"Int", "32-bit", "1 << 32", {"undefined in C", "shift count 32", "taken modulo 32"}},
        {"Int", "32-bit", "-2147483648 / -1", {"undefined in C: overflow at `/`"}},
        {"uInt", "8-bit", "200+100", {"wrapped at `+`"}},
        {"uInt", "8-bit", "300", {"300 does not fit u8, taken as 44"}},
        {"Int", "32-bit", "0 && 2147483647+1", {}},
        {"Float", "64-bit", "1e308*10", {"overflow at `*`"}},
        {"Float", "64-bit", "0.0/0.0", {"invalid at `/`: 0/0"}},
        {"Float", "64-bit", "1/0.0", {"divide-by-zero at `/`"}},
        {"Float", "64-bit", "1e-300*1e-10", {"underflow at `*`"}},
        {"Float", "64-bit", "1e-310*1", {}},
        {"Float", "32-bit", "16777217", {}},
        {"Int", "32-bit", "0755", {"decimal here; C reads octal 493"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.width + " " + row.line);
        driver->Choose(driver->Kind(), row.kind);
        driver->Choose(driver->Width(), row.width);
        driver->Retype(row.line);
        Settle(50);
        tallyvox::PrimitiveType type = tallyvox::defaultPrimitiveType;
        for (const tallyvox::PrimitiveTypeInfo& info : tallyvox::primitiveTypes)
            if (info.kind == row.kind && info.width == row.width)
                type = info.type;
        if (row.says.empty()) {
            EXPECT_EQ(NotesLine(), nullptr) << ShownNotes().utf8_string();
            continue;
        }
        ASSERT_NE(NotesLine(), nullptr);
        const wxString shown = ShownNotes();
        for (const char* words : row.says)
            EXPECT_TRUE(shown.Contains(wxString::FromUTF8(words))) << shown.utf8_string() << " / " << words;
        EXPECT_EQ(shown, NotesOf(type, row.line));
    }
}

TEST_F(NotesWindow, TypingALineThatGainsAndLosesNotesMovesNothing)
{
    const wxSize size = frame->GetSize();
    const std::vector<wxRect> before = Positions();
    driver->EraseLine();
    // Key by key: the note comes with the last digit and goes with it, and
    // comes again; a refused line in between has none.
    const wxString line = "2147483647+1";
    bool noted = false;
    for (const wxString& keys : {line, wxString("\b"), wxString("\b"), wxString("+1"), wxString("0")}) {
        for (wxUniChar key : keys) {
            if (key == '\b')
                driver->Backspace();
            else
                driver->Type(wxString(key));
            Settle(30);
            SCOPED_TRACE(driver->EquationText().utf8_string());
            noted = noted || NotesLine() != nullptr;
            EXPECT_EQ(frame->GetSize(), size);
            EXPECT_EQ(Positions(), before);
        }
    }
    EXPECT_TRUE(noted);
    EXPECT_EQ(driver->EquationText(), "2147483647+10");
    ASSERT_NE(NotesLine(), nullptr);
    // One line, in the strip's height.
    EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(NotesLine()->GetHandle()))), 1);
    int width = 0;
    int lineHeight = 0;
    NotesLine()->GetTextExtent("Ag", &width, &lineHeight);
    EXPECT_LE(lineHeight, NotesLine()->GetSize().y);
    ExpectControlsWhole(13);
}

TEST_F(NotesWindow, ALongNoteEndsInAnEllipsisAtTheMinimumWidthAndANoticeTakesItsPlace)
{
    frame->SetSize(wxSize(100, frame->GetSize().y));
    WaitUntil([&] { return frame->GetSize().x == frame->GetMinSize().x; }, 2000);
    Settle(100);
    ASSERT_EQ(frame->GetSize().x, frame->GetMinSize().x);
    const wxSize size = frame->GetSize();
    // u16: the product overflows int, and 0755 is octal in C.
    driver->Choose(driver->Kind(), "uInt");
    driver->Choose(driver->Width(), "16-bit");
    const std::string line = "65535*65535+0755";
    driver->Retype(line);
    Settle(100);
    const wxString expected = NotesOf(tallyvox::PrimitiveType::UInt16, line);
    ASSERT_TRUE(expected.Contains("; ")) << expected.utf8_string();
    ASSERT_NE(NotesLine(), nullptr);
    EXPECT_EQ(NotesLine()->GetToolTipText(), expected);
    EXPECT_TRUE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(NotesLine()->GetHandle()))));
    EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(NotesLine()->GetHandle()))), 1);
    EXPECT_EQ(frame->GetSize(), size);
    EXPECT_EQ(MarkedRanges(driver->Equation()).size(),
              EngineNotes(tallyvox::PrimitiveType::UInt16, line).size());
    ExpectControlsWhole(13);
    SaveScreenshot(frame, "notes-minimum-width.png");
    // A notice takes the strip while it shows; the notes stay in the tool
    // tip and the field's marks.
    PutOnClipboard(wxString('1', 600));
    driver->PressInEquation('v', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return NotesLine() == nullptr; }, 2000));
    EXPECT_EQ(driver->EquationText(), line);
    EXPECT_FALSE(MarkedRanges(driver->Equation()).empty());
}

TEST_F(NotesWindow, ViewCNotesHidesThemAndIsRememberedAcrossARestart)
{
    // On at the first start.
    const wxMenuItem* item = frame->GetMenuBar()->FindItem(Calculator::ID_VIEW_NOTES);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "C Notes");
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_TRUE(item->IsChecked());
    driver->Retype("2147483647+1");
    ASSERT_NE(NotesLine(), nullptr);
    ToggleNotes();
    EXPECT_EQ(NotesLine(), nullptr);
    EXPECT_TRUE(MarkedRanges(driver->Equation()).empty());
    EXPECT_NE(SettingsText().find("Notes=0"), std::string::npos) << SettingsText();
    driver->Retype("2147483647+1");
    EXPECT_EQ(NotesLine(), nullptr);
    EXPECT_TRUE(MarkedRanges(driver->Equation()).empty());
    ASSERT_TRUE(CloseCalculatorWindow(frame));

    frame = StartCalculatorWindow(true);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_NOTES));
    driver->Retype("2147483647+1");
    EXPECT_EQ(NotesLine(), nullptr);
    EXPECT_TRUE(MarkedRanges(driver->Equation()).empty());
    // On again: the line shown gets its notes at once.
    ToggleNotes();
    ASSERT_NE(NotesLine(), nullptr);
    EXPECT_EQ(ShownNotes(), NotesOf(tallyvox::PrimitiveType::Int32, "2147483647+1"));
    EXPECT_EQ(MarkedRanges(driver->Equation()).size(), 1u);
    ASSERT_TRUE(CloseCalculatorWindow(frame));

    frame = StartCalculatorWindow(true);
    ASSERT_NE(frame, nullptr);
    driver = std::make_unique<CalculatorDriver>(frame);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(Calculator::ID_VIEW_NOTES));
}

} // namespace

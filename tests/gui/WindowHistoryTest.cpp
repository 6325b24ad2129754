// The calculator window as a person uses it, the history: lines kept and recalled with their type, across
// restarts and programs, and the history list.
#include "WindowTestSupport.h"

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

// Picks the `item`-th item (1: Copy Line) of the context menu of row `row`
// with the keyboard, after a right click on the row; what the clipboard then
// holds ("(unchanged)" when nothing was copied).
wxString CopyFromHistoryMenu(wxDataViewListCtrl* rows, int row, int item)
{
    PutOnClipboard("(unchanged)");
    const wxRect cell = rows->GetItemRect(rows->RowToItem(row), rows->GetColumn(0));
    EXPECT_FALSE(cell.IsEmpty());
    wxTimer pressKeys;
    pressKeys.Bind(wxEVT_TIMER, [item](wxTimerEvent&) {
        wxUIActionSimulator simulator;
        for (int n = 0; n < item; ++n) {
            simulator.Char(WXK_DOWN);
            wxMilliSleep(30);
        }
        simulator.Char(WXK_RETURN);
    });
    pressKeys.StartOnce(400);
    wxUIActionSimulator simulator;
    simulator.MouseMove(rows->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
    Settle(30);
    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    WaitUntil([] { return ClipboardText() != "(unchanged)"; }, 3000);
    return ClipboardText();
}

TEST_F(CalculatorWindow, HistoryListMenuCopiesEveryViewOfAnEntryPlainInItsType)
{
    // The views kept in the entry and those derived from its value, in the
    // entry's type, whatever the window's type; plain while digits are
    // grouped. The items follow the view table (Copy Line first); one that
    // does not apply to the type is disabled, and the keys pass over it.
    const std::int64_t now = std::int64_t(std::time(nullptr));
    KeepElsewhere("0xDEADBEEF", tallyvox::PrimitiveType::UInt32, now - 2);
    KeepElsewhere("0.1", tallyvox::PrimitiveType::Float32, now - 1);
    wxCommandEvent group(wxEVT_MENU, TallyvoxCalculatorMainFrame::ID_GROUP_DIGITS);
    frame->ProcessWindowEvent(group);
    wxDataViewListCtrl* rows = ShowHistoryList(frame, *driver);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->GetItemCount(), 2);
    struct Copied {
        const char* key; // the view's JSON key
        const char* text[2]; // of the u32 entry and of the f32 one; null where it does not apply
    };
    const Copied expected[] = {
        {"hex", {"0xdeadbeef", "0x0"}},
        {"int", {"-559038737", "0"}},
        {"float", {"3735928576.000000", "0.100000"}},
        {"uint", {"+3735928559", "+0"}},
        {"binary", {"0b11011110101011011011111011101111", "*Bitwise* binary: 0b00111101110011001100110011001101"}},
        {"oct", {"033653337357", "0"}},
        {"char", {"no character", "no character"}},
        {"bytes", {"ef be ad de", "cd cc cc 3d"}},
        {"swapped", {"0xefbeadde", "0xcdcccc3d"}},
        {"shortest", {nullptr, "0.1"}},
    };
    ASSERT_EQ(std::size(expected), tallyvox::views.size());
    for (int row = 0; row < 2; ++row) {
        int item = 1;
        for (const tallyvox::ViewInfo& view : tallyvox::views) {
            ASSERT_STREQ(expected[view.index].key, view.jsonKey);
            const char* text = expected[view.index].text[row];
            if (text == nullptr)
                continue;
            ++item;
            SCOPED_TRACE(testing::Message() << "row " << row << ", " << view.jsonKey);
            EXPECT_EQ(CopyFromHistoryMenu(rows, row, item), text);
        }
    }
    // Past the u32 entry's last item (Shortest, disabled): Delete.
    CopyFromHistoryMenu(rows, 0, 11);
    EXPECT_TRUE(WaitUntil([&] { return rows->GetItemCount() == 1; }, 2000));
    EXPECT_EQ(rows->GetTextValue(0, 0), "0.1");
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

} // namespace

// The calculator window as a person uses it, Undo and Redo of the line.
#include "WindowTestSupport.h"

namespace {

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

} // namespace

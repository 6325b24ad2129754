#include "TallyvoxApp.h"

#include "Settings.h"
#include "TallyvoxCalculatorMainFrame.h"

#include <cstdlib>

TallyvoxApp::TallyvoxApp()
{
    // The window draws nothing with OpenGL. Unless told otherwise, GDK on X11
    // loads the OpenGL library and driver at start-up to choose its visuals
    // whenever it is the first GTK program on the display, which costs start-up
    // time and, with a software renderer, more memory than the rest of the
    // program. The application object exists before the toolkit starts, so
    // this is in time; a value the user set is kept.
    setenv("GDK_GL", "disable", 0);
}

TallyvoxApp::~TallyvoxApp() = default;

bool TallyvoxApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    settings::Install();

    TallyvoxCalculatorMainFrame* frame = new TallyvoxCalculatorMainFrame(
        nullptr, wxID_ANY, wxT("Tallyvox"), wxPoint(50, 50), wxSize(MacCalculatorMainFrame::startWidth, MacCalculatorMainFrame::preferredHeight),
        wxDEFAULT_FRAME_STYLE);
    const commandline::Options& start = StartOptions();
    if (start.type || start.expression)
        frame->StartWith(start.type.value_or(tallyvox::defaultPrimitiveType), start.expression);
    frame->Show(true);
    return true;
}

commandline::Options& TallyvoxApp::StartOptions()
{
    static commandline::Options options;
    return options;
}

void TallyvoxApp::SetStartOptions(const commandline::Options& options)
{
    StartOptions() = options;
}

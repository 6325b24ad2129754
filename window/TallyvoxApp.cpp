#include "TallyvoxApp.h"

#include "IconTheme.h"
#include "SessionBus.h"
#include "Settings.h"
#include "TallyvoxCalculatorMainFrame.h"

#include <cstdlib>

#ifdef __WXGTK__
#include <pango/pangocairo.h>
#endif

TallyvoxApp::TallyvoxApp()
{
    // Where there is no session bus and none can be started (a virtual
    // display run by a script, an X session without D-Bus), the toolkit's
    // accessibility bridge would still have the D-Bus library fork this
    // process and look for dbus-launch along the PATH, and the start would
    // wait for it: several milliseconds, more than any other single step
    // before the window is drawn. An accessibility bus that the display
    // announces is still found; anywhere a session bus can be reached,
    // nothing changes. Done first, before any thread is started.
    sessionbus::SkipWhereUnreachable();
    // The window draws nothing with OpenGL. Unless told otherwise, GDK on X11
    // loads the OpenGL library and driver at start-up to choose its visuals
    // whenever it is the first GTK program on the display, which costs start-up
    // time and, with a software renderer, more memory than the rest of the
    // program. The application object exists before the toolkit starts, so
    // this is in time; a value the user set is kept.
    setenv("GDK_GL", "disable", 0);
#ifdef __WXGTK__
    // Pango reads the font configuration in a thread of its own, started
    // when its font map is first asked for; the toolkit asks for it only
    // when the first control measures its text, and then waits for that
    // thread. Asked for here, the configuration is read while the toolkit
    // starts and loads its theme.
    pango_cairo_font_map_get_default();
#endif
}

TallyvoxApp::~TallyvoxApp() = default;

bool TallyvoxApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    settings::Install();
    icontheme::BackgroundRead iconTheme;

    TallyvoxCalculatorMainFrame* frame = new TallyvoxCalculatorMainFrame(
        nullptr, wxID_ANY, wxT("Tallyvox"), wxPoint(50, 50), wxSize(MacCalculatorMainFrame::startWidth, MacCalculatorMainFrame::preferredHeight),
        wxDEFAULT_FRAME_STYLE);
    // The start width is the client area's, with or without a window
    // manager's decoration around it (known beforehand once a window of the
    // program has been decorated).
    frame->SetClientSize(wxSize(MacCalculatorMainFrame::startWidth, frame->GetClientSize().y));
    const commandline::Options& start = StartOptions();
    if (start.type || start.expression)
        frame->StartWith(start.type.value_or(tallyvox::defaultPrimitiveType), start.expression);
    iconTheme.Wait();
    frame->Show(true);
    return true;
}

wxLayoutDirection TallyvoxApp::GetLayoutDirection() const
{
    // The window reads left to right in every language, as its equations,
    // digits and bits do. The program chooses no locale of its own, so the
    // library's default gave the same answer, but found it by building its
    // table of all languages when the window was created: a few
    // milliseconds of every start.
    return wxLayout_LeftToRight;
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

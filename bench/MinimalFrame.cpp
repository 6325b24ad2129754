// The toolkit's floor for start-up time and memory: a wxWidgets program that
// shows one frame of the calculator window's size, built with the same
// compiler, flags and libraries as the calculator. Built twice: empty
// (minimal_frame), and with one line of text (minimal_text_frame), the floor
// of any window that draws text, which has to wait for the font set-up.
#include <wx/app.h>
#include <wx/frame.h>
#ifdef MINIMAL_FRAME_TEXT
#include <wx/stattext.h>
#endif

class MinimalFrameApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!wxApp::OnInit())
            return false;
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Minimal frame"), wxPoint(50, 50), wxSize(640, 190));
#ifdef MINIMAL_FRAME_TEXT
        new wxStaticText(frame, wxID_ANY, wxT("0"));
#endif
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(MinimalFrameApp);

// The toolkit's floor for start-up time and memory: wxWidgets programs that
// show one frame of the calculator window's size, built with the same
// compiler, flags and libraries as the calculator. Built three times:
// - minimal_frame: the frame alone;
// - minimal_text_frame (MINIMAL_FRAME_TEXT): with one line of text, the floor
//   of any window that draws text, which has to wait for the font set-up;
// - controls_frame (MINIMAL_FRAME_CONTROLS): with the calculator window's
//   menu bar and controls (one text field, six static texts, two lines, two
//   lists, one button, in the same font) in a box sizer, and no calculator
//   code: what the toolkit costs for the controls the window is made of.
#include <wx/app.h>
#include <wx/frame.h>
#if defined(MINIMAL_FRAME_TEXT) || defined(MINIMAL_FRAME_CONTROLS)
#include <wx/stattext.h>
#endif
#ifdef MINIMAL_FRAME_CONTROLS
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>
#endif

namespace {

#ifdef MINIMAL_FRAME_CONTROLS
void AddControls(wxFrame* frame)
{
    wxMenuBar* menuBar = new wxMenuBar();
    wxMenu* menu = new wxMenu();
    menu->Append(wxID_ABOUT, wxT("About"));
    menu->Append(wxID_HELP_CONTENTS, wxT("Help\tCTRL+?"));
    menuBar->Append(menu, wxT("&Help"));
    frame->SetMenuBar(menuBar);

    const wxFont font(13, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Monaco"));
    frame->SetFont(font);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(frame, wxID_ANY, wxT("0")), 0, wxEXPAND | wxALL, 6);
    const wxChar* const texts[] = {wxT("Hex:"), wxT("Int:"), wxT("Float:"), wxT("uInt:"), wxT("Binary:")};
    for (const wxChar* text : texts)
        sizer->Add(new wxStaticText(frame, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT | wxST_NO_AUTORESIZE),
                   0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(new wxStaticLine(frame, wxID_ANY), 0, wxEXPAND);
    sizer->Add(new wxStaticLine(frame, wxID_ANY), 0, wxEXPAND);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(frame, wxID_ANY, wxT("Type:")));
    const wxString widths[] = {wxT("32-bit"), wxT("16-bit"), wxT("8-bit")};
    const wxString kinds[] = {wxT("Int"), wxT("uInt"), wxT("Float")};
    for (const wxString* items : {widths, kinds}) {
        wxChoice* list = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, items);
        list->SetSelection(0);
        row->Add(list);
    }
    row->Add(new wxButton(frame, wxID_ANY, wxT("Clear")));
    sizer->Add(row, 0, wxEXPAND);
    frame->SetSizer(sizer);
    // As tall as the controls need, as the calculator window is.
    frame->SetClientSize(wxSize(frame->GetClientSize().x, sizer->GetMinSize().y));
}
#endif

} // namespace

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
#ifdef MINIMAL_FRAME_CONTROLS
        AddControls(frame);
#endif
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(MinimalFrameApp);

#include "TallyvoxApp.h"

#include "TallyvoxCalculatorMainFrame.h"

TallyvoxApp::~TallyvoxApp() = default;

bool TallyvoxApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;

    TallyvoxCalculatorMainFrame* frame = new TallyvoxCalculatorMainFrame(
        nullptr, wxID_ANY, wxT("Tallyvox"), wxPoint(50, 50), wxSize(640, MacCalculatorMainFrame::preferredHeight),
        wxDEFAULT_FRAME_STYLE);
    frame->Show(true);
    return true;
}

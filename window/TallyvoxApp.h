// The application object: creates and shows the one calculator window.
#ifndef TALLYVOX_WINDOW_TALLYVOXAPP_H
#define TALLYVOX_WINDOW_TALLYVOXAPP_H

#include "CommandLine.h"

#include <wx/app.h>

class TallyvoxApp : public wxApp {
public:
    TallyvoxApp();
    ~TallyvoxApp() override;
    bool OnInit() override;
    wxLayoutDirection GetLayoutDirection() const override;

    // What the command line asks the window to start with.
    static void SetStartOptions(const commandline::Options& options);

private:
    static commandline::Options& StartOptions();
};

#endif

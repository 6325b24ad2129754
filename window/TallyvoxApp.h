// The application object: creates and shows the one calculator window.
#ifndef TALLYVOX_WINDOW_TALLYVOXAPP_H
#define TALLYVOX_WINDOW_TALLYVOXAPP_H

#include <wx/app.h>

class TallyvoxApp : public wxApp {
public:
    TallyvoxApp();
    ~TallyvoxApp() override;
    bool OnInit() override;
};

#endif

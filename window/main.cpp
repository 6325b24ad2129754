// Program entry of the calculator window.
#include "TallyvoxApp.h"

wxIMPLEMENT_APP(TallyvoxApp);

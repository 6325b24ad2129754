#include "Settings.h"

#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/stdpaths.h>

namespace settings {

void Install()
{
    if (wxConfigBase::Get(false) != nullptr)
        return;
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxConfigBase::Set(new wxFileConfig("tallyvox", wxEmptyString, wxEmptyString, wxEmptyString,
                                       wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR));
}

bool Get(const Flag& flag)
{
    Install();
    bool value = flag.firstStart;
    wxConfigBase::Get()->Read(flag.key, &value, flag.firstStart);
    return value;
}

void Set(const Flag& flag, bool value)
{
    Install();
    wxConfigBase* config = wxConfigBase::Get();
    config->Write(flag.key, value);
    config->Flush();
}

} // namespace settings

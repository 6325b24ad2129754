#include "Settings.h"

#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace settings {

void Install()
{
    if (wxConfigBase::Get(false) != nullptr)
        return;
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    constexpr long style = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR;
    // The folder is made when it is missing; the file is written on change.
    const wxFileName file = wxFileConfig::GetLocalFile("tallyvox", style);
    if (!file.DirExists())
        wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxConfigBase::Set(new wxFileConfig("tallyvox", wxEmptyString, wxEmptyString, wxEmptyString, style));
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
    // A setting that cannot be saved (a read-only folder) is kept for the
    // session; the toolkit would otherwise show an error box for it.
    wxLogNull quiet;
    if (!wxFileConfig::GetLocalFile("tallyvox", wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR).DirExists())
        wxFileName::Mkdir(wxFileConfig::GetLocalFile("tallyvox", wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR)
                              .GetPath(),
                          0700, wxPATH_MKDIR_FULL);
    config->Flush();
}

} // namespace settings

#include "Settings.h"

#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace settings {

namespace {

// $XDG_CONFIG_HOME/tallyvox/tallyvox.conf (by default ~/.config/...). The
// toolkit's own choice for a file in a folder of its own is ~/.tallyvox/,
// whatever the file layout, so the path is made here.
wxFileName LocalFile()
{
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return wxFileName(wxStandardPaths::Get().GetUserConfigDir() + "/tallyvox", "tallyvox.conf");
}

// The folder is made when it is missing; a folder that cannot be made leaves
// the settings to this session.
void MakeFolder(const wxFileName& file)
{
    wxLogNull quiet;
    if (!file.DirExists())
        wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
}

} // namespace

void Install()
{
    if (wxConfigBase::Get(false) != nullptr)
        return;
    const wxFileName file = LocalFile();
    MakeFolder(file);
    // The file is written on change.
    wxConfigBase::Set(new wxFileConfig("tallyvox", wxEmptyString, file.GetFullPath(), wxEmptyString,
                                       wxCONFIG_USE_LOCAL_FILE));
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
    MakeFolder(LocalFile());
    config->Flush();
}

} // namespace settings

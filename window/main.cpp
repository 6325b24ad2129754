// Program entry of the calculator window. The command line is read before
// the toolkit starts; the toolkit gets only its own arguments.
#include "CommandLine.h"
#include "TallyvoxApp.h"

#include <wx/init.h>

#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(TallyvoxApp);

int main(int argc, char** argv)
{
    int exitStatus = 0;
    const std::optional<commandline::Options> options = commandline::Parse(argc, argv, exitStatus);
    if (!options)
        return exitStatus;
    // Checked before the toolkit starts, which would fail with a message of
    // its own and status 255.
    if (!commandline::DisplayNamed(*options))
        return commandline::noDisplayStatus;
    TallyvoxApp::SetStartOptions(*options);

    std::vector<std::string> arguments = options->toolkitArguments;
    std::vector<char*> toolkitArgv;
    for (std::string& argument : arguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = int(arguments.size());
    return wxEntry(toolkitArgc, toolkitArgv.data());
}

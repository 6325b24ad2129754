#include "SessionBus.h"

#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace sessionbus {

namespace {

bool CanRun(const std::string& file)
{
    return access(file.c_str(), X_OK) == 0;
}

} // namespace

Places OfThisProcess()
{
    return {std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"), "/usr/bin/dbus-launch",
            std::getenv("PATH")};
}

bool CanBeReached(const Places& places)
{
    if (places.address != nullptr)
        return true;
    if (places.runtimeFolder != nullptr && *places.runtimeFolder != '\0'
        && access((std::string(places.runtimeFolder) + "/bus").c_str(), F_OK) == 0)
        return true;
    if (CanRun(places.installedLauncher))
        return true;
    // The PATH as the C library searches it: an empty entry is the current
    // folder, and without a PATH it searches its default one.
    std::string_view folders = places.path != nullptr ? places.path : "/bin:/usr/bin";
    for (;;) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (CanRun((folder.empty() ? std::string(".") : std::string(folder)) + "/dbus-launch"))
            return true;
        if (colon == std::string_view::npos)
            return false;
        folders.remove_prefix(colon + 1);
    }
}

void SkipWhereUnreachable()
{
    if (!CanBeReached(OfThisProcess()))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

} // namespace sessionbus

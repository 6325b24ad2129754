// Whether a session bus can be reached, where the D-Bus library looks for
// one: the address, the user's bus, dbus-launch installed or on the PATH.
#include "SessionBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using tallyvox::test::TempDir;

// Writes `file` (empty), with execute permission or without.
void Write(const std::string& file, bool executable)
{
    // The temporary stream closes at the end of this statement, so the file exists before its mode
    // is changed.
    std::ofstream(file) << "";
    // Setting the mode explicitly makes it independent of the process's umask.
    chmod(file.c_str(), executable ? 0755 : 0644);
}

TEST(SessionBus, IsReachableThroughAnyOfTheLibrarysPlaces)
{
    TempDir runtime;
    TempDir runtimeWithoutBus;
    TempDir installed;
    TempDir first;
    TempDir second;
    // A plain file stands in for the bus socket, so the test expects its presence to be enough.
    Write(runtime.File("bus"), false);
    const std::string launcher = installed.File("dbus-launch");
    Write(launcher, true);
    const std::string notRunnable = first.File("dbus-launch");
    Write(notRunnable, false);
    Write(second.File("dbus-launch"), true);
    // The folder "none" is never created, which rules out the installed launcher in rows that test
    // another place.
    const std::string nowhere = installed.Path() + "/none/dbus-launch";
    // The first folder holds a launcher without execute permission, so the search has to go on to
    // the second.
    const std::string withLauncher = first.Path() + ":" + second.Path();

    struct Case {
        const char* what;
        sessionbus::Places places;
        bool reachable;
    };
    // The places are the address, the runtime folder, the installed launcher and the PATH, with
    // nullptr for one that is not set. Each row offers at most one usable place, so a true result
    // can only come from that one.
    const Case cases[] = {
        {"an address, even an empty one", {"", nullptr, nowhere, ""}, true},
        {"the user's bus", {nullptr, runtime.Path().c_str(), nowhere, ""}, true},
        {"a runtime folder without a bus", {nullptr, runtimeWithoutBus.Path().c_str(), nowhere, ""}, false},
        {"an empty runtime folder name", {nullptr, "", nowhere, ""}, false},
        {"dbus-launch installed", {nullptr, nullptr, launcher, ""}, true},
        {"dbus-launch installed but not runnable", {nullptr, nullptr, notRunnable, ""}, false},
        {"dbus-launch in the second folder of the PATH", {nullptr, nullptr, nowhere, withLauncher.c_str()}, true},
        {"a PATH with a runnable dbus-launch nowhere", {nullptr, nullptr, nowhere, first.Path().c_str()}, false},
        {"nothing at all", {nullptr, runtimeWithoutBus.Path().c_str(), nowhere, runtimeWithoutBus.Path().c_str()}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionbus::CanBeReached(c.places), c.reachable) << c.what;
}

TEST(SessionBus, AnEmptyPathEntryIsTheCurrentFolder)
{
    TempDir folder;
    TempDir elsewhere;
    Write(folder.File("dbus-launch"), true);
    const std::string nowhere = elsewhere.Path() + "/none/dbus-launch";
    // The trailing colon adds an empty last entry after the folder that has no launcher.
    const std::string path = elsewhere.Path() + ":";
    char before[4096];
    // The current folder belongs to the whole process, so it is saved here and restored for later
    // tests.
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    const bool fromHere = sessionbus::CanBeReached({nullptr, nullptr, nowhere, path.c_str()});
    ASSERT_EQ(chdir(elsewhere.Path().c_str()), 0);
    // The arguments are the same as before; only the current folder differs, so it alone must turn
    // the answer from true to false.
    const bool fromElsewhere = sessionbus::CanBeReached({nullptr, nullptr, nowhere, path.c_str()});
    ASSERT_EQ(chdir(before), 0);
    EXPECT_TRUE(fromHere);
    EXPECT_FALSE(fromElsewhere);
}

} // namespace

// Whether this process can reach a D-Bus session bus, as the D-Bus library
// looks for one. GTK's accessibility bridge asks the session bus where the
// accessibility bus is, unless the X display announces it; where no session
// bus can be reached, the library still forks the process to try dbus-launch.
#ifndef TALLYVOX_WINDOW_SESSIONBUS_H
#define TALLYVOX_WINDOW_SESSIONBUS_H

#include <string>

namespace sessionbus {

// Where the D-Bus library looks for the session bus, in its order.
struct Places {
    const char* address = nullptr;       // DBUS_SESSION_BUS_ADDRESS
    const char* runtimeFolder = nullptr; // XDG_RUNTIME_DIR, whose "bus" is the user's bus
    std::string installedLauncher;       // dbus-launch where the library looks first
    const char* path = nullptr;          // PATH, where it looks for dbus-launch next
};

// The places of this process: its environment, and dbus-launch in /usr/bin.
Places OfThisProcess();

// True when one of the places gives a session bus or can start one.
bool CanBeReached(const Places& places);

// Where no session bus can be reached, tells the D-Bus library so
// (DBUS_SESSION_BUS_ADDRESS=disabled:), so that it does not fork to try.
// Call before any other thread starts: it changes the environment.
void SkipWhereUnreachable();

} // namespace sessionbus

#endif

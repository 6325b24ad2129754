// The calculator window's command line, read before the toolkit starts, so
// that --help, --version and a bad option answer without a display.
#ifndef TALLYVOX_WINDOW_COMMANDLINE_H
#define TALLYVOX_WINDOW_COMMANDLINE_H

#include "PrimitiveTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace commandline {

struct Options {
    // The line the window starts with instead of "0", and the type instead
    // of the default; unset when not given.
    std::optional<std::string> expression;
    std::optional<tallyvox::PrimitiveType> type;
    // Arguments for the toolkit (the program name and --display).
    std::vector<std::string> toolkitArguments;
};

// The exit status when no display can be opened: none is named (neither
// DISPLAY nor WAYLAND_DISPLAY nor --display) and no Wayland compositor
// listens where the toolkit would look by default.
constexpr int noDisplayStatus = 1;

// Whether a display is named for the toolkit to open; if not, prints why on
// standard error ("tallyvox: no display: ...").
bool DisplayNamed(const Options& options);

// Reads the arguments. Returns the options, or sets `exitStatus` after
// printing the help or version (0) or an error (2) for the caller to exit with.
std::optional<Options> Parse(int argc, char** argv, int& exitStatus);

} // namespace commandline

#endif

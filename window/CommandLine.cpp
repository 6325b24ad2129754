/*
 * Turns the window's arguments into Options and checks beforehand whether the toolkit has a
 * display to open. Parse leaves the syntax to the shared parser, answers help and version itself,
 * and splits the rest between the toolkit (program name, display) and the window (type,
 * expression). DisplayNamed reads the toolkit arguments that Parse filled in, so Parse has to run
 * first.
 */
#include "CommandLine.h"

#include "OptionParser.h"
#include "Version.h"

#include <cstdlib>
#include <iostream>
#include <sys/stat.h>
#include <string_view>

namespace commandline {

namespace {

constexpr const char* usage = "Usage: tallyvox [-t|--type T] [--display DISPLAY] [EXPRESSION...]";

void PrintHelp()
{
    std::cout << usage << "\n\n"
              << "Opens the Tallyvox calculator window. EXPRESSION (several words are joined\n"
                 "with blanks) is the line the window starts with instead of \"0\", and T the\n"
                 "primitive type it starts in instead of "
              << tallyvox::PrimitiveTypeName(tallyvox::defaultPrimitiveType) << ", one of\n  "
              << tallyvox::PrimitiveTypeNames()
              << "\n(the names tallyvox-cli uses, in any case).\n\n"
                 "Options:\n"
                 "  -t, --type T         start in the primitive type T\n"
                 "      --display NAME   the X display to open the window on\n"
                 "  -h, --help           show this help and exit\n"
                 "  -V, --version        show the version and exit\n"
                 "  --                   what follows is the expression, even if it starts with \"-\"\n\n"
                 "Exit status: 0 when the window was closed, "
              << noDisplayStatus << " when there is no display, 2 for a usage error.\n";
}

} // namespace

// Goes from the option to the variables to the default socket, and prints only when all three
// fail. Nothing is connected to, so true does not promise that the display can be opened.
bool DisplayNamed(const Options& options)
{
    // A variable set to an empty string counts as unset.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    for (const std::string& argument : options.toolkitArguments)
        if (argument.rfind("--display", 0) == 0)
            return true;
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return true;
    // The toolkit's Wayland backend tries the default socket when no name is given.
    if (set("XDG_RUNTIME_DIR")) {
        struct stat socket {};
        // The file type is meaningful only after stat succeeds, hence the order of the tests. With
        // XDG_RUNTIME_DIR=/run/user/1000 this looks for a socket at /run/user/1000/wayland-0; a
        // regular file there does not count.
        if (stat((std::string(std::getenv("XDG_RUNTIME_DIR")) + "/wayland-0").c_str(), &socket) == 0
            && S_ISSOCK(socket.st_mode))
            return true;
    }
    std::cerr << "tallyvox: no display: the window cannot open, since neither DISPLAY nor WAYLAND_DISPLAY is "
                 "set; set one, or use tallyvox-cli in a terminal\n";
    return false;
}

// `exitStatus` is written only when nothing is returned, so the caller must test the result before
// reading it.
std::optional<Options> Parse(int argc, char** argv, int& exitStatus)
{
    namespace shared = tallyvox::commandline;
    const std::vector<shared::Option> optionTable
        = {shared::typeOption, {"display", 0, "a display name"}, shared::helpOption, shared::versionOption};
    const std::optional<shared::Arguments> arguments = shared::Parse("tallyvox", usage, optionTable, argc, argv);
    if (!arguments) {
        exitStatus = shared::usageErrorStatus;
        return std::nullopt;
    }
    // Tested before the version, so giving both options prints only the help.
    if (arguments->Has("help")) {
        PrintHelp();
        exitStatus = 0;
        return std::nullopt;
    }
    if (arguments->Has("version")) {
        std::cout << "tallyvox " << tallyvox::version << '\n';
        exitStatus = 0;
        return std::nullopt;
    }
    Options options;
    // The toolkit expects the program name first, even when argc is 0.
    options.toolkitArguments.push_back(argc > 0 ? argv[0] : "tallyvox");
    if (const std::optional<std::string> display = arguments->Value("display")) {
        options.toolkitArguments.push_back("--display");
        options.toolkitArguments.push_back(*display);
    }
    options.type = arguments->type;
    // The words 1, + and 2 become "1 + 2". Without words the expression stays unset, which differs
    // from an empty line.
    if (!arguments->words.empty()) {
        std::string expression;
        for (const std::string& word : arguments->words)
            expression += (expression.empty() ? "" : " ") + word;
        options.expression = expression;
    }
    return options;
}

} // namespace commandline

#include "CommandLine.h"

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

int UsageError(const std::string& message)
{
    std::cerr << "tallyvox: " << message << '\n' << usage << "\nTry 'tallyvox --help'.\n";
    return 2;
}

bool IsOptionLike(std::string_view arg)
{
    // "-1+2" and "--5" are expressions: an option starts with "-" and a
    // letter, or "--" and a letter.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return arg == "--" || (arg.size() >= 2 && arg[0] == '-' && letter(arg[1]))
        || (arg.size() >= 3 && arg[0] == '-' && arg[1] == '-' && letter(arg[2]));
}

} // namespace

bool DisplayNamed(const Options& options)
{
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
        if (stat((std::string(std::getenv("XDG_RUNTIME_DIR")) + "/wayland-0").c_str(), &socket) == 0
            && S_ISSOCK(socket.st_mode))
            return true;
    }
    std::cerr << "tallyvox: no display: the window cannot open, since neither DISPLAY nor WAYLAND_DISPLAY is "
                 "set; set one, or use tallyvox-cli in a terminal\n";
    return false;
}

std::optional<Options> Parse(int argc, char** argv, int& exitStatus)
{
    Options options;
    options.toolkitArguments.push_back(argc > 0 ? argv[0] : "tallyvox");
    std::vector<std::string> words;
    bool onlyWords = false;
    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        if (onlyWords || !IsOptionLike(arg)) {
            words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyWords = true;
        } else if (arg == "-h" || arg == "--help") {
            PrintHelp();
            exitStatus = 0;
            return std::nullopt;
        } else if (arg == "-V" || arg == "--version") {
            std::cout << "tallyvox " << tallyvox::version << '\n';
            exitStatus = 0;
            return std::nullopt;
        } else if (arg == "-t" || arg == "--type" || arg.rfind("--type=", 0) == 0 || arg.rfind("-t", 0) == 0) {
            std::string name;
            const std::string spelled = arg.rfind("--type", 0) == 0 ? "--type" : "-t";
            if (arg.rfind("--type=", 0) == 0)
                name = arg.substr(7);
            else if (arg.size() > 2 && spelled == "-t")
                name = arg.substr(2);
            else if (n + 1 < argc)
                name = argv[++n];
            else {
                exitStatus = UsageError("option '" + spelled + "' needs a type");
                return std::nullopt;
            }
            options.type = tallyvox::PrimitiveTypeFromName(name);
            if (!options.type) {
                exitStatus = UsageError("unknown type '" + name + "' for '" + spelled + "' (use one of "
                                        + tallyvox::PrimitiveTypeNames() + ")");
                return std::nullopt;
            }
        } else if (arg == "--display" || arg.rfind("--display=", 0) == 0) {
            options.toolkitArguments.push_back(arg);
            if (arg == "--display") {
                if (n + 1 >= argc) {
                    exitStatus = UsageError("option '--display' needs a display name");
                    return std::nullopt;
                }
                options.toolkitArguments.push_back(argv[++n]);
            }
        } else {
            exitStatus = UsageError("unknown option '" + arg + "'");
            return std::nullopt;
        }
    }
    if (!words.empty()) {
        std::string expression;
        for (const std::string& word : words)
            expression += (expression.empty() ? "" : " ") + word;
        options.expression = expression;
    }
    return options;
}

} // namespace commandline

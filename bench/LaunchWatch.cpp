// Launches a program on the current X display and times its first window as
// the X server sees it:
// - map: from just before the launch to the MapNotify of the program's
//   top-level window (the first window of root whose _NET_WM_PID is the
//   program's process);
// - first paint: to the first drawing into that window's area;
// - painted: to the last drawing of the first burst, which ends when nothing
//   is drawn into the window's area for QUIET milliseconds. This is when the
//   window looks finished.
// Drawing is seen through the X Damage extension on the root window, which
// reports every drawing operation on the screen, whichever client makes it
// (the display must have no compositing manager: Xvfb alone). Cursor blinks
// begin long after the first burst, so they do not count.
// After the window is painted it waits SETTLE milliseconds, reads the
// program's resident memory and whether OpenGL is mapped from /proc, stops
// the program and prints one line:
//   map_us first_paint_us painted_us rss_kB peak_kB opengl(yes|no)
//
//   launch_watch [--quiet MS] [--settle MS] [--timeout MS] PROGRAM [ARGS...]
// With LAUNCH_WATCH_TRACE set in the environment, the map and every drawing
// into the window's area are listed on standard error (time, rectangle, and
// how long the program's threads have run by then).
// Exit status 1 when no window of the program was mapped or painted in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

long Micros(Clock::time_point from, Clock::time_point to)
{
    return long(std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

long PidOf(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr && format == 32 && count == 1)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}

long StatusField(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    return -1;
}

// Time the process's threads have run, in microseconds (the main thread's,
// and all of them together), from /proc.
std::pair<long, long> RunTime(pid_t pid)
{
    const auto read = [](const std::string& path) {
        std::ifstream file(path);
        long long ns = 0;
        file >> ns;
        return long(ns / 1000);
    };
    long all = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* directory = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                all += read(tasks + "/" + entry->d_name + "/schedstat");
        closedir(directory);
    }
    return {read("/proc/" + std::to_string(pid) + "/schedstat"), all};
}

bool OpenGlMapped(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        for (const char* library : {"libGL.so", "libEGL.so", "_dri.so", "libgallium", "libLLVM"})
            if (line.find(library) != std::string::npos)
                return true;
    return false;
}

int Usage()
{
    std::fprintf(stderr, "usage: launch_watch [--quiet MS] [--settle MS] [--timeout MS] PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long quietMs = 300;
    long settleMs = 1000;
    long timeoutMs = 30000;
    int first = 1;
    for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        long* target = std::strcmp(argv[first], "--quiet") == 0 ? &quietMs
            : std::strcmp(argv[first], "--settle") == 0         ? &settleMs
            : std::strcmp(argv[first], "--timeout") == 0        ? &timeoutMs
                                                                : nullptr;
        if (target == nullptr)
            return Usage();
        *target = std::strtol(argv[first + 1], nullptr, 10);
    }
    if (first >= argc)
        return Usage();

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "launch_watch: cannot open the display\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "launch_watch: the display has no Damage extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, True); // drop what happened before

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("launch_watch: fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        std::perror("launch_watch: exec");
        _exit(127);
    }

    Window window = None;
    XRectangle area{};
    long mapped = -1;
    long firstPaint = -1;
    long painted = -1;
    Clock::time_point lastDrawing{};
    const int fd = ConnectionNumber(display);
    const bool trace = std::getenv("LAUNCH_WATCH_TRACE") != nullptr;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (Micros(start, now) > timeoutMs * 1000)
            break;
        if (firstPaint >= 0 && Micros(lastDrawing, now) >= quietMs * 1000)
            break; // the first burst is over
        if (XPending(display) == 0) {
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 10);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        const Clock::time_point at = Clock::now();
        if (event.type == MapNotify && window == None && !event.xmap.override_redirect
            && PidOf(display, event.xmap.window) == long(child)) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xmap.window, &attributes)) {
                window = event.xmap.window;
                area = {short(attributes.x), short(attributes.y), static_cast<unsigned short>(attributes.width),
                        static_cast<unsigned short>(attributes.height)};
                mapped = Micros(start, at);
                if (trace) {
                    const auto [main, all] = RunTime(child);
                    std::fprintf(stderr, "%8ld us  mapped; run time: main thread %ld us, all threads %ld us\n",
                                 mapped, main, all);
                }
            }
        } else if (event.type == ConfigureNotify && event.xconfigure.window == window) {
            area = {short(event.xconfigure.x), short(event.xconfigure.y),
                    static_cast<unsigned short>(event.xconfigure.width),
                    static_cast<unsigned short>(event.xconfigure.height)};
        } else if (event.type == damageEvent + XDamageNotify && window != None) {
            const XRectangle& drawn = reinterpret_cast<XDamageNotifyEvent&>(event).area;
            const bool inside = drawn.x < area.x + area.width && area.x < drawn.x + drawn.width
                && drawn.y < area.y + area.height && area.y < drawn.y + drawn.height;
            if (inside) {
                if (trace) {
                    const auto [main, all] = RunTime(child);
                    std::fprintf(stderr, "%8ld us  %dx%d+%d+%d; run time: main thread %ld us, all threads %ld us\n",
                                 Micros(start, at), drawn.width, drawn.height, drawn.x - area.x, drawn.y - area.y,
                                 main, all);
                }
                if (firstPaint < 0)
                    firstPaint = Micros(start, at);
                painted = Micros(start, at);
                lastDrawing = at;
            }
        }
    }

    int status = 0;
    if (mapped < 0 || firstPaint < 0) {
        std::fprintf(stderr, "launch_watch: %s: no window %s within %ld ms\n", argv[first],
                     mapped < 0 ? "mapped" : "painted", timeoutMs);
        status = 1;
    } else {
        usleep(useconds_t(settleMs * 1000));
        std::printf("%ld %ld %ld %ld %ld %s\n", mapped, firstPaint, painted, StatusField(child, "VmRSS"),
                    StatusField(child, "VmHWM"), OpenGlMapped(child) ? "yes" : "no");
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return status;
}

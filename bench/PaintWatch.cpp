// Watches an X display for windows being mapped and drawn, for the start-up
// measurement (bench/startup_paint.py). Prints one line per event, with the
// time in microseconds of CLOCK_MONOTONIC:
//   map WINDOW PID X Y WIDTH HEIGHT TIME   a top-level window was mapped (PID
//                                          from _NET_WM_PID, 0 when unset)
//   damage X Y WIDTH HEIGHT TIME           pixels of the screen were drawn
// Drawing is seen with the X Damage extension on the root window, so every
// client's drawing counts, as the screen shows it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <ctime>

namespace {

long long NowMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

unsigned long PidOf(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return pid;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "paint_watch: cannot open the display\n");
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "paint_watch: the display has no Damage extension\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XDamageCreate(display, root, XDamageReportRawRectangles);
    std::printf("ready 0 0 0 0 %lld\n", NowMicroseconds());
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        const long long at = NowMicroseconds();
        if (event.type == MapNotify && !event.xmap.override_redirect) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, event.xmap.window, &attributes);
            std::printf("map %lu %lu %d %d %d %d %lld\n", event.xmap.window, PidOf(display, event.xmap.window),
                        attributes.x, attributes.y, attributes.width, attributes.height, at);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
            std::printf("damage %d %d %d %d %lld\n", damage->area.x, damage->area.y, damage->area.width,
                        damage->area.height, at);
        }
        std::fflush(stdout);
    }
}

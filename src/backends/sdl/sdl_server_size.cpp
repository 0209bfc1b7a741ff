// SDL takes a request for full screen as done the moment it is made: it then draws for the
// screen's size. A window manager that ignores the request (twm, or none at all) leaves the
// window as it was, so the picture must be drawn for the size the X server gives. The server
// reports every change of the window's size as an event; those reports are followed, so
// that drawing a picture never waits for an answer from the server. Only a size to be kept
// for the next run is asked of it directly (one round trip).
#include "backends/sdl/sdl_server_size.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
static bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// The list of atoms in a property of the root window (empty when it is not there).
static bool RootHasAtom(Display* display, const char* property, Atom wanted) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, property, False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), name, 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    bool found = false;
    if (data != nullptr && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            found = found || wanted == 0 || reinterpret_cast<unsigned long*>(data)[i] == wanted;
    if (data != nullptr) XFree(data);
    return found;
}
#endif

bool FullScreenAnswered(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return true;
    Display* display = info.info.x11.display;
    // A window manager that follows the desktop conventions names itself on the root window
    // and lists what it supports there.
    return RootHasAtom(display, "_NET_SUPPORTING_WM_CHECK", 0) &&
           RootHasAtom(display, "_NET_SUPPORTED", XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
#else
    (void)window;
    return true;
#endif
}

bool ServerWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) ==
            0 ||
        w == 0 || h == 0)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

// The size from the server's last report about our window: 0 while none is followed.
static int reportedWidth = 0, reportedHeight = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
static Window followedWindow = 0;

// Sees every event SDL takes from the X server before SDL handles it: a window's changes of
// size come as ConfigureNotify, the one kind kept here; none of them goes on into SDL's
// queue, where nobody reads them.
static int TakeServerReport(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
        const XEvent& report = message->msg.x11.event;
        if (report.type == ConfigureNotify && report.xconfigure.window == followedWindow &&
            report.xconfigure.width > 0 && report.xconfigure.height > 0) {
            reportedWidth = report.xconfigure.width;
            reportedHeight = report.xconfigure.height;
        }
    }
    return 0;
}
#endif

void FollowServerSize(SDL_Window* window) {
    reportedWidth = reportedHeight = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return;
    int width = 0, height = 0;
    if (!ServerWindowSize(window, width, height)) return;
    followedWindow = info.info.x11.window;
    reportedWidth = width;
    reportedHeight = height;
    SDL_SetEventFilter(TakeServerReport, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

bool ReportedWindowSize(int& width, int& height) {
    if (reportedWidth <= 0 || reportedHeight <= 0) return false;
    width = reportedWidth;
    height = reportedHeight;
    return true;
}

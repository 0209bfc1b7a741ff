// SDL takes a request for full screen as done the moment it is made: it then draws for the
// screen's size. A window manager that ignores the request (twm, or none at all) leaves the
// window as it was, so the picture must be drawn for the size the X server gives, asked of
// it directly (one round trip).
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

// zantel-late-wakeup: a message sent on a second connection to a window the first connection
// has destroyed, as SDL's wake-ups can be, and the error that follows; then, with `other`, an
// error of another kind on the same window. Exit status 0 when the program lived through it.
//
//   zantel-late-wakeup [sdl] [survive] [sdl] [other]
//       survive: the window's handling of X errors is installed
//       sdl: SDL's video started there, before or after the handling is installed, and
//            stopped again before the error comes, as when the game quits
#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "backends/sdl/sdl_x_errors.h"

int main(int argc, char** argv) {
    bool other = false;
    bool sdl = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "survive") == 0) SurviveLateWakeUps();
        if (std::strcmp(argv[i], "other") == 0) other = true;
        if (std::strcmp(argv[i], "sdl") == 0 && !sdl) {
            sdl = true;
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                std::fprintf(stderr, "zantel-late-wakeup: %s\n", SDL_GetError());
                return 2;
            }
        }
    }
    if (sdl) SDL_Quit();
    Display* first = XOpenDisplay(nullptr);
    Display* second = XOpenDisplay(nullptr);
    if (first == nullptr || second == nullptr) {
        std::fprintf(stderr, "zantel-late-wakeup: no X display\n");
        return 2;
    }
    const Window window = XCreateSimpleWindow(first, DefaultRootWindow(first), 0, 0, 64, 64, 0, 0, 0);
    XSync(first, False);
    XDestroyWindow(first, window);
    XSync(first, False);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.format = 8;
    XSendEvent(second, window, False, NoEventMask, &wake);
    XSync(second, False);
    if (other) {
        XMapWindow(second, window);
        XSync(second, False);
    }
    XCloseDisplay(second);
    XCloseDisplay(first);
    std::puts("lived through");
    return 0;
}

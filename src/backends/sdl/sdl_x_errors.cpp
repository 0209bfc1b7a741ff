/*
 * Puts a filter ahead of the process-wide Xlib error handler; built without X11, the call does
 * nothing.
 */
#include "backends/sdl/sdl_x_errors.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

static XErrorHandler previousHandler = nullptr;

static int OnXError(Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}
#endif

void SurviveLateWakeUps() {
#if defined(SDL_VIDEO_DRIVER_X11)
    static bool installed = false;
    // A second installation would save OnXError as its own predecessor, and passing an error on
    // would recurse endlessly.
    if (installed) return;
    installed = true;
    previousHandler = XSetErrorHandler(OnXError);
#endif
}

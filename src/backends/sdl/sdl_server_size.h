// The window's size as the display server has it, which is not always what SDL believes.
#pragma once

#include <SDL.h>

// The window's size in pixels as the X server has it now; false elsewhere (Wayland,
// Windows), where SDL's own size is the one to trust.
bool ServerWindowSize(SDL_Window* window, int& width, int& height);

// Whether a request for full screen will be answered: false on X11 when no window manager
// says it makes windows full screen (none at all, or twm); true elsewhere.
bool FullScreenAnswered(SDL_Window* window);

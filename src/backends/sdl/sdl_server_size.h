// The window's size as the display server has it, which is not always what SDL believes.
#pragma once

#include <SDL.h>

// The window's size in pixels as the X server has it now, asked of it (one round trip): for
// a size to be kept, and never on the way from input to picture. False elsewhere (Wayland,
// Windows), where SDL's own size is the one to trust.
bool ServerWindowSize(SDL_Window* window, int& width, int& height);

// Follows the X server's own reports of the window's size (the events it sends as the window
// changes), from the size it has now; nothing to do elsewhere.
void FollowServerSize(SDL_Window* window);
// The size those reports gave last, with no round trip; false where there are none.
bool ReportedWindowSize(int& width, int& height);

// Whether a request for full screen will be answered: false on X11 when no window manager
// says it makes windows full screen (none at all, or twm); true elsewhere.
bool FullScreenAnswered(SDL_Window* window);

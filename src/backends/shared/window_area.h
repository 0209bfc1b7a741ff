// Where the 640 x 350 screen sits in a window, and the way back from a window position to
// the screen pixel under it. Plain arithmetic, kept apart from the backends so that tests can
// check it.
#pragma once

#include <cstdint>

struct ScreenArea {
    int x, y, width, height;  // in the window's output pixels
};

// The window size to open with: the largest of 1280 x 960, 1024 x 768 and 800 x 600 that
// fits the usable part of the display with room for a title bar, else 640 x 480.
void InitialWindowSize(int usableWidth, int usableHeight, int& width, int& height);

// Whether a window size kept in the settings file may be opened again: no larger than the
// display's usable part (0 x 0 when not known), nor than 1920 x 1200. A larger one comes from
// another display, damage or a hand, and would cost memory a file must not be able to ask for.
bool KeptSizeFits(int width, int height, int usableWidth, int usableHeight);

// The screen shown 4:3, as large as it fits, centred with black bars.
ScreenArea AspectArea(int outputWidth, int outputHeight);
// The screen with square pixels: the largest whole multiple of 640 x 350 that fits,
// centred; in an output smaller than 640 x 350, shrunk to fit.
ScreenArea SquarePixelArea(int outputWidth, int outputHeight);

// The screen pixel under a window position: the centre of the window pixel, taken to
// output pixels, then into the area. Positions outside the area land on its nearest edge.
void WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int outputWidth,
                    int outputHeight, const ScreenArea& area, int16_t& x, int16_t& y);

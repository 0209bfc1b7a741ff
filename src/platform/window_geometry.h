// Where the 640 x 350 screen sits in a window, and the way back from a window position to
// the screen pixel under it. Plain arithmetic, kept apart from the window backend so that
// tests can check it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenArea {
    int x, y, width, height;  // in the renderer's output pixels
};

// The window size to open with: the largest of 1280 x 960, 960 x 720 and 640 x 480 that
// fits the usable part of the display with room for a title bar.
void InitialWindowSize(int usableWidth, int usableHeight, int& width, int& height);

// The screen shown 4:3, as large as it fits, centred with black bars.
ScreenArea AspectArea(int outputWidth, int outputHeight);
// The screen with square pixels: the largest whole multiple of 640 x 350 that fits,
// centred; in an output smaller than 640 x 350, shrunk to fit.
ScreenArea SquarePixelArea(int outputWidth, int outputHeight);

// True when the area is the screen enlarged the same whole number of times both ways, so
// the pixels can be copied as they are.
bool IsWholeMultiple(const ScreenArea& area);
// The smallest whole enlargement of the screen at least as large as the area both ways,
// but no larger than the renderer's largest texture (and at least 1).
int TargetScale(const ScreenArea& area, int maxTextureWidth, int maxTextureHeight);

// The screen pixel under a window position: the centre of the window pixel, taken to
// output pixels, then into the area. Positions outside the area land on its nearest edge.
void WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int outputWidth,
                    int outputHeight, const ScreenArea& area, int16_t& x, int16_t& y);

// ---- The screen enlarged into a window's 32-bit pixels ----------------------------------
// As sharp as the screen enlarged with hard edges to the smallest whole multiple that covers
// the area, then smoothed down to the area: each window pixel blends at most two screen
// pixels across and two screen rows down, with weights worked out once per window size.

struct ScaleTap {
    uint16_t first, second;  // the screen pixels (or rows) blended
    uint16_t weight;         // the second's share out of 256; 0 when only the first shows
};
struct ScalePlan {
    ScreenArea area;
    int outputWidth = 0, outputHeight = 0;
    std::vector<ScaleTap> columns, rows;  // one per window pixel (row) of the area
    std::vector<uint32_t> line[2];        // two screen rows widened, kept while drawing
};
ScalePlan PlanScaling(const ScreenArea& area, int outputWidth, int outputHeight);

// Draws the screen rows firstRow..lastRow (all of them: with the black bars) into the output,
// pitch pixels from one output row to the next. screenRow gives a screen row as 640 pixels in
// the output's own format. Tells the output rows drawn (firstDrawn > lastDrawn: none).
void DrawScaled(ScalePlan& plan, void (*screenRow)(int y, uint32_t* pixels), int firstRow, int lastRow,
                uint32_t black, uint32_t* output, int pitch, int& firstDrawn, int& lastDrawn);

// A row of colour indices 0..15 into 32-bit pixels through a table of sixteen.
void ConvertPixelRow(const uint8_t* indices, uint32_t* pixels, int count, const uint32_t colours[16]);

// The pointer as the window draws it over a 640 x 350 frame of 0xAARRGGBB pixels: an arrow
// whose tip (the hot spot) is at (x, y), clipped to the frame.
inline constexpr int pointerArrowWidth = 11;
inline constexpr int pointerArrowHeight = 16;
void DrawPointerArrow(uint32_t* frame, int x, int y);
// The same for one row of the frame: screen row frameY of 640 pixels, in any pixel format
// given the arrow's white and black.
void DrawPointerArrowRow(uint32_t* row, int frameY, int x, int y, uint32_t white, uint32_t black);

// How long an idle poll on the text screen may sleep, in milliseconds, nowMs being the time
// of day and firstClockMs the time of the screen's first clock reading (both in ms since
// the epoch; firstClockMs < 0 when the clock has not been read). The game reads the clock in
// hundredths and times its waits from a reading, in half seconds: the poll wakes at the first
// hundredth after each half second counted from that reading, when such a wait is due, and
// only then, twice a second.
int TextScreenWaitMs(int64_t nowMs, int64_t firstClockMs);

// Screenshots are numbered zantel-0001.png, zantel-0002.png, ...: the first free number in
// the directory.
std::string ScreenshotName(int number);
int FirstFreeScreenshotNumber(const std::string& directory);

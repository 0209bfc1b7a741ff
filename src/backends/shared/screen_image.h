// The screen enlarged into a window's 32-bit pixels, and the colour lookup that feeds it.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/shared/window_area.h"
#include "platform/platform.h"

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
// The smallest whole enlargement of the screen at least as large as the area both ways (and
// at least 1): the sharp picture the area is smoothed down from.
int Enlargement(const ScreenArea& area);
ScalePlan PlanScaling(const ScreenArea& area, int outputWidth, int outputHeight);

// Draws the screen rows firstRow..lastRow (all of them: with the black bars) into the output,
// pitch pixels from one output row to the next. screenRow gives a screen row as 640 pixels in
// the output's own format. Tells the output rows drawn (firstDrawn > lastDrawn: none).
void DrawScaled(ScalePlan& plan, void (*screenRow)(int y, uint32_t* pixels), int firstRow, int lastRow,
                uint32_t black, uint32_t* output, int pitch, int& firstDrawn, int& lastDrawn);

// A row of colour indices 0..15 into 32-bit pixels through a table of sixteen.
void ConvertPixelRow(const uint8_t* indices, uint32_t* pixels, int count, const uint32_t colours[16]);

// Fills a 640 x 350 frame of 0xAARRGGBB pixels with what the player sees; with `redFirst`,
// of pixels whose bytes in memory are red, green, blue, alpha, as a browser's canvas takes them.
void ConvertScreenToFrame(uint32_t* frame, bool redFirst = false);
uint32_t PaletteToRgb(const PaletteEntry& entry);
// A colour 0xAARRGGBB as ConvertScreenToFrame writes it, and the screen's sixteen so.
uint32_t ScreenColour(uint32_t argb, bool redFirst);
void ScreenColours(uint32_t colours[16], bool redFirst);

// Bevelled panels, the black work area below the menu bar, and the level and score panel.
#include <string>

#include "field/field.h"
#include "platform/platform.h"
#include "render/render.h"

void DrawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t bevel, int16_t margin, bool sunken) {
    // The margin is widened at the sides so it looks as wide as high on the tall pixels.
    const int b = bevel;
    const int m = margin;
    const int mh = 4 * m / 3;
    HidePointer();
    SetFillColour(14);
    FillBar(x1 - b - mh - 1, y1 - b - m - 1, x2 + b + mh + 1, y2 + b + m + 1);
    SetDrawColour(0);
    DrawRectangle(x1 - b - 1, y1 - b - 1, x2 + b + 1, y2 + b + 1);
    // Top and left edges first; the right and bottom edges drawn after them own the
    // top-right and bottom-left corner pixels.
    SetDrawColour(sunken ? 13 : 15);
    for (int i = 1; i <= b; ++i) {
        DrawLine(x1 - i, y1 - i, x2 + i - 1, y1 - i);
        DrawLine(x1 - i, y1 - i, x1 - i, y2 + i - 1);
    }
    SetDrawColour(sunken ? 15 : 13);
    for (int i = 1; i <= b; ++i) {
        DrawLine(x2 + i, y2 + i, x2 + i, y1 - i);
        DrawLine(x2 + i, y2 + i, x1 - i, y2 + i);
    }
    ShowPointer();
}

void ClearWorkArea() {
    HidePointer();
    SetFillColour(0);
    FillBar(0, 18, ScreenMaxX(), ScreenMaxY());
    ShowPointer();
}

// A label followed by the number right-aligned in five places; a longer number is written
// whole and makes the line longer.
static std::string StatusLine(const char* label, long long value) {
    std::string number = std::to_string(value);
    if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
    return label + number;
}

static void WriteStatusLines() {
    SetDrawColour(0);
    DrawText(490, 60, StatusLine(InGameLanguage("NIVEAU:", "LEVEL :"), levelShown));
    DrawText(490, 75, StatusLine("SCORE :", score));
}

void DrawStatusPanel() {
    DrawPanel(470, 50, 620, 90, 2, 10, true);
    HidePointer();
    WriteStatusLines();
    ShowPointer();
}

// Text sets only glyph pixels, so writing the same texts again changes nothing on screen.
void RefreshStatus() {
    HidePointer();
    WriteStatusLines();
    ShowPointer();
}

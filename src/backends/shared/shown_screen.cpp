// What a window backend shows, compared with the screen as it is now.
#include "backends/shared/shown_screen.h"

#include <cstring>

bool TextChanged(const ShownScreen& shown) {
    return std::memcmp(shown.text, textCells, sizeof shown.text) != 0;
}

static bool SameArea(const ButtonArea& a, const ButtonArea& b) {
    return a.drawn == b.drawn && (!a.drawn || (a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2));
}

bool ScreenChanged(ShownScreen& shown, bool pointer, int16_t pointerX, int16_t pointerY,
                   const ButtonArea& lifted) {
    if (!shown.valid || shown.graphics != surfaceOpen) return true;
    if (pointer != shown.pointer) return true;
    if (pointer && (pointerX != shown.pointerX || pointerY != shown.pointerY)) return true;
    if (!SameArea(lifted, shown.lifted)) return true;
    // The text screen has no change counter; it is small enough to compare.
    if (!surfaceOpen) return TextChanged(shown);
    if (shown.generation == surfaceGeneration) return false;
    // Some drawing only writes again what is there (the play clock's status refresh, every
    // second): no picture is made unless a pixel or a colour really changed.
    if (std::memcmp(shown.pixels, surfacePixels, sizeof shown.pixels) != 0 ||
        std::memcmp(shown.palette, surfacePalette, sizeof shown.palette) != 0)
        return true;
    shown.generation = surfaceGeneration;
    return false;
}

void NoteScreenShown(ShownScreen& shown, bool pointer, int16_t pointerX, int16_t pointerY,
                     const ButtonArea& lifted) {
    shown.lifted = lifted;
    shown.valid = true;
    shown.generation = surfaceGeneration;
    shown.graphics = surfaceOpen;
    shown.pointer = pointer;
    shown.pointerX = pointerX;
    shown.pointerY = pointerY;
    std::memcpy(shown.text, textCells, sizeof shown.text);
    std::memcpy(shown.pixels, surfacePixels, sizeof shown.pixels);
    std::memcpy(shown.palette, surfacePalette, sizeof shown.palette);
}

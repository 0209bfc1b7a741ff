// The picture: the screen (or the text screen) with our arrow over it, handed to the page,
// which scales it onto the canvas. Only a real change is shown, so that an idle poll costs
// nothing.
#include <cstring>

#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "platform/window_geometry.h"

double textShownAt = 0;

static uint32_t frame[screenHeight * screenWidth];

// What the canvas shows now, to tell when it must be drawn again.
static struct {
    bool valid;
    uint32_t generation;
    bool graphics, pointer;
    int16_t pointerX, pointerY;
} shown;
static uint8_t shownText[textRows][textColumns];
static uint8_t shownPixels[screenHeight][screenWidth];
static PaletteEntry shownPalette[16];

static bool PointerOnShow() {
    return surfaceOpen && pointerLevel == 0 && (pointerOverCanvas || heldButtons != 0);
}

static bool TextChanged() { return std::memcmp(shownText, textCells, sizeof shownText) != 0; }

static bool Changed() {
    if (!shown.valid || shown.graphics != surfaceOpen) return true;
    const bool pointer = PointerOnShow();
    if (pointer != shown.pointer) return true;
    if (pointer && (pointerScreenX != shown.pointerX || pointerScreenY != shown.pointerY)) return true;
    // The text screen has no change counter; it is small enough to compare.
    if (!surfaceOpen) return TextChanged();
    if (shown.generation == surfaceGeneration) return false;
    // Some drawing only writes again what is there (the play clock's status refresh, every
    // second): no picture is made unless a pixel or a colour really changed.
    if (std::memcmp(shownPixels, surfacePixels, sizeof shownPixels) != 0 ||
        std::memcmp(shownPalette, surfacePalette, sizeof shownPalette) != 0)
        return true;
    shown.generation = surfaceGeneration;
    return false;
}

static void Present() {
    const bool pointer = PointerOnShow();
    if (!surfaceOpen && (TextChanged() || shown.graphics)) textShownAt = zantel_web_now();
    ConvertScreenToFrame(frame);
    if (pointer) DrawPointerArrow(frame, pointerScreenX, pointerScreenY);
    // 0xAARRGGBB to the canvas's byte order, red first.
    for (uint32_t& pixel : frame)
        pixel = (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
    zantel_web_present(reinterpret_cast<const uint8_t*>(frame));

    shown = {true, surfaceGeneration, surfaceOpen, pointer, pointerScreenX, pointerScreenY};
    std::memcpy(shownText, textCells, sizeof shownText);
    std::memcpy(shownPixels, surfacePixels, sizeof shownPixels);
    std::memcpy(shownPalette, surfacePalette, sizeof shownPalette);
}

void PresentIfChanged() {
    if (Changed()) Present();
}

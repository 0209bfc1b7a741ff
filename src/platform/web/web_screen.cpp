// The picture: the screen (or the text screen) with our arrow over it, handed to the page,
// which scales it onto the canvas. Only a real change is shown, so that an idle poll costs
// nothing.
#include "platform/platform.h"
#include "platform/shown_screen.h"
#include "platform/web/web_backend.h"
#include "platform/window_geometry.h"

double textShownAt = 0;

static uint32_t frame[screenHeight * screenWidth];

// What the canvas shows now, to tell when it must be drawn again.
static ShownScreen shown;

static bool PointerOnShow() {
    return surfaceOpen && pointerLevel == 0 && (pointerOverCanvas || heldButtons != 0);
}

static void Present() {
    const bool pointer = PointerOnShow();
    if (!surfaceOpen && (TextChanged(shown) || shown.graphics)) textShownAt = zantel_web_now();
    ConvertScreenToFrame(frame);
    if (pointer) DrawPointerArrow(frame, pointerScreenX, pointerScreenY);
    // 0xAARRGGBB to the canvas's byte order, red first.
    for (uint32_t& pixel : frame)
        pixel = (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
    zantel_web_present(reinterpret_cast<const uint8_t*>(frame));

    NoteScreenShown(shown, pointer, pointerScreenX, pointerScreenY);
}

void PresentIfChanged() {
    if (ScreenChanged(shown, PointerOnShow(), pointerScreenX, pointerScreenY)) Present();
}

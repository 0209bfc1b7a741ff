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
    // Straight in the canvas's byte order; the arrow's white and black read the same either way.
    ConvertScreenToFrame(frame, true);
    if (pointer) DrawPointerArrow(frame, pointerScreenX, pointerScreenY);
    zantel_web_present(reinterpret_cast<const uint8_t*>(frame));

    NoteScreenShown(shown, pointer, pointerScreenX, pointerScreenY);
}

void PresentIfChanged() {
    if (ScreenChanged(shown, PointerOnShow(), pointerScreenX, pointerScreenY)) Present();
}

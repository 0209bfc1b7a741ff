// The picture: the screen (or the text screen) with our arrow over it, handed to the page,
// which scales it onto the canvas. Only a real change is shown, so that an idle poll costs
// nothing.
#include "backends/shared/keyboard_play.h"
#include "backends/shared/lifted_piece.h"
#include "backends/shared/pointer_arrow.h"
#include "backends/shared/screen_image.h"
#include "backends/shared/shown_screen.h"
#include "backends/web/web_backend.h"
#include "platform/platform.h"

double textShownAt = 0;

static uint32_t frame[screenHeight * screenWidth];

// What the canvas shows now, to tell when it must be drawn again.
static ShownScreen shown;

// A finger needs no arrow: it is where it touches, and the arrow would lie under it.
static bool ArrowOnShow() { return !pointerIsFinger && PointerOnShow(pointerOverCanvas, heldButtons); }

static ButtonArea Lifted() { return LiftedPiece(KeyboardButtons(keyboardPlay) != 0); }

static void Present() {
    const bool pointer = ArrowOnShow();
    const ButtonArea lifted = Lifted();
    if (!surfaceOpen && (TextChanged(shown) || shown.graphics)) textShownAt = zantel_web_now();
    // Straight in the canvas's byte order; the arrow's white and black read the same either way.
    ConvertScreenToFrame(frame, true);
    if (lifted.drawn) {
        uint32_t colours[16];
        ScreenColours(colours, true);
        DrawLiftedPiece(frame, lifted, colours, ScreenColour(liftShadow, true));
    }
    if (pointer) DrawPointerArrow(frame, pointerScreenX, pointerScreenY);
    zantel_web_present(reinterpret_cast<const uint8_t*>(frame));

    NoteScreenShown(shown, pointer, pointerScreenX, pointerScreenY, lifted);
}

void ForgetShownScreen() {
    shown = ShownScreen{};
    textShownAt = 0;
}

void PresentIfChanged() {
    if (ScreenChanged(shown, ArrowOnShow(), pointerScreenX, pointerScreenY, Lifted())) Present();
}

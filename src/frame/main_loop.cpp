// The one loop of the program: it polls the mouse and turns each press, move and release
// into one gesture, which the dragging follows and the state machine gets as a click.
#include "frame/frame.h"
#include "render/render.h"

int16_t pointerButtons = 0, pointerX = 0, pointerY = 0;
int16_t pressButtons = 0, lastX = 0, lastY = 0;

void ResetMainLoop() { pointerButtons = pointerX = pointerY = pressButtons = lastX = lastY = 0; }

static void StatusReading() { ReadMouseStatus(pointerButtons, pointerX, pointerY); }

void MainLoop() {
    for (;;) {
        if (closeRequested) return;  // the window was closed: end as "Quitter" does
        if (state == TitleScreen && KeyWaiting() && GetKey() == KeyEscape) {
            quitRequested = true;
            AnnounceEnding();
        }
        StatusReading();
        if (state == PlayScreen) ClockTick();
        if (!quitRequested && pointerButtons == 0) continue;

        pressButtons = pointerButtons;
        lastX = pointerX;
        lastY = pointerY;
        StartDrag(pressButtons, lastX, lastY);
        do {
            StatusReading();
            if (closeRequested) return;
            if (pointerX != lastX || pointerY != lastY) {
                MoveDrag(pressButtons, lastX, lastY, pointerX, pointerY);
                lastX = pointerX;
                lastY = pointerY;
            }
        } while (!quitRequested && pointerButtons != 0);
        EndDrag(pressButtons, pointerX, pointerY);

        if (quitRequested) return;
        if (HandleClick(pointerX, pointerY)) return;
    }
}

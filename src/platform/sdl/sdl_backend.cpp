// Stand-in window backend until the SDL window is written.
#include "platform/backend.h"

void BackendOpenSurface() {}
void BackendCloseSurface() {}
void BackendReadMouse(int16_t& buttons, int16_t& x, int16_t& y) {
    buttons = 0;
    x = 0;
    y = 0;
    closeRequested = true;
}
void BackendPollKeys() {}
void BackendWaitKey() { closeRequested = true; }
ClockReading BackendReadClock() { return {10, 0, 0, 0}; }
void BackendBandStepShown() {}

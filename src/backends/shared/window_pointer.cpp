// The pointer of a window backend as the game reads it.
#include "backends/shared/window_pointer.h"

#include "backends/shared/key_wait.h"
#include "backends/shared/mouse_changes.h"
#include "platform/platform.h"

int16_t pointerScreenX = 0, pointerScreenY = 0;
bool pointerOverPicture = false;
int16_t heldButtons = 0;
int16_t mouseButtons = 0;
bool waitingForKey = false;

bool ApplyPlayKey(PlayKey key, bool repeat, bool tabLeaves, double nowMs, bool& moved) {
    // On the text screen or while a key is awaited, play is passed as off, so that keys can type.
    const PlayKeyGesture gesture = PressPlayKey(keyboardPlay, key, repeat, surfaceOpen && !waitingForKey,
                                                tabLeaves, pointerScreenX, pointerScreenY, heldButtons);
    moved = gesture.count > 0;
    if (moved) {
        ApplyPointerSteps(gesture, mouseButtons, nowMs, pointerScreenX, pointerScreenY, heldButtons);
        pointerOverPicture = true;  // the arrow shows where the keys are
    }
    return gesture.taken;
}

// Setting heldButtons back to mouseButtons drops a button held only by the keys but keeps one
// still physically down.
void FreshMouse() {
    ClearMouseChanges();
    keyboardPlay = {};
    heldButtons = mouseButtons;
}

void WaitForKey(void (*takeInput)(), void (*sleepForInput)()) {
    // The count is read before takeInput, so a key delivered by that call ends the wait without
    // any sleep.
    const uint32_t before = KeysDelivered();
    // Set before takeInput because ApplyPlayKey reads it for keys that arrive during that call.
    waitingForKey = true;
    takeInput();
    while (KeysDelivered() == before && !closeRequested && !playerMayBeGone) sleepForInput();
    waitingForKey = false;
}

void ResetWindowPointer() {
    pointerScreenX = pointerScreenY = 0;
    pointerOverPicture = false;
    heldButtons = mouseButtons = 0;
    waitingForKey = false;
    keyboardPlay = {};
}

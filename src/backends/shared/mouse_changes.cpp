// The mouse changes waiting for the game, shared by the window backends.
#include "backends/shared/mouse_changes.h"

#include <deque>

// Events add to the back of one queue and readings take from its front, so the game sees changes
// in the order they happened. Each reading also stores its time and the position it gave, which
// later queries compare with the present. The state is shared and unlocked, and every time passed
// in must come from the same clock.
struct MouseChange {
    int16_t buttons, x, y;
    bool move;
    double atMs;
};

static std::deque<MouseChange> mouseChanges;
static double lastReadingMs = 0;
static int16_t lastReadingX = 0, lastReadingY = 0;

void NoteButtonChange(int16_t buttons, int16_t x, int16_t y, double nowMs) {
    // Bounded, in case nobody reads the mouse for a long time.
    if (mouseChanges.size() >= 64) mouseChanges.pop_front();
    mouseChanges.push_back({buttons, x, y, false, nowMs});
}

void NotePointerMove(int16_t buttons, int16_t x, int16_t y, double nowMs) {
    if (mouseChanges.empty()) return;
    MouseChange& last = mouseChanges.back();
    // Only the position is updated: the entry keeps the time of its first move, and it goes stale
    // counting from then.
    if (last.move) {
        last.x = x;
        last.y = y;
    } else {
        mouseChanges.push_back({buttons, x, y, true, nowMs});
    }
}

bool MouseNews(int16_t pointerX, int16_t pointerY) {
    return !mouseChanges.empty() || pointerX != lastReadingX || pointerY != lastReadingY;
}

bool MouseChangeAwaited(double nowMs) {
    return !mouseChanges.empty() && nowMs - lastReadingMs < staleMouseChangeMs;
}

void ReadMouseChange(double nowMs, int16_t heldButtons, int16_t pointerX, int16_t pointerY, int16_t& buttons,
                     int16_t& x, int16_t& y) {
    lastReadingMs = nowMs;
    // The oldest entry is in front, so dropping stops at the first fresh one. With the limit at
    // 3000, a change made at 1000 is still given at 4000 but dropped at 4001.
    while (!mouseChanges.empty() && nowMs - mouseChanges.front().atMs > staleMouseChangeMs)
        mouseChanges.pop_front();
    if (mouseChanges.empty()) {
        buttons = heldButtons;
        x = pointerX;
        y = pointerY;
    } else {
        const MouseChange change = mouseChanges.front();
        mouseChanges.pop_front();
        buttons = change.buttons;
        x = change.x;
        y = change.y;
    }
    // This stores the position handed out, not the pointer's, so if a queued change lags behind
    // the pointer, MouseNews stays true until a reading catches up.
    lastReadingX = x;
    lastReadingY = y;
}

void ClearMouseChanges() { mouseChanges.clear(); }

void ResetMouseChanges() {
    ClearMouseChanges();
    lastReadingMs = 0;
    lastReadingX = lastReadingY = 0;
}

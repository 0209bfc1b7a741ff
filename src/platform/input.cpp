// Mouse driver services and the keyboard buffer, common to both backends.
#include <algorithm>
#include <deque>

#include "platform/backend.h"
#include "platform/platform.h"

void PlayedMouseReading(int16_t& buttons, int16_t& x, int16_t& y, bool keyTyped);
static std::deque<uint8_t> keyBuffer;

int pointerLevel = -1;
bool closeRequested = false;
bool playerMayBeGone = false;

ButtonArea buttonsOnShow[maxButtonsOnShow];
int buttonsOnShowCount = 0;

void ReportButtonsOnShow(const ButtonArea* areas, int count) {
    // A count outside 0 to 10 is brought into range, so the copy cannot run past the array: of 12
    // areas the first 10 are kept. Entries from the count on may hold older areas.
    buttonsOnShowCount = std::clamp(count, 0, maxButtonsOnShow);
    std::copy(areas, areas + buttonsOnShowCount, buttonsOnShow);
}

PlayFieldArea playFieldOnShow = {};
bool playFieldShown = false;

void ReportPlayField(bool shown, const PlayFieldArea& area) {
    playFieldShown = shown;
    playFieldOnShow = area;
}

ButtonArea carriedPieceOnShow = {};

void ReportCarriedPiece(const ButtonArea& area) { carriedPieceOnShow = area; }

bool gameInProgress = false;

void ReportGameInProgress(bool inProgress) { gameInProgress = inProgress; }

bool keysReadOnShow = false;

void ReportKeysRead(bool read) { keysReadOnShow = read; }

bool restartLosesNothing = true;

void ReportRestartLosesNothing(bool losesNothing) { restartLosesNothing = losesNothing; }

void ResetInput() {
    keyBuffer.clear();
    pointerLevel = -1;
    closeRequested = false;
    playerMayBeGone = false;
    for (ButtonArea& area : buttonsOnShow) area = {};
    buttonsOnShowCount = 0;
    ReportPlayField(false, {});
    ReportCarriedPiece({});
    ReportGameInProgress(false);
    ReportKeysRead(false);
    ReportRestartLosesNothing(true);
}

void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
    switch (ax) {
    case 0:  // reset: the pointer starts hidden
        pointerLevel = -1;
        ax = 0xFFFF;
        bx = 3;
        break;
    case 1:
        // Hides add up: two from level 0 give -2, and two shows are needed to reach 0 again. A
        // show at 0 changes nothing, so a single hide still hides the pointer.
        if (pointerLevel < 0) ++pointerLevel;
        break;
    case 2:
        --pointerLevel;
        break;
    case 3: {
        int16_t buttons = 0, x = 0, y = 0;
        BackendReadMouse(buttons, x, y);
        if (mousePlayedBack) {
            // A key typed while a game is watched stops the watching, and is not read.
            PlayedMouseReading(buttons, x, y, !keyBuffer.empty());
            // The call above clears mousePlayedBack when the watching ends, hence this second
            // test. It also sets closeRequested, so with the buffer emptied a key read gets Enter
            // instead of the key that was typed.
            if (!mousePlayedBack) keyBuffer.clear();
        }
        bx = static_cast<uint16_t>(buttons);
        cx = static_cast<uint16_t>(x);
        dx = static_cast<uint16_t>(y);
        break;
    }
    default:
        break;
    }
}

int16_t MouseReset() {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
    // The reset service sets ax to 0xFFFF, so the result is its bx, 3.
    return ax == 0 ? 0 : static_cast<int16_t>(bx);
}

void ShowPointer() {
    uint16_t ax = 1, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
}

void HidePointer() {
    uint16_t ax = 2, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
}

void ReadMouseStatus(int16_t& buttons, int16_t& x, int16_t& y) {
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
    buttons = static_cast<int16_t>(bx);
    x = static_cast<int16_t>(cx);
    y = static_cast<int16_t>(dx);
}

void PushKey(uint8_t character) { keyBuffer.push_back(character); }
void ClearKeyBuffer() { keyBuffer.clear(); }

bool KeyWaiting() {
    // The backend is polled only when nothing is buffered.
    if (keyBuffer.empty()) BackendPollKeys();
    return !keyBuffer.empty();
}

std::optional<uint8_t> GetKeyUnlessAway() {
    // Both flags are looked at only once the buffer is empty, so keys typed before a close are
    // still handed out first. After a close, an empty buffer gives Enter at once, without a wait.
    while (keyBuffer.empty()) {
        // A closed window ends a pending read as Enter would, so a name entry is kept.
        if (closeRequested) return KeyEnter;
        if (playerMayBeGone) {
            // Lowered before returning, so that the next call waits instead of giving nothing
            // again.
            playerMayBeGone = false;
            return std::nullopt;
        }
        // Whatever ended the wait, the loop looks at the buffer and both flags again.
        BackendWaitKey();
    }
    const uint8_t character = keyBuffer.front();
    keyBuffer.pop_front();
    return character;
}

// Passes over an empty answer and waits on, so the caller gets a key in every case.
uint8_t GetKey() {
    for (;;)
        if (const std::optional<uint8_t> key = GetKeyUnlessAway()) return *key;
}

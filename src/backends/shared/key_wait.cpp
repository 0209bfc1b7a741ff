// How long a backend may sleep while the game waits for a key.
#include "backends/shared/key_wait.h"

#include "platform/backend.h"
#include "platform/platform.h"

int TextScreenWaitMs(int64_t nowMs, int64_t firstClockMs) {
    if (firstClockMs < 0 || nowMs < firstClockMs) return 500;
    // A wait of N hundredths from a reading in hundredth h0 is over at the start of hundredth
    // h0 + N + 1 (the elapsed time must be more than N): with N a multiple of 50, those starts.
    const int64_t first = (firstClockMs / 10 + 1) * 10;
    if (nowMs < first) return static_cast<int>(first - nowMs);
    const int64_t next = first + ((nowMs - first) / 500 + 1) * 500;
    return static_cast<int>(next - nowMs);
}

// Keys delivered in all, and as many when the last sleep began.
static uint32_t keysDelivered = 0;
static uint32_t keysBeforeSleep = 0;

void DeliverKey(uint8_t character) {
    PushKey(character);
    ++keysDelivered;
}

uint32_t KeysDelivered() { return keysDelivered; }

bool MustNotSleep() {
    const bool keyTaken = keysDelivered != keysBeforeSleep;
    keysBeforeSleep = keysDelivered;
    return keyTaken || EndingAnnounced() || closeRequested;
}

void SleepBegins() { keysBeforeSleep = keysDelivered; }

void ResetKeyWait() { keysDelivered = keysBeforeSleep = 0; }

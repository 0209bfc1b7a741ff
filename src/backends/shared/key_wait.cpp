// Whether a backend may sleep while the game looks for a key.
#include "backends/shared/key_wait.h"

#include "platform/backend.h"
#include "platform/platform.h"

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

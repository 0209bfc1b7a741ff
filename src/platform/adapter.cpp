// The few adapter registers the band copy touches, kept as plain state.
#include "platform/backend.h"
#include "platform/platform.h"

AdapterRegisters adapter = {0, 0x0F, 0xFF};

void SetAdapterWriteMode(uint8_t mode) { adapter.writeMode = mode; }

void RestoreAdapterDefaults() {
    SetAdapterWriteMode(0);
    adapter.mapMask = 0x0F;  // all four planes
    adapter.bitMask = 0xFF;  // every bit of each byte
}

void ShowBandStep() { BackendBandStepShown(); }

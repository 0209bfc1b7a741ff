// Clock readings and the random generator, whose whole state is one 32-bit value.
#include "platform/backend.h"
#include "platform/platform.h"

ClockReading ReadClock() { return BackendReadClock(); }

uint32_t randomSeed = 0;

void ResetRandom() { randomSeed = 0; }

void SeedFromClock() {
    const ClockReading now = ReadClock();
    randomSeed = ((now.hour * 60u + now.minute) * 60u + now.second) * 100u + now.hundredths;
}

// A 32-bit linear congruential step with a mixing output, so that writing a saved state
// back repeats the same draws.
static uint32_t NextRandom() {
    randomSeed = randomSeed * 1664525u + 1013904223u;
    uint32_t mixed = randomSeed;
    mixed ^= mixed >> 16;
    mixed *= 0x7FEB352Du;
    mixed ^= mixed >> 15;
    mixed *= 0x846CA68Bu;
    mixed ^= mixed >> 16;
    return mixed;
}

int RandomBelow(int n) {
    if (n <= 1) return 0;
    // Rejecting the top partial range keeps every result equally likely.
    const uint32_t range = static_cast<uint32_t>(n);
    const uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    uint32_t value = NextRandom();
    while (value >= limit) value = NextRandom();
    return static_cast<int>(value % range);
}

// The machine's time of day as the game's clock reads it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The local time of day at a moment given in milliseconds since 1970, as a clock reading.
ClockReading LocalClockReading(int64_t millisecondsSinceEpoch);

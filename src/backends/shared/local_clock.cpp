// The machine's time of day as the game's clock reads it.
#include "backends/shared/local_clock.h"

#include <ctime>

ClockReading LocalClockReading(int64_t millisecondsSinceEpoch) {
    const std::time_t seconds = static_cast<std::time_t>(millisecondsSinceEpoch / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t milliseconds = millisecondsSinceEpoch % 1000;
    return {static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
            static_cast<uint16_t>(local.tm_sec), static_cast<uint16_t>(milliseconds / 10)};
}

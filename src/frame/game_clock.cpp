// The play clock: it counts only while a game is on screen and paces the status refresh.
#include <cmath>

#include "frame/frame.h"
#include "render/render.h"

ClockReading segmentStart = {};
double playSeconds = 0;
double bankedSeconds = 0;

void ResetGameClock() {
    segmentStart = {};
    playSeconds = bankedSeconds = 0;
}

void MarkSegmentStart() { segmentStart = ReadClock(); }

static constexpr long hundredthsPerHour = 360000;
static constexpr long hundredthsPerDay = 24 * hundredthsPerHour;

static long InHundredths(long hour, long minute, long second, long hundredths) {
    return ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

double ElapsedSince(uint16_t hour, uint16_t minute, uint16_t second, uint16_t hundredths) {
    const ClockReading now = ReadClock();

    // The minutes, seconds and hundredths with their borrows give any interval under an
    // hour, midnight included. A borrow may raise the start second or minute to 60.
    int startSecond = second;
    int startMinute = minute;
    double elapsed;
    if (now.hundredths >= hundredths) {
        elapsed = (now.hundredths - hundredths) / 100.0;
    } else {
        elapsed = (now.hundredths + 100 - hundredths) / 100.0;
        ++startSecond;
    }
    if (now.second >= startSecond) {
        elapsed = (now.second + elapsed) - startSecond;
    } else {
        elapsed = (now.second + elapsed + 60) - startSecond;
        ++startMinute;
    }
    if (now.minute >= startMinute)
        elapsed += (now.minute - startMinute) * 60;
    else
        elapsed += (now.minute + 60 - startMinute) * 60;

    // A play segment may run past an hour; the hours must count then, or the status panel
    // would stop refreshing until the minutes caught up again.
    long whole = InHundredths(now.hour, now.minute, now.second, now.hundredths) -
                 InHundredths(hour, minute, second, hundredths);
    whole %= hundredthsPerDay;
    if (whole < 0) whole += hundredthsPerDay;
    if (whole >= hundredthsPerHour) return static_cast<double>(whole) / 100.0;
    return elapsed;
}

void ClockTick() {
    const double elapsed =
        ElapsedSince(segmentStart.hour, segmentStart.minute, segmentStart.second, segmentStart.hundredths);
    if (elapsed > playSeconds - bankedSeconds) {
        const double fresh = ElapsedSince(segmentStart.hour, segmentStart.minute, segmentStart.second,
                                          segmentStart.hundredths);
        playSeconds = std::round(fresh) + bankedSeconds + 1;
        RefreshStatus();
    }
}

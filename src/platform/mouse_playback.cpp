// Mouse readings played back on the clock, for a recorded game watched again: the game reads
// them as it reads the mouse, so it plays the game with its own screens and pace.
#include <deque>

#include "platform/backend.h"
#include "platform/platform.h"

bool mousePlayedBack = false;
static std::deque<PlayedReading> waiting;
static PlayedReading current = {0, 0, 0, 0};
static bool anchored = false;
static long lastDueHundredths = 0;  // of the day, when the reading on show became due

static constexpr long hundredthsPerDay = 24L * 60 * 60 * 100;

static long NowHundredths() {
    const ClockReading now = ReadClock();
    return ((now.hour * 60L + now.minute) * 60 + now.second) * 100 + now.hundredths;
}

// The clock's advance since the reading on show became due, across midnight.
static long SinceLastDue() {
    long since = NowHundredths() - lastDueHundredths;
    if (since < 0) since += hundredthsPerDay;
    return since;
}

void PlayBackMouse(std::vector<PlayedReading> readings) {
    waiting.assign(readings.begin(), readings.end());
    mousePlayedBack = !waiting.empty();
    anchored = false;
    current = {0, 0, 0, 0};
}

void ResetMousePlayback() {
    PlayBackMouse({});
    lastDueHundredths = 0;
}

int32_t PlayedReadingDueInMilliseconds() {
    if (!mousePlayedBack) return -1;
    if (!anchored || waiting.empty()) return 0;
    const long left = static_cast<long>(waiting.front().afterHundredths) - SinceLastDue();
    return left <= 0 ? 0 : static_cast<int32_t>(left * 10);
}

static void StopWatching() {
    mousePlayedBack = false;
    waiting.clear();
    closeRequested = true;
}

// Called with what the player's own mouse read; gives what the game is to read instead.
void PlayedMouseReading(int16_t& buttons, int16_t& x, int16_t& y, bool keyTyped) {
    if (buttons != 0 || keyTyped) {
        StopWatching();
    } else {
        if (!anchored) {
            anchored = true;
            lastDueHundredths = NowHundredths();
        }
        // One reading at a time, so that a press and its release are both seen.
        if (!waiting.empty() && SinceLastDue() >= static_cast<long>(waiting.front().afterHundredths)) {
            lastDueHundredths = (lastDueHundredths + waiting.front().afterHundredths) % hundredthsPerDay;
            current = waiting.front();
            waiting.pop_front();
        } else if (waiting.empty()) {
            StopWatching();
        }
    }
    buttons = current.buttons;
    x = current.x;
    y = current.y;
}

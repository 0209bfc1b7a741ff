// The clock on the text screen, and how long an idle poll there sleeps.
#include "backends/shared/text_clock.h"

#include "platform/platform.h"

static int64_t textFirstClockMs = -1;  // the text screen's first clock reading, -1: none yet
static int64_t textShownMs = -1;       // when it first showed after that reading, -1: not yet

static int64_t TextClockMs(int64_t nowMs) {
    if (textFirstClockMs < 0) return nowMs;
    if (textShownMs < 0) return textFirstClockMs;
    return nowMs - (textShownMs - textFirstClockMs);
}

int64_t GameClockMs(int64_t nowMs) {
    if (surfaceOpen) return nowMs;
    if (textFirstClockMs < 0) textFirstClockMs = nowMs;
    return TextClockMs(nowMs);
}

void TextScreenShown(int64_t nowMs) {
    if (textFirstClockMs >= 0 && textShownMs < 0) textShownMs = nowMs;
}

int TextScreenSleepMs(int64_t nowMs) { return TextScreenWaitMs(TextClockMs(nowMs), textFirstClockMs); }

void ResetTextClock() { textFirstClockMs = textShownMs = -1; }

int TextScreenWaitMs(int64_t textNowMs, int64_t firstClockMs) {
    constexpr int lookAgainMs = 500;
    constexpr int64_t noticeHundredths = 1000;
    if (firstClockMs < 0) return lookAgainMs;
    // A wait of N hundredths from a reading in hundredth h0 is over at the start of hundredth
    // h0 + N + 1: the elapsed time must be more than N.
    const int64_t due = (firstClockMs / 10 + noticeHundredths + 1) * 10;
    if (textNowMs >= due || textNowMs < firstClockMs) return lookAgainMs;
    return static_cast<int>(due - textNowMs);
}

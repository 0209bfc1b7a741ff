// The clock on the text screen, and how long an idle poll there sleeps. A PC's text screen
// shows what is written at once; a window or a canvas takes a moment to show its first
// picture, in which nobody sees the notice. So from the text screen's first clock reading until
// it first shows, the clock the game reads stands still: the notice's ten seconds count from
// when it shows. Times are milliseconds since 1970.
#pragma once

#include <cstdint>

// The time of day the game reads now: on the graphics screen the time itself; on the text
// screen the text clock, whose first reading this notes.
int64_t GameClockMs(int64_t nowMs);
// The text screen is on show as it is now.
void TextScreenShown(int64_t nowMs);
// How long an idle key poll on the text screen may sleep: until the notice's ten seconds are
// over by the text clock.
int TextScreenSleepMs(int64_t nowMs);
// Forgets the text clock's first reading and showing: graphics start or end, a backend's reset.
void ResetTextClock();

// The same for a text clock reading textNowMs, first read at firstClockMs (< 0: not read yet).
// The notice times its ten seconds in hundredths from its first reading: the wait wakes at the
// first hundredth past them, in one sleep; a poll that finds the game still waiting then (a
// clock put back) looks again twice a second, as it does before the clock is read.
int TextScreenWaitMs(int64_t textNowMs, int64_t firstClockMs);

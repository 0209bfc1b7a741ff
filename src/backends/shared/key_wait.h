// How long a backend may sleep while the game waits for a key.
#pragma once

#include <cstdint>

// How long an idle poll on the text screen may sleep, in milliseconds, nowMs being the time
// of day and firstClockMs the time of the screen's first clock reading (both in ms since
// the epoch; firstClockMs < 0 when the clock has not been read). The game reads the clock in
// hundredths and times its waits from a reading, in half seconds: the poll wakes at the first
// hundredth after each half second counted from that reading, when such a wait is due, and
// only then, twice a second.
int TextScreenWaitMs(int64_t nowMs, int64_t firstClockMs);

// A key for the game: put into the keyboard buffer and counted, so that a poll knows the game
// has not yet looked at it.
void DeliverKey(uint8_t character);
uint32_t KeysDelivered();
// Whether a poll must give the game a look before any sleep: a key came since the last sleep
// began, or the program is ending (Escape on the title reads the mouse again before it ends,
// and a closed window must not wait for more input). Either way the next sleep starts now.
bool MustNotSleep();
// A sleep begins: keys delivered from now on wake the poll after it.
void SleepBegins();
// Forgets the keys counted, for a backend's reset.
void ResetKeyWait();

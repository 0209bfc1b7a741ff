// Whether a backend may sleep while the game looks for a key.
#pragma once

#include <cstdint>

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

// The button changes that a window backend has seen and the game has not yet read, oldest
// first, so that a press and a release between two mouse readings are both seen. Plain
// bookkeeping with times in milliseconds: each backend feeds it from its own events and
// clock.
#pragma once

#include <cstdint>

// A button change the game has not read after this long was made while it was not watching
// the mouse (the notice, the name entry): the PC's driver would have lost it too.
inline constexpr double staleMouseChangeMs = 3000;

// A press or release, with the buttons held after it and the screen pixel where it happened.
void NoteButtonChange(int16_t buttons, int16_t x, int16_t y, double nowMs);
// A move of the pointer. Between two button changes, moves are kept as one entry; with no
// change waiting, the next reading takes the pointer as it is and nothing is kept.
void NotePointerMove(int16_t buttons, int16_t x, int16_t y, double nowMs);

// Whether a mouse reading now would tell the game anything new: a change is waiting, or the
// pointer is not where the last reading put it.
bool MouseNews(int16_t pointerX, int16_t pointerY);
// Whether a change waits for a reading that is coming: one no reading has come for in a
// while (the notice) must not keep a poll awake.
bool MouseChangeAwaited(double nowMs);

// A reading: the oldest change still fresh or, with none, the buttons held and the pointer
// as they are now.
void ReadMouseChange(double nowMs, int16_t heldButtons, int16_t pointerX, int16_t pointerY, int16_t& buttons,
                     int16_t& x, int16_t& y);

// Forgets every waiting change (a fresh mouse driver).
void ClearMouseChanges();
// Forgets the last reading too, for a backend's reset.
void ResetMouseChanges();

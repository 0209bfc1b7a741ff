// The pointer of a window backend (the desktop window, the browser's canvas) as the game reads
// it: where it is, whether it shows over the picture, the buttons down, and what a key of
// keyboard play, the start and end of graphics, and a wait for a key do to it. Each backend
// feeds it from its own events and clock.
#pragma once

#include <cstdint>

#include "backends/shared/keyboard_play.h"

extern int16_t pointerScreenX, pointerScreenY;  // the screen pixel under it
extern bool pointerOverPicture;  // over the picture, or put there by the keys: the arrow may show
// The buttons down now, bit 0 left, bit 1 right, bit 2 middle: the mouse's own, and the one
// the keys hold while they carry a piece.
extern int16_t heldButtons;
extern int16_t mouseButtons;
// The game waits for a key (a name for the best scores): the keys of keyboard play type.
extern bool waitingForKey;

// A key of keyboard play pressed, or repeated while held: true when the game takes it, as a
// move or a click of the pointer, which then shows over the picture; `moved` says whether it
// went anywhere. tabLeaves: Tab past the last button is not taken (the page's focus moves on).
bool ApplyPlayKey(PlayKey key, bool repeat, bool tabLeaves, double nowMs, bool& moved);

// Graphics start, and end, with a fresh mouse driver: nothing clicked before counts, and a
// piece the keys carried is let go.
void FreshMouse();

// The game reads a key and none is waiting: takes in what has arrived, then sleeps for input
// until a key comes, the program is ending, or the player may be gone (a page hidden).
void WaitForKey(void (*takeInput)(), void (*sleepForInput)());

// As the program starts, for a backend's reset.
void ResetWindowPointer();

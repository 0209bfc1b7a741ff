// Keys as a PC keyboard gave them to a program, with Shift, Ctrl or Alt held: one table for
// the window and the browser, which each name the key pressed by its PC scan code.
#pragma once

#include <cstdint>

// The modifiers held, as a sum of these.
constexpr unsigned keyShift = 1, keyCtrl = 2, keyAlt = 4;

// The PC scan code of a letter key: where that letter is on a PC's keyboard, so that any
// layout's letter gives its own code. 0 for anything but 'a'-'z' and 'A'-'Z'.
uint8_t LetterScanCode(char32_t letter);

// What the game gets for the key of PC scan code `scanCode` pressed with `modifiers` (the
// sum of those held): the count of bytes put in `bytes`, 0 when the key gives nothing, 1 for a
// character, 2 for a key without one (0, then a scan code); -1 for a key whose character
// comes from the system's text input (a letter with neither Ctrl nor Alt, or with both, which
// some layouts use to type a character) or that the table does not hold.
int PcKeyBytes(uint8_t scanCode, unsigned modifiers, uint8_t bytes[2]);

// Playing with the keyboard alone: the arrows, Tab, Enter, Space and Escape become the mouse
// gestures the game already reads (moves of the pointer, clicks, the carrying of the next
// piece), the same in every backend. A backend names its keys, asks what each one does and
// applies the steps to its own pointer and buttons; a key not taken keeps its old path into
// the keyboard buffer.
#pragma once

#include <cstdint>

enum class PlayKey : uint8_t { Left, Right, Up, Down, Tab, BackTab, Enter, Space, Escape };

// The pointer goes to (x, y) with these buttons held by the keys (bit 0 while a piece is
// carried). A step that changes the buttons is a press or a release there.
struct PointerStep {
    int16_t buttons, x, y;
};

struct PlayKeyGesture {
    bool taken = false;  // false: the key goes to the keyboard buffer as before
    int count = 0;
    PointerStep steps[2] = {};
};

// What the keys remember between two keys.
struct KeyboardPlay {
    bool carrying = false;         // a piece is up, carried by the arrows
    int16_t homeX = 0, homeY = 0;  // where it was taken up: Escape puts it back there
    int lastTaken = -1;            // the last key pressed and taken: its repeats are taken too
    bool tabFromStart = false;     // the next Tab starts from the first button again
};
extern KeyboardPlay keyboardPlay;

// A key pressed, or repeated while held. gameReadsMouse: the game is reading the mouse on
// the graphics screen (not typing a name, not the notice). tabLeaves: Tab past the last
// button is not taken, so the page's next control gets the focus; otherwise Tab goes round.
// (x, y) is the pointer now and heldButtons the buttons down now, mouse and keys together.
PlayKeyGesture PressPlayKey(KeyboardPlay& play, PlayKey key, bool repeat, bool gameReadsMouse, bool tabLeaves,
                            int16_t x, int16_t y, int16_t heldButtons);

// Whether a piece carried by the keys or a finger and let go at (x, y) would click a button
// there rather than fall on the board: it goes back to its box instead. Only the mouse's own
// release over a button is a click, as it always was.
bool LetGoOnButton(int16_t x, int16_t y);

// The buttons the keys hold down now.
int16_t KeyboardButtons(const KeyboardPlay& play);

// Carries the steps out on a backend's pointer: it goes where the step says, and a change of
// the buttons held (the mouse's and the keys' together) is a press or a release for the
// game's next readings. The pointer's new place is news by itself.
void ApplyPointerSteps(const PlayKeyGesture& gesture, int16_t mouseButtons, double nowMs, int16_t& x,
                       int16_t& y, int16_t& heldButtons);

// The bytes a key puts into the keyboard buffer when it is not taken (at most two), as a PC
// keyboard gave them.
int KeyBytes(PlayKey key, uint8_t bytes[2]);

// What a window backend last showed of the screen, to tell when it must be shown again: an
// idle poll then costs a few comparisons rather than a picture.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct ShownScreen {
    bool valid;  // false: show again whatever else says (a new window, a resize)
    uint32_t generation;
    bool graphics, pointer;  // graphics rather than the text screen; our arrow over it
    int16_t pointerX, pointerY;
    ButtonArea lifted;  // the carried piece shown lifted, when drawn
    uint8_t text[textRows][textColumns];
    uint8_t pixels[screenHeight][screenWidth];
    PaletteEntry palette[16];
};

// Whether the screen, with our arrow at the pointer or without it and with the piece lifted
// or not, differs from what is shown.
bool ScreenChanged(ShownScreen& shown, bool pointer, int16_t pointerX, int16_t pointerY,
                   const ButtonArea& lifted);
// Whether the text screen differs from the one shown.
bool TextChanged(const ShownScreen& shown);
// The screen as it is now has been shown.
void NoteScreenShown(ShownScreen& shown, bool pointer, int16_t pointerX, int16_t pointerY,
                     const ButtonArea& lifted);

// The pointer as a backend draws it over the picture, never into the surface.
#pragma once

#include <cstdint>

// The pointer as the window draws it over a 640 x 350 frame of 0xAARRGGBB pixels: an arrow
// whose tip (the hot spot) is at (x, y), clipped to the frame.
inline constexpr int pointerArrowWidth = 11;
inline constexpr int pointerArrowHeight = 16;
void DrawPointerArrow(uint32_t* frame, int x, int y);
// The same for one row of the frame: screen row frameY of 640 pixels, in any pixel format
// given the arrow's white and black.
void DrawPointerArrowRow(uint32_t* row, int frameY, int x, int y, uint32_t white, uint32_t black);

// Whether the arrow is drawn: on the graphics screen at show level 0, while the pointer is
// over the picture or a button is held (a drag carried out of the window keeps its arrow).
bool PointerOnShow(bool overPicture, int16_t heldButtons);

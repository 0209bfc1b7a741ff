// A piece the keys carry, shown lifted off its place: a backend draws it over the picture, as
// it draws the pointer, and never into the surface, whose pixels stay the game's own.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// How far up and to the left the piece shows, in screen pixels; where it lies on the surface
// a shadow shows through.
inline constexpr int pieceLift = 3;
// The shadow's colour, 0xAARRGGBB: a dark grey, which shows on the board's black too.
inline constexpr uint32_t liftShadow = 0xFF383838u;

// The piece to show lifted: the carried piece's place while the keys hold it, or an area not
// drawn.
ButtonArea LiftedPiece(bool keysCarry);

// Screen row y of the picture with the piece lifted, over the 640 pixels of that row as
// converted already: the shadow on the piece's own place, then the piece's pixels (from the
// surface, through the sixteen colours) up and to the left. `shadow` in the row's own format.
void DrawLiftedPieceRow(uint32_t* row, int y, const ButtonArea& piece, const uint32_t colours[16],
                        uint32_t shadow);
// The same over a whole 640 x 350 frame.
void DrawLiftedPiece(uint32_t* frame, const ButtonArea& piece, const uint32_t colours[16], uint32_t shadow);
// The rows of the picture a lifted piece changes: first > last when none.
void LiftedPieceRows(const ButtonArea& piece, int& first, int& last);

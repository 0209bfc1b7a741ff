// Rope pieces: a Straight is three bands of one colour, a Crossing two ropes of fifteen
// lines each, and an empty cell only a dark red outline. Ropes reach one row into the cell
// below, so the next cell drawn under them covers that row again.
#include "field/field.h"
#include "platform/platform.h"
#include "render/render.h"

// Fifteen parallel lines from (x + top, y) to (x + bottom, y + cellHeight), dark to bright.
static void DrawRope(int x, int y, int colour, int top, int bottom) {
    const int yEnd = y + cellHeight;
    SetDrawColour(3 * colour - 2);
    for (int i = 4; i <= 7; ++i) DrawLine(x + top - i, y, x + bottom - i, yEnd);
    SetDrawColour(3 * colour - 1);
    for (int i = -3; i <= 3; ++i) DrawLine(x + top + i, y, x + bottom + i, yEnd);
    SetDrawColour(3 * colour);
    for (int i = 4; i <= 7; ++i) DrawLine(x + top + i, y, x + bottom + i, yEnd);
}

void DrawPiece(int16_t x, int16_t y, const Piece& piece) {
    HidePointer();
    const int h = cellWidth / 2;
    const int bottom = y + cellHeight;
    switch (piece.kind) {
    case Empty:
        SetDrawColour(4);
        DrawRectangle(x, y, x + cellWidth - 1, y + cellHeight - 1);
        break;
    case Straight:
        SetFillColour(0);
        FillBar(x, y, x + cellWidth - 1, y + cellHeight - 1);
        SetFillColour(3 * piece.colourA - 2);
        FillBar(x + h - 7, y, x + h - 4, bottom);
        SetFillColour(3 * piece.colourA - 1);
        FillBar(x + h - 3, y, x + h + 3, bottom);
        SetFillColour(3 * piece.colourA);
        FillBar(x + h + 4, y, x + h + 7, bottom);
        break;
    case Crossing:
        SetFillColour(0);
        FillBar(x, y, x + 2 * cellWidth - 1, y + cellHeight - 1);
        // Rope B is drawn last, so it lies over rope A where they cross.
        DrawRope(x, y, piece.colourA, h, cellWidth + h);
        DrawRope(x, y, piece.colourB, cellWidth + h, h);
        break;
    default:  // a Crossing's right half is covered by the Crossing itself
        break;
    }
    ShowPointer();
}

void DrawCell(const Piece& cell, int16_t index) {
    HidePointer();
    DrawPiece(static_cast<int16_t>(32 + (index % columnCount) * cellWidth),
              static_cast<int16_t>(60 + (index / columnCount) * cellHeight), cell);
    ShowPointer();
}

// The play field as a whole: frame, cells, rope ends and the next-piece box.
#include "field/field.h"
#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"

void DrawTopColours() {
    HidePointer();
    for (int c = 0; c < columnCount; ++c) {
        const int16_t colour = topColours[c];
        if (colour < 1 || colour > 3 || !PictureIsWhole(pictures[colour].data(), pictures[colour].size()))
            continue;
        PasteImage(32 + c * cellWidth, 36, pictures[colour].data());
    }
    ShowPointer();
}

void DrawBoardFrame() {
    HidePointer();
    const int w = columnCount * cellWidth;
    const int h = rowCount * cellHeight;
    SetDrawColour(10);
    DrawRectangle(32, 29, 31 + w, 59 + h);
    SetDrawColour(11);
    DrawRectangle(31, 28, 32 + w, 60 + h);
    DrawRectangle(30, 27, 33 + w, 61 + h);
    SetDrawColour(12);
    DrawRectangle(29, 26, 34 + w, 62 + h);
    ShowPointer();
}

void DrawNextPieceBox() {
    HidePointer();
    // The bar is always as wide as a Crossing's frame, so a narrower frame replaces it.
    SetFillColour(0);
    FillBar(396, 146, 404 + 2 * cellWidth, 154 + cellHeight);
    const int width = nextPiece.kind * cellWidth;
    SetDrawColour(10);
    DrawRectangle(399, 149, 401 + width, 151 + cellHeight);
    SetDrawColour(11);
    DrawRectangle(398, 148, 402 + width, 152 + cellHeight);
    DrawRectangle(397, 147, 403 + width, 153 + cellHeight);
    SetDrawColour(12);
    DrawRectangle(396, 146, 404 + width, 154 + cellHeight);
    DrawPiece(400, 150, nextPiece);
    ShowPointer();
}

void DrawBoard() {
    HidePointer();
    SetFillColour(0);
    FillBar(0, 60, (columnCount + 1) * cellWidth, (rowCount + 3) * cellHeight);
    ShowPointer();
    DrawBoardFrame();
    // In increasing order: each cell covers the rope row that the cell above drew into it,
    // and a Crossing comes before its right half.
    for (int i = 0; i < rowCount * columnCount; ++i) DrawCell(boardCells[i], static_cast<int16_t>(i));
    DrawTopColours();
    DrawNextPieceBox();
}

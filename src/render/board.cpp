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

// The wooden frame of the board and of the next-piece box: four rectangles, each one pixel
// outside the last, from the dark inner edge to the light outer one.
static void DrawWoodenFrame(int x1, int y1, int x2, int y2) {
    static const int colours[4] = {10, 11, 11, 12};
    for (int ring = 0; ring < 4; ++ring) {
        SetDrawColour(colours[ring]);
        DrawRectangle(x1 - ring, y1 - ring, x2 + ring, y2 + ring);
    }
}

void DrawBoardFrame() {
    HidePointer();
    DrawWoodenFrame(32, 29, 31 + columnCount * cellWidth, 59 + rowCount * cellHeight);
    ShowPointer();
}

void DrawNextPieceBox() {
    HidePointer();
    // The bar is always as wide as a Crossing's frame, so a narrower frame replaces it.
    SetFillColour(0);
    FillBar(396, 146, 404 + 2 * cellWidth, 154 + cellHeight);
    DrawWoodenFrame(399, 149, 401 + nextPiece.kind * cellWidth, 151 + cellHeight);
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

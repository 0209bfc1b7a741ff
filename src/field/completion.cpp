// Taking the two full top rows away: the ropes leaving them become the new rope ends, the
// board slides up, and now and then a fixed row appears at the bottom to connect to.
#include "field/field.h"
#include "platform/platform.h"
#include "render/render.h"

static bool TopRowsFull() {
    for (int i = 0; i < 2 * columnCount; ++i)
        if (boardCells[i].kind == Empty) return false;
    return true;
}

// Black fills the board from the bottom while its picture slides up two rows, as many
// steps as a cell is high.
static void SlideBoardUp() {
    HidePointer();
    SetDrawColour(0);
    const int right = 32 + columnCount * cellWidth;
    DrawLine(32, rowCount * cellHeight + 58, right, rowCount * cellHeight + 58);
    DrawLine(32, rowCount * cellHeight + 57, right, rowCount * cellHeight + 57);
    for (int s = 0; s < cellHeight; ++s)
        ScrollBand(32, static_cast<int16_t>(60 + 2 * cellHeight - 2 * s), static_cast<int16_t>(right),
                   static_cast<int16_t>(58 + rowCount * cellHeight - 2 * s), -2);
    ShowPointer();
}

void CompleteRow() {
    if (!TopRowsFull()) return;

    for (int c = 0; c < columnCount; ++c) topColours[c] = boardCells[c + columnCount].colourB;
    for (int i = 0; i < (rowCount - 2) * columnCount; ++i) boardCells[i] = boardCells[i + 2 * columnCount];
    for (int i = (rowCount - 2) * columnCount; i < rowCount * columnCount; ++i) boardCells[i] = {Empty, 0, 0};

    // The pace quickens with the score earned before this completion.
    ++rowsCleared;
    patternPeriod = 5;
    if (score > 1500) patternPeriod = 4;
    if (score > 3000) patternPeriod = 3;
    if (score > 4500) patternPeriod = 2;
    rowsCleared = static_cast<int16_t>(rowsCleared % patternPeriod);
    if (rowsCleared == 0) {
        const int p = RandomBelow(6) + 1;
        const int lastRow = (rowCount - 1) * columnCount;
        for (int c = 0; c < 5; ++c) boardCells[lastRow + c] = rowPatterns[p][c];
    }

    SlideBoardUp();
    DrawTopColours();
    DrawBoard();
    score += 100;
}

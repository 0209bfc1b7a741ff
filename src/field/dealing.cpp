// Dealing the next piece at random, but never one that would tip the balance of colours
// and kinds dealt so far; and bringing a new game into its starting state.
#include "field/field.h"
#include "frame/frame.h"
#include "render/render.h"

void MarkAllowedVariants(bool allowed[6]) {
    const int32_t k1 = kindCounters[1], k2 = kindCounters[2], k3 = kindCounters[3];
    const int32_t k4 = kindCounters[4], k5 = kindCounters[5];
    const int32_t colourOneWeight = 2 * k1 + 4 * k5;
    const int32_t colourTwoWeight = 3 * k2 + k3 + k4;
    for (int v = 1; v <= 5; ++v) allowed[v] = true;
    if (colourOneWeight > colourTwoWeight + 3) allowed[1] = allowed[5] = false;
    if (colourTwoWeight > colourOneWeight + 3) allowed[2] = allowed[3] = allowed[4] = false;
    if (k3 + k4 + k5 > 2 * k1) allowed[3] = allowed[4] = allowed[5] = false;
    if (k3 > k4 + 2) allowed[3] = false;
    if (k4 > k3 + 2) allowed[4] = false;
}

void DealNextPiece() {
    bool allowed[6];
    MarkAllowedVariants(allowed);
    // The two colour rules exclude each other, so a Straight is always left to draw.
    int v = RandomBelow(5) + 1;
    while (!allowed[v]) v = RandomBelow(5) + 1;
    nextPiece = pieceVariants[v];
    DrawNextPieceBox();
    ++kindCounters[v];
}

void ResetBoard() {
    for (Piece& cell : boardCells) cell = {Empty, 0, 0};
    // Half the time the colour-1 Straight, never the colour-2 one; not counted.
    static const int firstVariant[6] = {1, 1, 1, 3, 4, 5};
    nextPiece = pieceVariants[firstVariant[RandomBelow(6)]];
}

void StartNewGame() {
    ResetBoard();
    score = 0;
    rowsCleared = 0;
    playSeconds = 0;
    bankedSeconds = 0;
    for (int v = 1; v <= 5; ++v) kindCounters[v] = 0;
    dragActive = -1;
    for (int c = 0; c < columnCount; ++c) topColours[c] = static_cast<int16_t>(c % 2 == 0 ? 1 : 2);
}

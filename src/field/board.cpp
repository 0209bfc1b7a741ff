// The state of a game: the cells, the rope ends above them, the offered piece, the score and
// the counters the rules keep. All of it is zero until start-up sets the dimensions.
#include "field/field.h"

Piece boardCells[100];
int16_t topColours[11];
Piece nextPiece;
int16_t columnCount;
int16_t rowCount;
int16_t cellWidth;
int16_t cellHeight;
int32_t score;
int32_t kindCounters[6];
int16_t rowsCleared;
int16_t patternPeriod;

void ResetField() {
    for (Piece& cell : boardCells) cell = {};
    for (int16_t& colour : topColours) colour = 0;
    nextPiece = {};
    columnCount = rowCount = cellWidth = cellHeight = 0;
    score = 0;
    for (int32_t& count : kindCounters) count = 0;
    rowsCleared = 0;
    patternPeriod = 0;
}

// The five pieces that can be offered; the number is also the index into kindCounters.
const Piece pieceVariants[6] = {
    {Empty, 0, 0},     // not used
    {Straight, 1, 1},  // colour 1 only
    {Straight, 2, 2},  // colour 2 only
    {Crossing, 1, 2},  // colour 1 from top-left to bottom-right, colour 2 the other way
    {Crossing, 2, 1},  // colour 2 from top-left to bottom-right, colour 1 the other way
    {Crossing, 1, 1},  // colour 1 only
};

// The bottom rows the player must connect to: one colour-1 Straight and two mixed
// Crossings, each followed by its right half with the colours swapped.
const Piece rowPatterns[7][5] = {
    {},
    {{Crossing, 2, 1}, {CrossingRight, 1, 2}, {Straight, 1, 1}, {Crossing, 1, 2}, {CrossingRight, 2, 1}},
    {{Crossing, 2, 1}, {CrossingRight, 1, 2}, {Crossing, 1, 2}, {CrossingRight, 2, 1}, {Straight, 1, 1}},
    {{Crossing, 1, 2}, {CrossingRight, 2, 1}, {Crossing, 2, 1}, {CrossingRight, 1, 2}, {Straight, 1, 1}},
    {{Straight, 1, 1}, {Crossing, 2, 1}, {CrossingRight, 1, 2}, {Crossing, 1, 2}, {CrossingRight, 2, 1}},
    {{Straight, 1, 1}, {Crossing, 1, 2}, {CrossingRight, 2, 1}, {Crossing, 2, 1}, {CrossingRight, 1, 2}},
    {{Crossing, 1, 2}, {CrossingRight, 2, 1}, {Straight, 1, 1}, {Crossing, 2, 1}, {CrossingRight, 1, 2}},
};

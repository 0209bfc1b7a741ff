// The board, the pieces and the rules of play.
#pragma once

#include <cstdint>

enum PieceKind : int16_t { Empty = 0, Straight = 1, Crossing = 2, CrossingRight = 3 };

// For every board cell colourA is the rope colour at its top edge, colourB at its bottom.
struct Piece {
    int16_t kind;
    int16_t colourA;
    int16_t colourB;
};

extern Piece boardCells[100];
extern int16_t topColours[11];
extern Piece nextPiece;
extern int16_t columnCount;
extern int16_t rowCount;
extern int16_t cellWidth;
extern int16_t cellHeight;
extern int32_t score;
extern int32_t kindCounters[6];  // 1..5
extern int16_t rowsCleared;
extern int16_t patternPeriod;

extern const Piece pieceVariants[6];   // 1..5
extern const Piece rowPatterns[7][5];  // 1..6

bool CanPlace(int16_t column, int16_t row, const Piece& piece);
void PlacePiece(int16_t x, int16_t y);
void DealNextPiece();
// Clears allowed[v] for every variant v (1..5) that the balance of kindCounters forbids.
void MarkAllowedVariants(bool allowed[6]);
void ResetBoard();
// Every global above back to zero, as before start-up, for one process that runs the game
// again from the start (the tests). ResetBoard is the new game's, which keeps the dimensions.
void ResetField();
void StartNewGame();
void CompleteRow();

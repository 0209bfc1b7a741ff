// Stand-ins until the board, its rules, its drawing and the drag are written.
#include "field/field.h"
#include "render/render.h"

// Defines the shared board variables and gives the board, drawing and drag functions empty bodies,
// so that callers link while nothing is placed or drawn.
Piece boardCells[100];
int16_t topColours[11];
Piece nextPiece;
int16_t columnCount, rowCount, cellWidth, cellHeight;
int32_t score;
int32_t kindCounters[6];
int16_t rowsCleared, patternPeriod;
// A const at namespace scope is visible to other files only if an earlier declaration makes it
// extern.
const Piece pieceVariants[6] = {};
const Piece rowPatterns[7][5] = {};

// Refuses every position.
bool CanPlace(int16_t, int16_t, const Piece&) { return false; }
void PlacePiece(int16_t, int16_t) {}
void DealNextPiece() {}
void ResetBoard() {}
void StartNewGame() {}
void CompleteRow() {}

void DrawPiece(int16_t, int16_t, const Piece&) {}
void DrawCell(const Piece&, int16_t) {}
void DrawTopColours() {}
void DrawBoardFrame() {}
void DrawNextPieceBox() {}
void DrawBoard() {}

std::vector<uint8_t> saveUnder;
int16_t dragActive = -1;
int16_t HitNextPieceBox(int16_t, int16_t) { return -1; }
void StartDrag(int16_t, int16_t, int16_t) {}
void MoveDrag(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void EndDrag(int16_t, int16_t, int16_t) {}

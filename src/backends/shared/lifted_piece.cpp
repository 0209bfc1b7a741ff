// The carried piece shown lifted: its picture a few pixels up and to the left of where the game
// drew it, with a shadow on its own place, so that it never looks placed already.
#include "backends/shared/lifted_piece.h"

#include <algorithm>

ButtonArea LiftedPiece(bool keysCarry) {
    if (!keysCarry || !surfaceOpen || !carriedPieceOnShow.drawn) return {};
    return carriedPieceOnShow;
}

void DrawLiftedPieceRow(uint32_t* row, int y, const ButtonArea& piece, const uint32_t colours[16],
                        uint32_t shadow) {
    if (!piece.drawn) return;
    const int left = std::max<int>(piece.x1, 0), right = std::min<int>(piece.x2, screenWidth - 1);
    if (y >= piece.y1 && y <= piece.y2)
        for (int x = left; x <= right; ++x) row[x] = shadow;
    const int from = y + pieceLift;
    if (from < piece.y1 || from > piece.y2 || from >= screenHeight) return;
    for (int x = std::max(left, pieceLift); x <= right; ++x) row[x - pieceLift] = colours[surfacePixels[from][x] & 15];
}

void DrawLiftedPiece(uint32_t* frame, const ButtonArea& piece, const uint32_t colours[16], uint32_t shadow) {
    int first = 0, last = -1;
    LiftedPieceRows(piece, first, last);
    for (int y = first; y <= last; ++y) DrawLiftedPieceRow(frame + y * screenWidth, y, piece, colours, shadow);
}

void LiftedPieceRows(const ButtonArea& piece, int& first, int& last) {
    first = 0;
    last = -1;
    if (!piece.drawn) return;
    first = std::max(piece.y1 - pieceLift, 0);
    last = std::min<int>(piece.y2, screenHeight - 1);
}

// Where a piece may go, and what an accepted drop sets in motion.
#include "field/field.h"
#include "platform/platform.h"
#include "recording/recording.h"
#include "render/render.h"

// An empty neighbour accepts any rope; a filled one only its own colour.
static bool Matches(int16_t neighbour, int16_t colour) { return neighbour == 0 || neighbour == colour; }

bool CanPlace(int16_t column, int16_t row, const Piece& piece) {
    const int i = column + row * columnCount;
    const int16_t a = piece.colourA;
    const int16_t b = piece.colourB;
    if (boardCells[i].kind != Empty) return false;

    if (piece.kind != Crossing) {
        if (row == 0 && topColours[column] != a) return false;
        if (row > 0 && !Matches(boardCells[i - columnCount].colourB, a)) return false;
        if (row < rowCount - 1 && !Matches(boardCells[i + columnCount].colourA, b)) return false;
        return true;
    }

    // The rope entering top-left leaves bottom-right, and the other way round.
    if (column == columnCount - 1) return false;
    if (boardCells[i + 1].kind != Empty) return false;
    if (row == 0 && (topColours[column] != a || topColours[column + 1] != b)) return false;
    if (row > 0 && (!Matches(boardCells[i - columnCount].colourB, a) ||
                    !Matches(boardCells[i + 1 - columnCount].colourB, b)))
        return false;
    if (row < rowCount - 1 && (!Matches(boardCells[i + columnCount].colourA, b) ||
                               !Matches(boardCells[i + 1 + columnCount].colourA, a)))
        return false;
    return true;
}

void PlacePiece(int16_t x, int16_t y) {
    if (x < 20 || y < 20) return;
    // The cell whose top-left corner is nearest the dragged image's; the divisions truncate
    // toward zero, so the band just above the board still counts as row 0.
    const int column = (x - 32 + cellWidth / 2) / cellWidth;
    const int row = (y - 60 + cellHeight / 2) / cellHeight;
    if (column > columnCount - 1 || row < 0 || row > rowCount - 1) return;
    if (!CanPlace(static_cast<int16_t>(column), static_cast<int16_t>(row), nextPiece)) return;

    RecordDrop(static_cast<int16_t>(column), static_cast<int16_t>(row));
    const int i = column + row * columnCount;
    boardCells[i] = nextPiece;
    if (nextPiece.kind == Crossing) boardCells[i + 1] = {CrossingRight, nextPiece.colourB, nextPiece.colourA};
    DrawCell(boardCells[i], static_cast<int16_t>(i));
    CompleteRow();
    score += 10;
    // From the first piece on, leaving would lose something.
    ReportGameInProgress(true);
    DrawStatusPanel();  // once, so a completing drop shows its 110 points together
    DealNextPiece();
}

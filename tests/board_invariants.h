// The rules a board keeps through a whole game: checked after every drop by the property
// and soak tests.
#pragma once

#include <string>

#include "field/field.h"

// Checks a board after the fact: BoardFault walks the shared board row by row and returns the
// first broken rule as text, using the small helpers for comparing and naming pieces. It changes
// nothing. Each cell is tested alone first, then against its neighbours, so the neighbour tests
// can rely on a known kind and valid colours.
inline bool SamePiece(const Piece& a, const Piece& b) {
    return a.kind == b.kind && a.colourA == b.colourA && a.colourB == b.colourB;
}

inline std::string Describe(const Piece& p) {
    std::string text(1, '(');
    for (const int16_t field : {p.kind, p.colourA, p.colourB}) text += std::to_string(field) + ", ";
    // Drops the last comma and space: 1, 2, 1 gives "(1, 2, 1)".
    text.resize(text.size() - 2);
    return text + ")";
}

inline bool RopeColour(int16_t colour) { return colour == 1 || colour == 2; }

// An empty string when the board keeps every rule of a game in progress, otherwise the
// first fault found.
inline std::string BoardFault() {
    const int columns = columnCount, rows = rowCount;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Cells lie row by row: with 5 columns, column 3 of row 2 is cell 13.
            const Piece cell = boardCells[column + row * columns];
            const std::string where = " in column " + std::to_string(column) + ", row " + std::to_string(row);
            if (cell.kind == Empty) {
                if (cell.colourA != 0 || cell.colourB != 0) return "an empty cell with colours" + where;
                continue;
            }
            // Relies on Empty being the lowest kind and CrossingRight the highest.
            if (cell.kind < Empty || cell.kind > CrossingRight) return "an unknown kind" + where;
            if (!RopeColour(cell.colourA) || !RopeColour(cell.colourB))
                return "a colour other than 1 or 2" + where;
            if (cell.kind == Straight && cell.colourA != cell.colourB)
                return "a Straight of two colours" + where;
            if (cell.kind == Crossing) {
                if (column == columns - 1) return "a Crossing in the last column" + where;
                const Piece right = boardCells[column + 1 + row * columns];
                // The right half carries the colours swapped: a Crossing of 1 and 2 needs a
                // CrossingRight of 2 and 1.
                if (!SamePiece(right, {CrossingRight, cell.colourB, cell.colourA}))
                    return "a Crossing without its right half" + where;
            }
            if (cell.kind == CrossingRight) {
                // In column 0 an Empty piece takes the place of the missing neighbour; it never
                // matches, so the fault is reported.
                const Piece left = column > 0 ? boardCells[column - 1 + row * columns] : Piece{Empty, 0, 0};
                if (!SamePiece(left, {Crossing, cell.colourB, cell.colourA}))
                    return "a right half without its Crossing" + where;
            }
            if (row == 0 && cell.colourA != topColours[column])
                return "a piece that breaks its rope end" + where;
            if (row > 0) {
                const Piece above = boardCells[column + (row - 1) * columns];
                // colourB of the upper cell must continue as colourA below it. An empty cell above
                // is allowed.
                if (above.kind != Empty && above.colourB != cell.colourA)
                    return "a rope broken above" + where;
            }
        }
    for (int column = 0; column < columns; ++column)
        if (!RopeColour(topColours[column])) return "a rope end of a colour other than 1 or 2";
    if ((nextPiece.kind != Straight && nextPiece.kind != Crossing) || !RopeColour(nextPiece.colourA) ||
        !RopeColour(nextPiece.colourB))
        return "a next piece " + Describe(nextPiece);
    // The array always has 100 cells: a board of 8 by 10 leaves 80 to 99, which must stay Empty.
    for (int i = columns * rows; i < 100; ++i)
        if (boardCells[i].kind != Empty) return "cell " + std::to_string(i) + " beyond the board in use";
    return {};
}

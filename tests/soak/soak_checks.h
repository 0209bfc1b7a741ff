// What the soak test looks at between two gestures: the board's soundness, the whole state of
// a game to compare before and after, the score file on disk and the memory the program holds.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "field/field.h"
#include "screens/screens.h"

namespace soak {

inline bool SamePiece(const Piece& a, const Piece& b) {
    return a.kind == b.kind && a.colourA == b.colourA && a.colourB == b.colourB;
}

inline std::string Describe(const Piece& p) {
    std::string text(1, '(');
    for (const int16_t field : {p.kind, p.colourA, p.colourB}) text += std::to_string(field) + ", ";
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
            const Piece cell = boardCells[column + row * columns];
            const std::string where = " in column " + std::to_string(column) + ", row " + std::to_string(row);
            if (cell.kind == Empty) {
                if (cell.colourA != 0 || cell.colourB != 0) return "an empty cell with colours" + where;
                continue;
            }
            if (cell.kind < Empty || cell.kind > CrossingRight) return "an unknown kind" + where;
            if (!RopeColour(cell.colourA) || !RopeColour(cell.colourB))
                return "a colour other than 1 or 2" + where;
            if (cell.kind == Straight && cell.colourA != cell.colourB)
                return "a Straight of two colours" + where;
            if (cell.kind == Crossing) {
                if (column == columns - 1) return "a Crossing in the last column" + where;
                const Piece right = boardCells[column + 1 + row * columns];
                if (!SamePiece(right, {CrossingRight, cell.colourB, cell.colourA}))
                    return "a Crossing without its right half" + where;
            }
            if (cell.kind == CrossingRight) {
                const Piece left = column > 0 ? boardCells[column - 1 + row * columns] : Piece{Empty, 0, 0};
                if (!SamePiece(left, {Crossing, cell.colourB, cell.colourA}))
                    return "a right half without its Crossing" + where;
            }
            if (row == 0 && cell.colourA != topColours[column])
                return "a piece that breaks its rope end" + where;
            if (row > 0) {
                const Piece above = boardCells[column + (row - 1) * columns];
                if (above.kind != Empty && above.colourB != cell.colourA)
                    return "a rope broken above" + where;
            }
        }
    for (int column = 0; column < columns; ++column)
        if (!RopeColour(topColours[column])) return "a rope end of a colour other than 1 or 2";
    if ((nextPiece.kind != Straight && nextPiece.kind != Crossing) || !RopeColour(nextPiece.colourA) ||
        !RopeColour(nextPiece.colourB))
        return "a next piece " + Describe(nextPiece);
    for (int i = columns * rows; i < 100; ++i)
        if (boardCells[i].kind != Empty) return "cell " + std::to_string(i) + " beyond the board in use";
    return {};
}

// Everything a game in progress is made of.
struct Game {
    Piece cells[100];
    int16_t ropeEnds[5];
    Piece next;
    int32_t points;
    int32_t dealt[6];
    int16_t cleared;

    static Game Now() {
        Game game;
        std::copy(std::begin(boardCells), std::end(boardCells), game.cells);
        std::copy(topColours, topColours + 5, game.ropeEnds);
        game.next = nextPiece;
        game.points = score;
        std::copy(std::begin(kindCounters), std::end(kindCounters), game.dealt);
        game.cleared = rowsCleared;
        return game;
    }
    int DealtPieces() const { return dealt[1] + dealt[2] + dealt[3] + dealt[4] + dealt[5]; }
};

// An empty string when the two are the same game, otherwise the first difference.
inline std::string GameDifference(const Game& before, const Game& after) {
    for (int i = 0; i < 100; ++i)
        if (!SamePiece(before.cells[i], after.cells[i]))
            return "cell " + std::to_string(i) + " went from " + Describe(before.cells[i]) + " to " +
                   Describe(after.cells[i]);
    if (!std::equal(before.ropeEnds, before.ropeEnds + 5, after.ropeEnds)) return "the rope ends changed";
    if (!SamePiece(before.next, after.next))
        return "the next piece went from " + Describe(before.next) + " to " + Describe(after.next);
    if (before.points != after.points)
        return "the score went from " + std::to_string(before.points) + " to " + std::to_string(after.points);
    if (!std::equal(before.dealt, before.dealt + 6, after.dealt)) return "the dealing counters changed";
    if (before.cleared != after.cleared) return "the completion counter changed";
    return {};
}

// The score file as the table in memory would be written: per slot the name's length byte,
// its eight bytes, the score in four bytes, lowest first.
inline std::string ScoreFileFault() {
    std::ifstream in("scorzant.dta", std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() != 130) return "the score file holds " + std::to_string(bytes.size()) + " bytes";
    for (int i = 1; i <= 10; ++i) {
        const unsigned char* slot = bytes.data() + (i - 1) * 13;
        const ScoreEntry& entry = scoreTable[i];
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b) value |= static_cast<uint32_t>(slot[9 + b]) << (8 * b);
        if (slot[0] != entry.nameLength || !std::equal(entry.name, entry.name + 8, slot + 1) ||
            static_cast<int32_t>(value) != entry.score)
            return "slot " + std::to_string(i) + " of the score file differs from the table";
    }
    return {};
}

struct MemoryUse {
    long long heap;      // bytes handed out by malloc and not given back
    long long resident;  // bytes of the process in memory
};

inline MemoryUse MemoryNow() {
    const struct mallinfo2 info = mallinfo2();
    long long pages = 0, residentPages = 0;
    std::ifstream("/proc/self/statm") >> pages >> residentPages;
    return {static_cast<long long>(info.uordblks + info.hblkhd), residentPages * sysconf(_SC_PAGESIZE)};
}

}  // namespace soak

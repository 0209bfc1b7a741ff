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

#include "../board_invariants.h"
#include "field/field.h"
#include "screens/screens.h"

namespace soak {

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

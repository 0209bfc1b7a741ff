// Recordings made to order for the tests and benchmarks: a player who weighs a dozen lines of
// play at once, and pauses when it helps.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "game_setup.h"
#include "recording/recording.h"

// The whole state of the rules, to try a drop and take it back.
struct RulesState {
    std::array<Piece, 100> cells;
    std::array<int16_t, 11> tops;
    std::array<int32_t, 6> counters;
    Piece next;
    int32_t points;
    int16_t cleared;
    uint32_t seed;
};

inline RulesState KeepRulesState() {
    RulesState saved{};
    std::copy(boardCells, boardCells + 100, saved.cells.begin());
    std::copy(topColours, topColours + 11, saved.tops.begin());
    std::copy(kindCounters, kindCounters + 6, saved.counters.begin());
    saved.next = nextPiece;
    saved.points = score;
    saved.cleared = rowsCleared;
    saved.seed = randomSeed;
    return saved;
}

inline void RestoreRulesState(const RulesState& saved) {
    std::copy(saved.cells.begin(), saved.cells.end(), boardCells);
    std::copy(saved.tops.begin(), saved.tops.end(), topColours);
    std::copy(saved.counters.begin(), saved.counters.end(), kindCounters);
    nextPiece = saved.next;
    score = saved.points;
    rowsCleared = saved.cleared;
    randomSeed = saved.seed;
}

inline int FittingCells() {
    int count = 0;
    for (int i = 0; i < columnCount * rowCount; ++i)
        count += CanPlace(static_cast<int16_t>(i % columnCount), static_cast<int16_t>(i / columnCount), nextPiece);
    return count;
}

inline void DropOn(int cell) {
    PlacePiece(static_cast<int16_t>(32 + cellWidth * (cell % columnCount)),
               static_cast<int16_t>(60 + cellHeight * (cell / columnCount)));
}

// Empty cells of the top rows that no piece could fill as the board stands: the rows around
// them could never be completed.
inline int DeadCells() {
    int dead = 0;
    for (int i = 0; i < 4 * columnCount; ++i) {
        if (boardCells[i].kind != Empty) continue;
        const int16_t column = static_cast<int16_t>(i % columnCount), row = static_cast<int16_t>(i / columnCount);
        bool fillable = false;
        for (int v = 1; v <= 5 && !fillable; ++v)
            fillable = CanPlace(column, row, pieceVariants[v]) ||
                       (column > 0 && pieceVariants[v].kind == Crossing &&
                        CanPlace(static_cast<int16_t>(column - 1), row, pieceVariants[v]));
        dead += !fillable;
    }
    return dead;
}

inline int FilledCells() {
    int filled = 0;
    for (int i = 0; i < columnCount * rowCount; ++i) filled += boardCells[i].kind != Empty;
    return filled;
}

// How promising a board is: its points, no cell of the top rows left that nothing could fill,
// few cells taken, and room for the piece on offer.
inline int Promise() {
    const int fits = FittingCells();
    if (fits == 0) return -1000000;
    return score - 300 * DeadCells() - 8 * FilledCells() + 4 * std::min(fits, 8);
}

// A cell, or a pause before the drop on it (the cell plus 100).
struct Line {
    RulesState state;
    std::vector<int> moves;
    int promise;
};

// A beam search for `pieces` drops: the most promising boards after each drop are kept, and
// the longest line of drops found is the player's. The player pauses before every
// `pauseEvery`-th drop, or with `whenItHelps` wherever a pause, which puts the seed back and so
// changes the pieces that follow, leads further.
inline constexpr int whenItHelps = -1;
inline std::vector<int> PlannedMoves(int pieces, int pauseEvery) {
    std::vector<Line> beam = {{KeepRulesState(), {}, 0}};
    std::vector<int> longest;
    for (int n = 0; n < pieces && !beam.empty(); ++n) {
        std::vector<Line> next;
        for (const Line& line : beam) {
            const bool justPaused = !line.moves.empty() && line.moves.back() >= 100;
            const bool forced = pauseEvery > 0 && n > 0 && n % pauseEvery == 0;
            const bool free = pauseEvery == whenItHelps && n > 0 && !justPaused;
            for (int pause = forced ? 1 : 0; pause <= (forced || free ? 1 : 0); ++pause) {
                RestoreRulesState(line.state);
                if (pause) randomSeed = savedSeed;
                const RulesState before = KeepRulesState();
                for (int i = 0; i < columnCount * rowCount; ++i) {
                    if (!CanPlace(static_cast<int16_t>(i % columnCount), static_cast<int16_t>(i / columnCount),
                                  nextPiece))
                        continue;
                    DropOn(i);
                    Line grown{KeepRulesState(), line.moves, Promise() - pause};
                    grown.moves.push_back(i + 100 * pause);
                    next.push_back(std::move(grown));
                    RestoreRulesState(before);
                }
            }
        }
        std::stable_sort(next.begin(), next.end(), [](const Line& a, const Line& b) { return a.promise > b.promise; });
        if (next.size() > 12) next.resize(12);
        if (!next.empty()) longest = next.front().moves;
        beam = std::move(next);
    }
    return longest;
}

// Up to `pieces` drops from a new game at `seed`, paused as PlannedMoves says, `step` hundredths
// of play between events, and the end. The game's globals are left as the last drop left them.
inline Recording PlannedRecording(uint32_t seed, int pieces, int pauseEvery = 0, uint32_t step = 150) {
    StartFieldGame(seed);
    savedSeed = seed;
    const std::vector<int> moves = PlannedMoves(pieces, pauseEvery);

    StartFieldGame(seed);
    Recording recording;
    recording.seed = seed;
    uint32_t clock = 0;
    for (const int move : moves) {
        if (move >= 100) {
            randomSeed = savedSeed;
            recording.events.push_back({pauseEvent, clock += step});
        }
        DropOn(move % 100);
        recording.events.push_back({static_cast<uint8_t>(move % 100), clock += step});
    }
    recording.events.push_back({endEvent, clock += step});
    return recording;
}

inline int DropsIn(const Recording& recording) {
    int drops = 0;
    for (const RecordedEvent& event : recording.events) drops += event.code < pauseEvent;
    return drops;
}

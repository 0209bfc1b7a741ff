// The play field's costs: a whole accepted drop with its drawing, the full board redraw, one
// step of a drag, and the parts a drop is made of.
#include <benchmark/benchmark.h>

#include "../tests/game_setup.h"
#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"

static void SetUpField() {
    StartFieldGame(1);
    DrawBoard();
}

static uint32_t chooser = 2463534242u;
static uint32_t Choose(uint32_t n) {
    chooser ^= chooser << 13;
    chooser ^= chooser >> 17;
    chooser ^= chooser << 5;
    return chooser % n;
}

// Accepted drops per second: legal cells, mostly high on the board as a player would, through
// PlacePiece with all its drawing, the completions and their band scroll included.
static void RandomPlay(benchmark::State& run) {
    SetUpField();
    int64_t drops = 0, completions = 0;
    for (auto _ : run) {
        int fits[50], count = 0;
        for (int16_t row = 0; row < rowCount && (count == 0 || Choose(4) == 0); ++row)
            for (int16_t column = 0; column < columnCount; ++column)
                if (CanPlace(column, row, nextPiece)) fits[count++] = column + row * columnCount;
        if (count == 0) {
            run.PauseTiming();
            StartNewGame();
            DrawBoard();
            run.ResumeTiming();
            continue;
        }
        const int cell = fits[Choose(static_cast<uint32_t>(count))];
        const int steps = HeadlessBandSteps();
        PlacePiece(static_cast<int16_t>(32 + (cell % columnCount) * cellWidth),
                   static_cast<int16_t>(60 + (cell / columnCount) * cellHeight));
        ++drops;
        completions += HeadlessBandSteps() != steps;
    }
    run.SetItemsProcessed(drops);
    run.counters["completions/drop"] =
        drops ? static_cast<double>(completions) / static_cast<double>(drops) : 0;
}
BENCHMARK(RandomPlay);

static void DrawWholeBoard(benchmark::State& run) {
    SetUpField();
    const Piece pieces[4] = {{Straight, 1, 1}, {Straight, 2, 2}, {Crossing, 1, 2}, {Empty, 0, 0}};
    for (int row = 0; row < rowCount; ++row)  // a full board of every kind
        for (int column = 0; column + 1 < columnCount; column += 2) {
            const Piece piece = pieces[(row + column) % 4];
            boardCells[column + row * columnCount] = piece;
            if (piece.kind == Crossing)
                boardCells[column + 1 + row * columnCount] = {CrossingRight, piece.colourB, piece.colourA};
        }
    for (auto _ : run) DrawBoard();
}
BENCHMARK(DrawWholeBoard);

static void OneDragMove(benchmark::State& run) {
    SetUpField();
    nextPiece = {Crossing, 1, 2};
    StartDrag(1, 420, 160);
    int16_t x = 420, y = 160;
    for (auto _ : run) {
        const int16_t newX = static_cast<int16_t>(x == 300 ? 301 : 300);
        const int16_t newY = static_cast<int16_t>(y == 100 ? 101 : 100);
        MoveDrag(1, x, y, newX, newY);
        x = newX;
        y = newY;
    }
}
BENCHMARK(OneDragMove);

static void NextPieceBox(benchmark::State& run) {
    SetUpField();
    nextPiece = {Crossing, 1, 2};
    for (auto _ : run) DrawNextPieceBox();
}
BENCHMARK(NextPieceBox);

static void OneCompletion(benchmark::State& run) {
    SetUpField();
    for (auto _ : run) {
        run.PauseTiming();
        for (int i = 0; i < 2 * columnCount; ++i) boardCells[i] = {Straight, 1, 1};
        run.ResumeTiming();
        CompleteRow();
    }
}
BENCHMARK(OneCompletion);

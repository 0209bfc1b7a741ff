// The game set up as start-up and a new game leave it, for the tests and benchmarks that work
// below the state machine. Kept free of the test framework so the benchmarks can use it too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"

// The surface open, the play field at its size and the save-under buffer, which holds what
// lies under a dragged piece two cells wide. The palette is left alone: the checks compare
// colour indexes.
inline void OpenGameSurface() {
    OpenSurface();
    columnCount = 5;
    rowCount = 10;
    cellWidth = 40;
    cellHeight = 26;
    saveUnder.assign(static_cast<size_t>(ImageBytes(0, 0, 2 * cellWidth, cellHeight)), 0);
}

// Stand-ins for the rope-end pictures: 40 x 24 blocks in the medium shade of each colour.
inline void MakeRopeEndPictures() {
    for (int c = 1; c <= 3; ++c) {
        SetFillColour(3 * c - 1);
        FillBar(0, 0, 39, 23);
        pictures[c].assign(static_cast<size_t>(ImageBytes(0, 0, 39, 23)), 0);
        CaptureImage(0, 0, 39, 23, pictures[c].data());
    }
}

// A fresh machine on the play screen with a new game started and the generator at the seed;
// the board is not drawn yet.
inline void StartFieldGame(uint32_t seed) {
    HeadlessReset();
    OpenGameSurface();
    MakeRopeEndPictures();
    state = PlayScreen;
    randomSeed = seed;
    StartNewGame();
}

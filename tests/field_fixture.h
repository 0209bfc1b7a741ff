// A play field ready for a game, on the software surface, shared by the field, piece and
// drag tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "game_setup.h"
#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"

// Gives tests a started game and short ways to set and read its global board and pixels. A Screen
// is a full copy of the surface, taken before an action and compared with a later one. FieldTest
// starts from a fixed seed and then paints the surface one flat colour, while Put writes cells
// directly, with no rule checked and nothing drawn or scored.
struct Screen {
    std::vector<uint8_t> pixels;
    static Screen Take() {
        Screen s;
        s.pixels.assign(&surfacePixels[0][0], &surfacePixels[0][0] + sizeof surfacePixels);
        return s;
    }
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * screenWidth + x]; }
    bool operator==(const Screen&) const = default;
};
// GoogleTest calls this to describe a Screen when a comparison fails, which keeps the message
// short instead of listing the pixels.
inline void PrintTo(const Screen& screen, std::ostream* out) {
    *out << "a screen whose pixel (0, 0) is " << int{screen.At(0, 0)};
}

// How many pixels differ between the screen now and an earlier one.
inline int PixelsChangedSince(const Screen& before) {
    int changed = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) changed += surfacePixels[y][x] != before.At(x, y);
    return changed;
}

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartFieldGame(20240611);
        FillScreen(14);
    }
    // These globals outlive a test, so they are reset here to keep the next one from inheriting
    // them.
    void TearDown() override {
        for (auto& picture : pictures) picture.clear();
        pointerLevel = -1;
    }

    static void FillScreen(int colour) { std::memset(surfacePixels, colour, sizeof surfacePixels); }
    static void Put(int column, int row, Piece piece) {
        boardCells[column + row * columnCount] = piece;
        // A crossing takes two cells, the right one with its colours swapped: {Crossing, 2, 1} is
        // followed by {CrossingRight, 1, 2}. It must not go in the last column, where its right
        // half would land in the next row.
        if (piece.kind == Crossing)
            boardCells[column + 1 + row * columnCount] = {CrossingRight, piece.colourB, piece.colourA};
    }
    static Piece Cell(int column, int row) { return boardCells[column + row * columnCount]; }
    static int CellsInUse() {
        int used = 0;
        for (int i = 0; i < 100; ++i) used += boardCells[i].kind != Empty;
        return used;
    }
    static int Dealt() {
        return kindCounters[1] + kindCounters[2] + kindCounters[3] + kindCounters[4] + kindCounters[5];
    }
};

inline bool operator==(const Piece& a, const Piece& b) {
    return a.kind == b.kind && a.colourA == b.colourA && a.colourB == b.colourB;
}
inline std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "(" << p.kind << ", " << p.colourA << ", " << p.colourB << ")";
}

inline constexpr Piece straight1{Straight, 1, 1};
inline constexpr Piece straight2{Straight, 2, 2};
inline constexpr Piece crossing12{Crossing, 1, 2};
inline constexpr Piece crossing21{Crossing, 2, 1};
inline constexpr Piece crossing11{Crossing, 1, 1};

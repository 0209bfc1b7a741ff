// The band copy: whole eight-pixel columns, rows from top to bottom, nothing cleared behind,
// and the adapter left as ordinary drawing expects it.
#include <gtest/gtest.h>

#include <cstring>

#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 5 + y * 11 + x / 8) % 16); }

void FillPattern() {
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) surfacePixels[y][x] = Pattern(x, y);
}

// Counts the pixels that differ from the pattern moved as a band copy would move it.
int WrongPixels(int left, int right, int firstRow, int lastRow, int dy) {
    int wrong = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const bool moved = x >= left && x <= right && y >= firstRow + dy && y <= lastRow + dy;
            wrong += surfacePixels[y][x] != (moved ? Pattern(x, y - dy) : Pattern(x, y));
        }
    return wrong;
}

void UnusualAdapterState() {
    SetAdapterWriteMode(2);
    adapter.mapMask = 0x01;
    adapter.bitMask = 0x0F;
}

}  // namespace

TEST(BandScroll, CopiesWholeByteColumnsAndLeavesTheRowsBehind) {
    struct BandCase {
        int16_t x1, y1, x2, y2, dy;
        int left, right;  // the pixel columns that move
    };
    const BandCase cases[] = {
        {32, 112, 232, 318, -2, 32, 239},  // the board's slide: rows 317 and 318 keep their pixels
        {35, 112, 232, 318, -2, 32, 239},  // x1 inside a byte starts at the byte's first column
        {32, 112, 233, 318, -2, 32, 247},  // x2 one past a byte's start takes one more byte
        {0, 1, 639, 349, -1, 0, 639},      // the whole screen a row up
        {32, 60, 232, 100, -26, 32, 239},  // a move larger than a row
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ScrollBand(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", "
                                          << c.y2 << ", " << c.dy << ")");
        FillPattern();
        ScrollBand(c.x1, c.y1, c.x2, c.y2, c.dy);
        EXPECT_EQ(WrongPixels(c.left, c.right, c.y1, c.y2, c.dy), 0);
    }
}

TEST(BandScroll, RowsAreCopiedTopToBottomSoADownwardOverlapRepeatsTheFirstRows) {
    // Not used by the game, but it shows the order: each row lands before the next is read.
    FillPattern();
    ScrollBand(0, 100, 7, 103, 1);
    for (int y = 101; y <= 104; ++y) EXPECT_EQ(surfacePixels[y][3], Pattern(3, 100)) << "row " << y;
    EXPECT_EQ(surfacePixels[100][3], Pattern(3, 100));
}

TEST(BandScroll, NothingMovesWhenTheLastRowIsAboveTheFirst) {
    FillPattern();
    ScrollBand(32, 200, 232, 199, -2);
    EXPECT_EQ(WrongPixels(0, -1, 0, -1, 0), 0);
}

TEST(BandScroll, AdapterDefaultsAreRestoredAfterEveryCopy) {
    for (const int16_t y2 : {int16_t{318}, int16_t{111}}) {  // a real copy, then one with y2 < y1
        SCOPED_TRACE(::testing::Message() << "y2 = " << y2);
        FillPattern();
        UnusualAdapterState();
        ScrollBand(32, 112, 232, y2, -2);
        EXPECT_EQ(adapter.writeMode, 0);
        EXPECT_EQ(adapter.mapMask, 0x0F);
        EXPECT_EQ(adapter.bitMask, 0xFF);
    }
}

TEST(BandScroll, BandsReachingOffTheScreenAreClipped) {
    FillPattern();
    ScrollBand(600, 2, 700, 10, -4);  // columns past 639 and rows above 0 do not exist
    EXPECT_EQ(WrongPixels(600, 639, 4, 10, -4), 0);
}

TEST(BandScroll, TheBoardSlideIsTwentySixShownStepsOfTwoRows) {
    HeadlessReset();
    FillPattern();
    for (int k = 0; k < 26; ++k)
        ScrollBand(32, static_cast<int16_t>(112 - 2 * k), 232, static_cast<int16_t>(318 - 2 * k), -2);
    EXPECT_EQ(HeadlessBandSteps(), 26);
    // Each step lifts everything from row 62 down by two more rows: the band from row 112
    // ends 52 rows higher, and the rows it left behind still hold what the last steps left.
    for (int y = 60; y <= 266; ++y)
        for (int x = 32; x <= 239; ++x) ASSERT_EQ(surfacePixels[y][x], Pattern(x, y + 52)) << x << ", " << y;
    for (int x = 0; x < 32; ++x) EXPECT_EQ(surfacePixels[200][x], Pattern(x, 200));
    for (int x = 240; x < screenWidth; ++x) EXPECT_EQ(surfacePixels[200][x], Pattern(x, 200));
}

// The PC services the game stands on: the mouse driver's show level, the keyboard buffer,
// the random generator, the clock and the text screen.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backends/headless/headless.h"

TEST(PlatformMouse, ShowLevelNestsAndNeverRisesAboveZero) {
    struct Step {
        char call;  // r reset, s show, h hide
        int level;
    };
    const Step steps[] = {{'r', -1}, {'s', 0},  {'s', 0},  {'h', -1}, {'h', -2}, {'s', -1},
                          {'s', 0},  {'h', -1}, {'r', -1}, {'s', 0},  {'r', -1}};
    for (const Step& step : steps) {
        if (step.call == 'r') {
            EXPECT_NE(MouseReset(), 0);
        } else if (step.call == 's') {
            ShowPointer();
        } else {
            HidePointer();
        }
        EXPECT_EQ(pointerLevel, step.level) << "after " << step.call;
    }
}

TEST(PlatformMouse, StatusReadingGivesButtonsAndPositionInScreenPixels) {
    HeadlessReset();
    std::string error;
    ASSERT_TRUE(HeadlessLoadScript("press 639 349 2\nmove 0 0\n", error)) << error;
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
    EXPECT_EQ(bx, 2);
    EXPECT_EQ(cx, 639);
    EXPECT_EQ(dx, 349);
    int16_t buttons = -1, x = -1, y = -1;
    ReadMouseStatus(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(PlatformKeyboard, KeyWaitingLeavesTheKeyAndGetKeyTakesItInOrder) {
    HeadlessReset();
    EXPECT_FALSE(KeyWaiting());
    HeadlessReset();  // that look at an empty script counted as a closed window
    PushKey(KeyEscape);
    PushKey('a');
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), KeyEscape);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 'a');
}

TEST(PlatformKeyboard, AKeyWithoutACharacterIsZeroThenItsScanCode) {
    HeadlessReset();
    std::string error;
    ASSERT_TRUE(HeadlessLoadScript("key 0 59\ntext é\nkey 8 13\n", error)) << error;
    const std::vector<uint8_t> expected = {0, 59, 0x82, KeyBackspace, KeyEnter};
    for (const uint8_t key : expected) EXPECT_EQ(GetKey(), key);
}

TEST(PlatformKeyboard, GetKeyOnAClosedWindowGivesEnterSoANameEntryEnds) {
    HeadlessReset();
    EXPECT_EQ(GetKey(), KeyEnter);
    EXPECT_TRUE(closeRequested);
    HeadlessReset();
}

TEST(PlatformRandom, WritingASavedSeedBackRepeatsTheDraws) {
    HeadlessReset();
    SeedFromClock();
    const uint32_t saved = randomSeed;
    std::vector<int> first, second;
    for (int i = 0; i < 50; ++i) first.push_back(RandomBelow(1000));
    randomSeed = saved;
    for (int i = 0; i < 50; ++i) second.push_back(RandomBelow(1000));
    EXPECT_EQ(first, second);
    // Another clock reading gives another seed, and so other draws.
    HeadlessSetClock({10, 0, 0, 1});
    SeedFromClock();
    EXPECT_NE(randomSeed, saved);
}

TEST(PlatformRandom, RandomBelowStaysInRangeAndReachesEveryValue) {
    randomSeed = 12345;
    for (const int n : {1, 2, 3, 7, 10, 100}) {
        std::vector<int> seen(static_cast<size_t>(n), 0);
        for (int i = 0; i < 60 * n; ++i) {
            const int value = RandomBelow(n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
            ++seen[static_cast<size_t>(value)];
        }
        // Sixty draws per value: a fair generator gives each value at least a handful.
        for (int v = 0; v < n; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 20) << v << " of " << n;
    }
}

TEST(PlatformClock, StartsAtTenAndFollowsTheScript) {
    HeadlessReset();
    ClockReading now = ReadClock();
    EXPECT_EQ(now.hour, 10);
    EXPECT_EQ(now.minute, 0);
    EXPECT_EQ(now.second, 0);
    EXPECT_EQ(now.hundredths, 0);
    HeadlessSetClock({23, 59, 59, 99});
    now = ReadClock();
    EXPECT_EQ(now.hour, 23);
    EXPECT_EQ(now.minute, 59);
    EXPECT_EQ(now.second, 59);
    EXPECT_EQ(now.hundredths, 99);
    HeadlessReset();
}

TEST(PlatformTextScreen, LinesFillRowsFromTheCursorAndScrollAtTheBottom) {
    ClearTextScreen();
    SetTextCursor(1, 8);
    WriteTextLine("Appuyez");
    WriteTextLine("");
    EXPECT_EQ(std::memcmp(textCells[7], "Appuyez ", 8), 0);
    EXPECT_EQ(textCursorRow, 10);
    EXPECT_EQ(textCursorColumn, 1);

    // A line longer than the screen goes on in the next row.
    const std::string wide(85, 'x');
    WriteTextLine(wide);
    EXPECT_EQ(textCells[9][79], 'x');
    EXPECT_EQ(textCells[10][4], 'x');
    EXPECT_EQ(textCells[10][5], ' ');
    EXPECT_EQ(textCursorRow, 12);

    // Writing on the last row pushes everything up one row.
    SetTextCursor(1, 25);
    WriteTextLine("fin");
    EXPECT_EQ(std::memcmp(textCells[23], "fin", 3), 0);
    EXPECT_EQ(std::memcmp(textCells[6], "Appuyez", 7), 0);
    EXPECT_EQ(textCursorRow, 25);
}

TEST(PlatformTextScreen, ACursorPlacedOffTheScreenStaysOnIt) {
    ClearTextScreen();
    SetTextCursor(200, 90);
    WriteTextLine("Z");  // a place past the edges must not write outside the cells
    EXPECT_EQ(textCells[23][79], 'Z');
    SetTextCursor(-4, 0);
    EXPECT_EQ(textCursorColumn, 1);
    EXPECT_EQ(textCursorRow, 1);
}

// What a run leaves in the platform layer is gone after the backend's reset, as in a new
// program: the language and the play field on show among the rest.
TEST(PlatformReset, WhatARunLeavesIsGone) {
    gameLanguage = Language::English;
    ReportPlayField(true, {32, 60, 40, 26, 5, 10, {400, 150, 480, 176, true}});
    ReportCarriedPiece({100, 100, 139, 126, true});
    ReportGameInProgress(true);
    ReportKeysRead(true);
    ReportRestartLosesNothing(false);
    closeRequested = true;
    playerMayBeGone = true;
    randomSeed = 1234;
    holdWaitMilliseconds = 100;
    OpenSurface();
    SetTextCursor(40, 12);
    HeadlessReset();
    EXPECT_EQ(gameLanguage, Language::French);
    EXPECT_FALSE(playFieldShown);
    EXPECT_EQ(playFieldOnShow.boardX, 0);
    EXPECT_FALSE(playFieldOnShow.pieceBox.drawn);
    EXPECT_FALSE(carriedPieceOnShow.drawn);
    EXPECT_FALSE(gameInProgress);
    EXPECT_FALSE(keysReadOnShow);
    EXPECT_TRUE(restartLosesNothing);
    EXPECT_FALSE(closeRequested);
    EXPECT_FALSE(playerMayBeGone);
    EXPECT_EQ(randomSeed, 0u);
    EXPECT_EQ(holdWaitMilliseconds, 2000);
    EXPECT_FALSE(surfaceOpen);
    EXPECT_EQ(textCursorColumn, 1);
    EXPECT_EQ(textCursorRow, 1);
    EXPECT_EQ(pointerLevel, -1);
}

// The mouse changes kept between two readings: every press and release is read once, in
// order, with the pointer where it happened; moves between them are read as one; a change
// nobody read for too long is lost, as with the PC's driver.
#include "backends/shared/mouse_changes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "test_support.h"

namespace {

// A reading at `nowMs` with the pointer at (90, 90) and no button held now.
MouseReading ReadAt(double nowMs) {
    MouseReading r{};
    ReadMouseChange(nowMs, 0, 90, 90, r.buttons, r.x, r.y);
    return r;
}

class MouseChanges : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMouseChanges();
        ReadAt(0);  // the last reading: at time 0, the pointer at (90, 90)
    }
};

TEST_F(MouseChanges, PressMovesAndReleaseBetweenTwoReadingsAreReadInOrder) {
    NotePointerMove(0, 5, 5, 10);  // nothing waiting: the reading takes the pointer as it is
    NoteButtonChange(1, 10, 10, 20);
    NotePointerMove(1, 15, 12, 30);
    NotePointerMove(1, 30, 14, 40);  // one entry with the one before
    NoteButtonChange(0, 30, 14, 50);
    NoteButtonChange(2, 31, 14, 60);
    EXPECT_TRUE(MouseNews(90, 90));
    const MouseReading expected[] = {{1, 10, 10}, {1, 30, 14}, {0, 30, 14}, {2, 31, 14}, {0, 90, 90}};
    for (const MouseReading& r : expected) EXPECT_EQ(ReadAt(100), r);
    EXPECT_FALSE(MouseNews(90, 90));
    EXPECT_TRUE(MouseNews(91, 90)) << "the pointer moved since the last reading";
}

TEST_F(MouseChanges, AChangeUnreadForThreeSecondsIsLost) {
    NoteButtonChange(1, 10, 10, 1000);
    NoteButtonChange(0, 10, 10, 2000);
    // At 4000 the press is exactly three seconds old and still read; at 4001 it would not be.
    EXPECT_EQ(ReadAt(4000), (MouseReading{1, 10, 10}));
    EXPECT_EQ(ReadAt(5001), (MouseReading{0, 90, 90})) << "the release, 3001 ms old, is dropped";
}

TEST_F(MouseChanges, OnlyTheLatestSixtyFourChangesAreKept) {
    for (int16_t i = 0; i < 70; ++i) NoteButtonChange(static_cast<int16_t>(i % 2), i, 0, 10);
    EXPECT_EQ(ReadAt(20), (MouseReading{0, 6, 0}));
    for (int i = 7; i < 70; ++i) ReadAt(20);
    EXPECT_EQ(ReadAt(20), (MouseReading{0, 90, 90}));
}

TEST_F(MouseChanges, AWaitingChangeIsAwaitedOnlyWhileTheGameKeepsReading) {
    EXPECT_FALSE(MouseChangeAwaited(10)) << "nothing waiting";
    NoteButtonChange(1, 10, 10, 10);
    EXPECT_TRUE(MouseChangeAwaited(2999));
    EXPECT_FALSE(MouseChangeAwaited(3000)) << "no reading for three seconds (the notice)";
    ClearMouseChanges();
    EXPECT_FALSE(MouseNews(90, 90));
}

}  // namespace

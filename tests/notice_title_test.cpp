// The notice in text mode, its wait, and the text row at the foot of the title screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "backends/headless/headless.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "test_support.h"

namespace {

std::string TextRow(int row) {  // counted from 1, trailing blanks dropped
    std::string text(reinterpret_cast<const char*>(textCells[row - 1]), textColumns);
    return text.erase(text.find_last_not_of(' ') + 1);
}

void RunNoticeOn(const std::string& script) {
    HeadlessReset();
    std::string error;
    ASSERT_TRUE(HeadlessLoadScript(script, error)) << error;
    ShowNotice();
}

TEST(Notice, FillsRowsEightToTwentyTwoAndLeavesTheCursorOnRowTwentyThree) {
    RunNoticeOn("key 32\nmove 0 0\n");
    EXPECT_EQ(TextRow(22), "Appuyez sur une touche pour continuer");
    for (const int row : {1, 7, 10, 13, 18, 20, 21, 23, 25}) EXPECT_EQ(TextRow(row), "") << "row " << row;
    EXPECT_NE(TextRow(8).find("ZANTEL"), std::string::npos);
    EXPECT_NE(TextRow(12).find("Logiciel libre, licence MIT"), std::string::npos);
    for (const int row : {9, 11, 14, 15, 16, 17, 19}) EXPECT_NE(TextRow(row), "") << "row " << row;
    // A line longer than the screen would have wrapped and pushed everything below it down.
    EXPECT_EQ(textCursorRow, 23);
    EXPECT_EQ(textCursorColumn, 1);
}

TEST(Notice, AKeyEndsTheWaitAtOnceAndStaysInTheBuffer) {
    RunNoticeOn("wait 3\nkey 27\nmove 0 0\n");
    const ClockReading now = ReadClock();
    EXPECT_EQ(now.second, 3);
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), KeyEscape);
}

TEST(Notice, WithoutAKeyItEndsJustAfterTenSeconds) {
    // The headless clock moves a millisecond per keyboard poll once the script's wait is
    // spent, so the notice must keep polling past ten seconds and stop right after.
    RunNoticeOn("wait 9.9\nmove 0 0\n");
    const ClockReading now = ReadClock();
    const double elapsed = now.second + now.hundredths / 100.0;
    EXPECT_GT(elapsed, 10.0);
    EXPECT_LE(elapsed, 10.02);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_FALSE(closeRequested);
}

TEST(Notice, AClosedWindowEndsTheWait) {
    RunNoticeOn("");  // the script is used up: the headless window counts as closed
    EXPECT_TRUE(closeRequested);
    const ClockReading now = ReadClock();
    EXPECT_EQ(now.second, 0);
}

// The foot of the title screen on a black screen: which pixels a set-up lights. Each test
// runs in a directory of its own.
class TitleFoot : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        OpenSurface();
    }
    // Checks that every lit pixel has the colour and lies in the rectangle, and that some do.
    static void ExpectLitOnlyIn(int colour, int x1, int y1, int x2, int y2) {
        int lit = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                if (surfacePixels[y][x] != colour) continue;
                ++lit;
                EXPECT_TRUE(x >= x1 && x <= x2 && y >= y1 && y <= y2) << "pixel at " << x << ", " << y;
            }
        EXPECT_GT(lit, 0) << "colour " << colour;
    }
};

TEST_F(TitleFoot, StartPromptLiesInItsRowInColourTen) {
    DrawStartPrompt();
    ExpectLitOnlyIn(10, 10, 340, 377, 347);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_TRUE(surfacePixels[y][x] == 0 || surfacePixels[y][x] == 10);
    EXPECT_EQ(pointerLevel, -1);
}

TEST_F(TitleFoot, LoadPicturesWritesTheCreditLineBesideThePrompt) {
    // Six one-pixel pictures of colour 0: the title draws nothing visible.
    {
        std::ofstream file("zantel.vmx", std::ios::binary);
        for (int i = 0; i < 6; ++i) file.write("\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10);
    }
    LoadPictures();

    ExpectLitOnlyIn(10, 10, 340, 377, 347);
    ExpectLitOnlyIn(14, 440, 340, 615, 347);
    EXPECT_EQ(pointerLevel, -1);
}

}  // namespace

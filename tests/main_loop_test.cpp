// The main loop's gesture rules, played through the whole program on scripts: a click is
// where the button comes up, ESC on the title screen ends the run even with a button held,
// and keys on other screens wait for their reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// Runs each test in a directory of its own holding a small picture file of six 8 x 8
// pictures, so the game starts without the shipped data.
class MainLoop : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        WriteBytes("zantel.vmx", SmallPictureFile());
        HeadlessReset();
    }
    void TearDown() override {
        HeadlessReset();
        InFreshDirectory::TearDown();
    }

    int Run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(HeadlessLoadScript(script, error)) << error;
        return RunGame();
    }

    static std::vector<char> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
};

// A place in the work area of the menu screen that no button covers.
const char* const toMenu = "click 300 200\n";

}  // namespace

TEST_F(MainLoop, EscapeLeftByTheNoticeEndsTheRunOnTheTitleBeforeAnyClick) {
    EXPECT_EQ(Run("key 27\nmove 5 5\nclick 300 200\n"), 0);
    EXPECT_EQ(state, TitleScreen);
    EXPECT_FALSE(HeadlessScriptUsedUp());  // one reading in the first pass, then the end
    EXPECT_FALSE(surfaceOpen);             // back on the text screen
    EXPECT_EQ(pointerLevel, -1);
}

TEST_F(MainLoop, EscapeWithAButtonHeldEndsTheGestureAfterOneMoreReadingWithoutAClick) {
    EXPECT_EQ(Run("key 27\npress 100 100\npress 120 130\nrelease 120 130\n"), 0);
    EXPECT_EQ(state, TitleScreen);  // no click reached the title's whole-screen button
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(pressButtons, 1);
    EXPECT_EQ(lastX, 120);
    EXPECT_EQ(lastY, 130);
    // The release was left in the script: exactly two readings were taken in the gesture.
    int16_t buttons = -1, x = 0, y = 0;
    ReadMouseStatus(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 120);
    EXPECT_TRUE(HeadlessScriptUsedUp());
    EXPECT_FALSE(closeRequested);
}

TEST_F(MainLoop, OtherKeysOnTheTitleAreIgnoredAndKeysElsewhereWaitInTheBuffer) {
    EXPECT_EQ(Run(std::string("key 65\n") + toMenu + "key 27\nmove 5 100\nmove 5 101\n"), 0);
    EXPECT_EQ(state, MenuScreen);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), KeyEscape);
}

TEST_F(MainLoop, AClickIsDecidedByWhereTheButtonComesUp) {
    struct GestureCase {
        const char* gesture;
        GameState expected;
    };
    const GestureCase cases[] = {
        {"press 80 9\nrelease 200 9\n", ScoresScreen},             // pressed on "Jeu", released on "Scores"
        {"press 200 9\npress 300 9\nrelease 80 9\n", PlayScreen},  // pressed on "Scores", released on "Jeu"
        {"press 80 9\nrelease 80 100\n", MenuScreen},              // released on no button
        {"press 300 200 2\nrelease 440 10\n", PauseScreen},        // any button makes a click
        {"drag 10 300 560 9\n", QuitRequest},                      // released on "Quitter"
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.gesture);
        HeadlessReset();
        std::string script = std::string(toMenu) + c.gesture;
        // A marker after the gesture tells whether the loop went on reading.
        script += "move 1 100\n";
        EXPECT_EQ(Run(script), 0);
        if (c.expected == QuitRequest) {
            EXPECT_FALSE(HeadlessScriptUsedUp());
            EXPECT_EQ(state, MenuScreen);
        } else {
            EXPECT_EQ(state, c.expected);
        }
    }
}

TEST_F(MainLoop, APressWithNoMoveInTheNextPieceBoxLeavesTheScreenAsItWas) {
    const std::string toGame = std::string(toMenu) + "click 80 9\n";
    EXPECT_EQ(Run(toGame + "move 300 300\nshot before.png\npress 420 160\nrelease 420 160\nmove 300 300\n"
                           "shot after.png\nmove 300 300\n"),
              0);
    EXPECT_EQ(state, PlayScreen);
    EXPECT_EQ(score, 0);
    const std::vector<char> before = Bytes("before.png");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, Bytes("after.png"));
}

TEST_F(MainLoop, APieceDroppedWithoutMovesLandsWhereTheButtonComesUp) {
    // The first piece fits somewhere in the top row: try each column from the box.
    std::string script = std::string(toMenu) + "click 80 9\n";
    for (int column = 0; column < 5; ++column)
        script += "press 402 152\nrelease " + std::to_string(32 + 40 * column + 4) + " 62\n";
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(state, PlayScreen);
    EXPECT_GE(score, 10);
    int placed = 0;
    for (int column = 0; column < 5; ++column) placed += boardCells[column].kind != 0;
    EXPECT_GT(placed, 0);
}

TEST_F(MainLoop, TheSameScriptGivesTheSameScreens) {
    const std::string script = std::string(toMenu) + "click 80 9\nshot one.png\n" +
                               "drag 402 152 36 62\ndrag 402 152 76 62\ndrag 402 152 116 62\nshot two.png\n";
    EXPECT_EQ(Run(script), 0);
    const std::vector<char> one = Bytes("one.png"), two = Bytes("two.png");
    std::filesystem::rename("one.png", "one-first.png");
    std::filesystem::rename("two.png", "two-first.png");
    HeadlessReset();
    EXPECT_EQ(Run(script), 0);
    EXPECT_EQ(Bytes("one.png"), Bytes("one-first.png"));
    EXPECT_EQ(Bytes("two.png"), Bytes("two-first.png"));
    EXPECT_NE(one, two);
}

TEST_F(MainLoop, ClosingTheWindowDuringTheNameEntryKeepsTheNameAndExitsCleanly) {
    // Ten slots of score 0, so a game ended at once (counted as 10) earns the first place.
    WriteBytes("scorzant.dta", std::vector<uint8_t>(130, 0));
    // Title, menu, "Jeu" twice (a game started and ended), then the best scores: the name
    // entry waits for keys, gets two letters, and the script (the window) ends.
    EXPECT_EQ(Run("key 32\nclick 300 200\nclick 60 10\nclick 60 10\nclick 300 200\ntext Ab\n"), 0);
    const std::vector<char> file = Bytes("scorzant.dta");
    ASSERT_EQ(file.size(), 130u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), std::string("\x02"
                                                                       "Ab"));
    EXPECT_EQ(file[9], 10);
    EXPECT_FALSE(surfaceOpen);
}

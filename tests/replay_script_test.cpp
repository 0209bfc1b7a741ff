// The headless backend's scripts: what each line does, when it is played, and the clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

MouseReading Read() {
    MouseReading r{};
    ReadMouseStatus(r.buttons, r.x, r.y);
    return r;
}

void Load(const std::string& script) {
    std::string error;
    ASSERT_TRUE(HeadlessLoadScript(script, error)) << error;
}

int ClockHundredths() {
    const ClockReading now = ReadClock();
    return ((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths;
}

}  // namespace

TEST(ReplayScript, MalformedLinesAreRefusedWithTheirNumberAndNothingIsQueued) {
    const char* const bad[] = {
        "jump 1 2",      "move 640 0",      "move 0 350",  "move -1 0",      "move 1",
        "move 1 2 3",    "move x 2",        "press 1 1 0", "press 1 1 8",    "press 1",
        "release 1 1 1", "click 1 2 3",     "drag 1 2 3",  "drag 0 0 0 999", "key",
        "key 256",       "key -1",          "key 4x",      "wait",           "wait -1",
        "wait 1.2.3",    "wait abc",        "wait 1 2",    "clock 24 0 0 0", "clock 1 60 0 0",
        "clock 1 2 3",   "clock 1 2 3 100", "text",        "text €",         "shot",
        "MOVE 1 2",      "key Enter",       "key 13 fish",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        HeadlessReset();
        std::string error;
        EXPECT_FALSE(HeadlessLoadScript("# a comment\n\nkey 13\n" + std::string(line) + "\nkey 27\n", error));
        EXPECT_EQ(error.rfind("line 4:", 0), 0u) << error;
        EXPECT_TRUE(HeadlessScriptUsedUp());
    }
}

TEST(ReplayScript, CommentsBlankLinesAndSpacingAreAccepted) {
    HeadlessReset();
    Load(
        "\xEF\xBB\xBF# start\n\n   \n  move 1 2   # where the title is\r\n\tkey 65 66  \nwait 0.25\nclock 9 "
        "5 0 0\n"
        "text a # b \n");
    EXPECT_EQ(Read(), (MouseReading{0, 1, 2}));
    EXPECT_EQ(GetKey(), 'A');
    EXPECT_EQ(GetKey(), 'B');
    // The rest of a text line is typed as it stands, '#' and spaces included.
    for (const char c : std::string("a # b ")) EXPECT_EQ(GetKey(), static_cast<uint8_t>(c));
}

TEST(ReplayScript, ClickAndDragExpandIntoReadings) {
    HeadlessReset();
    Load("click 60 10\ndrag 0 0 100 40\npress 5 6 3\nrelease 7 8\n");
    const std::vector<MouseReading> expected = {
        {1, 60, 10}, {0, 60, 10},                                                        // click
        {1, 0, 0},   {1, 25, 10}, {1, 50, 20}, {1, 75, 30}, {1, 100, 40}, {0, 100, 40},  // drag
        {3, 5, 6},   {0, 7, 8},
    };
    for (const MouseReading& r : expected) EXPECT_EQ(Read(), r);
    EXPECT_TRUE(HeadlessScriptUsedUp());
}

TEST(ReplayScript, InputCallsPlayTheLinesUpToTheNextMouseLine) {
    HeadlessReset();
    Load("key 65\nmove 5 5\nkey 66\nmove 6 6\n");
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 'A');
    EXPECT_FALSE(KeyWaiting());  // the mouse line comes first
    EXPECT_EQ(Read(), (MouseReading{0, 5, 5}));
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(Read(), (MouseReading{0, 6, 6}));
    EXPECT_EQ(GetKey(), 'B');
    EXPECT_FALSE(closeRequested);
}

TEST(ReplayScript, GetKeyGoesThroughMouseLinesUntilAKeyArrives) {
    HeadlessReset();
    Load("move 5 5\npress 9 9\nkey 66\nwait 3\nmove 1 1\n");
    EXPECT_EQ(GetKey(), 'B');
    EXPECT_EQ(ReadClock().second, 0);  // it stops at the key
    EXPECT_EQ(Read(), (MouseReading{0, 1, 1}));
    EXPECT_EQ(ReadClock().second, 3);
    // With keys before the next reading, all the lines up to it are played first.
    Load("text ab\nwait 3\nmove 2 2\n");
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_EQ(ReadClock().second, 6);
    EXPECT_EQ(Read(), (MouseReading{0, 2, 2}));
}

// Keys by name are keys pressed: while the graphics screen is up and the game reads the mouse
// they are keyboard play's (here with one button on show); otherwise, and when keyboard play
// leaves them, they type what the keyboard types.
TEST(ReplayScript, NamedKeysMoveAndClickWhileTheMouseIsReadAndTypeOtherwise) {
    HeadlessReset();
    Load("key tab\nkey tab escape 65 enter\nkey enter up\nmove 3 3\n");
    EXPECT_TRUE(KeyWaiting());  // before graphics: typed
    EXPECT_EQ(GetKey(), 9);
    OpenSurface();
    const ButtonArea button = {10, 20, 30, 40, true};
    ReportButtonsOnShow(&button, 1);
    ReportKeysRead(true);  // a screen that reads Escape, as the title does
    EXPECT_EQ(Read(), (MouseReading{0, 20, 30}));  // Tab: to the button's middle
    EXPECT_EQ(Read(), (MouseReading{1, 20, 30}));  // Escape left to type, 'A' typed, Enter a click
    EXPECT_EQ(Read(), (MouseReading{0, 20, 30}));
    EXPECT_EQ(GetKey(), KeyEscape);
    EXPECT_EQ(GetKey(), 'A');
    // Waiting for a key: Enter types, and the arrow after it waits for the game's next call.
    EXPECT_EQ(GetKey(), KeyEnter);
    EXPECT_FALSE(KeyWaiting());  // Up is taken, though nothing lies above the one button
    EXPECT_EQ(Read(), (MouseReading{0, 3, 3}));
    ReportButtonsOnShow(nullptr, 0);
    CloseSurface();
    HeadlessReset();
}

// A named key left to type gives the bytes a PC keyboard gave for it, as the window's and the
// page's keys do: Shift+Tab is a key without a character (0, then its scan code), not a Tab.
TEST(ReplayScript, NamedKeysTypeWhatAPcKeyboardTyped) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"left", {0, 75}},      {"right", {0, 77}}, {"up", {0, 72}},  {"down", {0, 80}}, {"tab", {9}},
        {"shift-tab", {0, 15}}, {"enter", {13}},    {"space", {' '}}, {"escape", {27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessReset();
        Load(std::string("key ") + c.name + "\n");
        std::vector<uint8_t> typed;
        while (KeyWaiting()) typed.push_back(GetKey());
        EXPECT_EQ(typed, c.bytes);
    }
    HeadlessReset();
}

TEST(ReplayScript, AUsedUpScriptActsAsAClosedWindow) {
    HeadlessReset();
    Load("press 300 200\n");
    EXPECT_EQ(Read(), (MouseReading{1, 300, 200}));
    EXPECT_FALSE(closeRequested);
    EXPECT_EQ(Read(), (MouseReading{0, 300, 200}));  // the last place, no button
    EXPECT_TRUE(closeRequested);
    HeadlessReset();
    EXPECT_FALSE(closeRequested);
    EXPECT_EQ(Read(), (MouseReading{0, 0, 0}));
}

TEST(ReplayScript, TheClockMovesOneMillisecondPerInputCallPlusEveryWait) {
    HeadlessReset();
    Load("wait 1.5\nmove 0 0\nwait 0.0049\nmove 0 0\nclock 23 59 59 99\nmove 0 0\nwait 0.02\nmove 0 0\n");
    EXPECT_EQ(ClockHundredths(), 10 * 360000);
    for (int i = 0; i < 9; ++i) KeyWaiting();  // plays the wait: 1.509 s
    EXPECT_EQ(ClockHundredths(), 10 * 360000 + 150);
    Read();
    EXPECT_EQ(ClockHundredths(), 10 * 360000 + 151);  // 1.510 s
    Read();                                           // 1 ms and a wait of 4.9 ms, rounded to 5
    EXPECT_EQ(ClockHundredths(), 10 * 360000 + 151);
    KeyWaiting();  // plays the clock line
    EXPECT_EQ(ClockHundredths(), 8639999);
    Read();  // 23:59:59.991
    EXPECT_EQ(ClockHundredths(), 8639999);
    Read();  // 1 ms and a wait of 20 ms carry it past midnight
    EXPECT_EQ(ClockHundredths(), 1);
}

TEST(ReplayScript, ShotsWriteThePictureAndReportTheOnesThatFail) {
    const std::filesystem::path directory = FreshTestDirectory();
    const std::string first = (directory / "a.png").string(), second = (directory / "b.png").string();
    HeadlessReset();
    OpenSurface();
    for (int colour = 0; colour < 16; ++colour) SetPaletteEntry(colour, colour * 4, 63 - colour * 4, colour);
    SetFillColour(9);
    FillBar(10, 10, 200, 100);
    Load("shot " + first + "\nshot " + second + "\nshot " + (directory / "missing" / "c.png").string() +
         "\n");
    KeyWaiting();
    CloseSurface();
    EXPECT_EQ(HeadlessFailedShots(), 1);
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> a = bytes(first);
    ASSERT_GT(a.size(), 24u);
    EXPECT_EQ(std::string(a.data() + 1, 3), "PNG");
    // Width and height in the header, big-endian.
    EXPECT_EQ(static_cast<uint8_t>(a[18]) << 8 | static_cast<uint8_t>(a[19]), 640);
    EXPECT_EQ(static_cast<uint8_t>(a[22]) << 8 | static_cast<uint8_t>(a[23]), 350);
    EXPECT_EQ(a, bytes(second));
    std::filesystem::remove_all(directory);
    HeadlessReset();
}

TEST(ReplayScript, ScriptsQueueAfterWhatIsLeftAndResetEmptiesEverything) {
    HeadlessReset();
    Load("move 1 1\n");
    Load("move 2 2\nkey 65\n");
    EXPECT_EQ(Read(), (MouseReading{0, 1, 1}));
    EXPECT_EQ(Read(), (MouseReading{0, 2, 2}));
    HeadlessReset();
    EXPECT_TRUE(HeadlessScriptUsedUp());
    EXPECT_EQ(HeadlessBandSteps(), 0);
    EXPECT_EQ(pointerLevel, -1);
}

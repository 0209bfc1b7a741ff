// The play clock: elapsed time between two readings, the once-a-second tick, banking
// across other screens and catching up after a held press.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "game_setup.h"
#include "render/render.h"
#include "screens/screens.h"

namespace {

ClockReading At(int h, int m, int s, int c) {
    return {static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(s),
            static_cast<uint16_t>(c)};
}

double ElapsedFrom(ClockReading start) {
    return ElapsedSince(start.hour, start.minute, start.second, start.hundredths);
}

// The menu on show, as after the title: the next click on "Jeu" starts a game.
void OnTheMenu() {
    HeadlessReset();
    ShowPointer();
    OpenGameSurface();
    levelShown = 31;
    InitButtonTable();
    for (int i = 1; i <= 10; ++i) scoreTable[i].score = 1600 - 100 * i;
    state = MenuScreen;
    previousState = MenuScreen;
    SetActiveButtons(MenuScreen);
}

}  // namespace

TEST(GameClock, ElapsedSinceReadings) {
    struct Case {
        ClockReading start, now;
        double seconds;
    };
    const Case cases[] = {
        {At(10, 59, 58, 50), At(11, 0, 3, 20), 4.70},
        {At(23, 59, 59, 90), At(0, 0, 0, 10), 0.20},      // midnight like any hour boundary
        {At(10, 59, 30, 50), At(11, 2, 10, 20), 159.70},  // both borrows
        {At(12, 34, 56, 78), At(12, 34, 56, 78), 0.0},
        {At(10, 0, 59, 50), At(10, 1, 0, 20), 0.70},  // the borrow lifts the start second to 60
        {At(10, 0, 0, 0), At(10, 59, 59, 99), 3599.99},
        // An hour or more counts its hours.
        {At(10, 0, 0, 0), At(11, 0, 0, 0), 3600.0},
        {At(10, 15, 0, 0), At(11, 45, 30, 50), 5430.50},
        {At(23, 30, 0, 0), At(1, 0, 0, 0), 5400.0},
    };
    HeadlessReset();
    for (const Case& c : cases) {
        HeadlessSetClock(c.now);
        EXPECT_NEAR(ElapsedFrom(c.start), c.seconds, 1e-9)
            << c.start.hour << ":" << c.start.minute << ":" << c.start.second << "." << c.start.hundredths;
    }
}

// The tick fires on the first reading past the mark and sets the next mark one second on,
// rounding halves away from zero; only a tick refreshes the status lines.
TEST(GameClock, TickPacesTheStatusRefresh) {
    struct Step {
        ClockReading now;
        double playSeconds;
        bool refreshed;
    };
    const Step fromZero[] = {
        {At(10, 0, 0, 0), 0, false},
        {At(10, 0, 0, 1), 1, true},  // the first tick comes as soon as the clock moves
        {At(10, 0, 0, 99), 1, false},
        {At(10, 0, 1, 0), 1, false},  // strictly greater
        {At(10, 0, 1, 1), 2, true},
        {At(10, 0, 2, 50), 4, true},  // 2.5 rounds to 3
        {At(10, 0, 3, 99), 4, false},
    };
    const Step fromBanked[] = {
        {At(10, 0, 0, 1), 41, true},  // resumed after 40 banked seconds: the next tick comes at once
        {At(10, 0, 1, 49), 42, true},
    };
    const Step pastAnHour[] = {
        {At(11, 0, 0, 60), 3602, true},  // 3600.6 rounds to 3601
        {At(11, 0, 2, 0), 3602, false},
        {At(11, 0, 2, 1), 3603, true},
    };
    struct Run {
        const char* name;
        double playSeconds, bankedSeconds;
        const Step* steps;
        size_t count;
    };
    const Run runs[] = {
        {"from zero", 0, 0, fromZero, std::size(fromZero)},
        {"from banked", 40, 40, fromBanked, std::size(fromBanked)},
        {"past an hour", 3600, 0, pastAnHour, std::size(pastAnHour)},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        HeadlessReset();
        ShowPointer();
        OpenSurface();
        HeadlessSetClock(At(10, 0, 0, 0));
        MarkSegmentStart();
        playSeconds = run.playSeconds;
        bankedSeconds = run.bankedSeconds;
        for (size_t i = 0; i < run.count; ++i) {
            const Step& step = run.steps[i];
            HeadlessSetClock(step.now);
            const uint32_t before = surfaceGeneration;
            ClockTick();
            EXPECT_EQ(playSeconds, step.playSeconds) << "step " << i;
            EXPECT_EQ(surfaceGeneration != before, step.refreshed) << "step " << i;
        }
        EXPECT_EQ(pointerLevel, 0);
    }
}

// Time on the pause, rules and best-scores screens is not counted; coming back resumes
// from the banked mark.
TEST(GameClock, BankedAcrossOtherScreens) {
    OnTheMenu();
    HeadlessSetClock(At(10, 0, 0, 0));
    HandleClick(80, 9);  // "Jeu": a new game
    ASSERT_EQ(state, PlayScreen);
    EXPECT_EQ(playSeconds, 0);
    HeadlessSetClock(At(10, 0, 7, 30));
    ClockTick();
    EXPECT_EQ(playSeconds, 8);

    HandleClick(440, 9);  // "Pause"
    ASSERT_EQ(state, PauseScreen);
    EXPECT_EQ(bankedSeconds, 8);
    HeadlessSetClock(At(10, 5, 0, 0));
    HandleClick(440, 9);  // "Pause" again: the game resumes
    ASSERT_EQ(state, PlayScreen);
    EXPECT_EQ(playSeconds, 8);
    ClockTick();
    EXPECT_EQ(playSeconds, 8);  // the clock has not moved since the resume
    HeadlessSetClock(At(10, 5, 0, 1));
    ClockTick();
    EXPECT_EQ(playSeconds, 9);
    HeadlessSetClock(At(10, 5, 3, 40));
    ClockTick();
    EXPECT_EQ(playSeconds, 12);

    const struct {
        int16_t x, y;
        GameState screen;
    } visits[] = {{320, 9, RulesScreen}, {200, 9, ScoresScreen}};
    double expected = 12;
    for (const auto& visit : visits) {
        HandleClick(visit.x, visit.y);
        ASSERT_EQ(state, visit.screen);
        EXPECT_EQ(bankedSeconds, expected);
        HeadlessSetClock(At(10, 30, 0, 0));
        HandleClick(85, 246);  // "  O.K.": back to the game
        ASSERT_EQ(state, PlayScreen);
        HeadlessSetClock(At(10, 30, 2, 0));
        ClockTick();
        expected += 3;  // 2 seconds of play, and the mark one second on
        EXPECT_EQ(playSeconds, expected);
    }
}

// While a button is held the main loop does not tick; the first pass after the release
// catches up in one step.
TEST(GameClock, PressHeldFiveSecondsCatchesUpInOneTick) {
    OnTheMenu();
    HeadlessSetClock(At(10, 0, 0, 0));
    HandleClick(80, 9);  // "Jeu"
    ASSERT_EQ(state, PlayScreen);
    const uint32_t beforeOne = surfaceGeneration;
    RefreshStatus();
    const uint32_t perRefresh = surfaceGeneration - beforeOne;

    std::string error;
    ASSERT_TRUE(
        HeadlessLoadScript("press 300 200\n"
                           "wait 1\npress 301 200\nwait 1\npress 302 200\nwait 1\npress 303 200\n"
                           "wait 1\npress 304 200\nwait 1\nrelease 304 200\n"
                           "move 304 200\n",
                           error))
        << error;
    const uint32_t before = surfaceGeneration;
    MainLoop();
    EXPECT_EQ(state, PlayScreen);
    EXPECT_EQ(playSeconds, 6);                          // 5 seconds and a few readings, rounded, plus one
    EXPECT_EQ(surfaceGeneration - before, perRefresh);  // one refresh, after the release
}

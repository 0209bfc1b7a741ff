// A game brought back from the recording of it in progress, as a page reloaded in the middle of a
// game does: the same board, score, next piece, clock and screen, and the recording going on as
// if nothing had happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "recorded_games.h"
#include "test_support.h"

namespace {

class ResumedGame : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        ResetRecording();
        WriteBytes("zantel.vmx", SmallPictureFile());
    }
    void TearDown() override {
        HeadlessReset();
        ResetRecording();
        InFreshDirectory::TearDown();
    }
};

constexpr uint32_t seedAtStart = (10 * 3600 + 5) * 100;

// Each event of `planned` from `from` on, a second of play before each, as the player's gestures.
std::string Moves(const Recording& planned, size_t from, size_t to) {
    std::string script;
    for (size_t i = from; i < to; ++i) {
        const uint8_t code = planned.events[i].code;
        if (code == pauseEvent)
            script += "click 440 9\nwait 3\nclick 440 9\n";
        else if (code == endEvent)
            script += "wait 1\nclick 80 9\n";
        else
            script += "wait 1\ndrag 410 160 " + std::to_string(32 + 40 * (code % 5)) + " " +
                      std::to_string(60 + 26 * (code / 5)) + "\n";
    }
    return script;
}

struct Snapshot {
    RulesState rules;
    std::vector<uint8_t> pixels;
    GameState screen;
};

Snapshot Take() {
    return {KeepRulesState(), std::vector<uint8_t>(&surfacePixels[0][0], &surfacePixels[0][0] + screenWidth * screenHeight),
            state};
}

void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_EQ(std::memcmp(a.rules.cells.data(), b.rules.cells.data(), sizeof a.rules.cells), 0);
    EXPECT_EQ(a.rules.tops, b.rules.tops);
    EXPECT_EQ(a.rules.counters, b.rules.counters);
    EXPECT_EQ(a.rules.next.kind, b.rules.next.kind);
    EXPECT_EQ(a.rules.next.colourA, b.rules.next.colourA);
    EXPECT_EQ(a.rules.next.colourB, b.rules.next.colourB);
    EXPECT_EQ(a.rules.points, b.rules.points);
    EXPECT_EQ(a.rules.cleared, b.rules.cleared);
    EXPECT_EQ(a.rules.seed, b.rules.seed);
    int x1 = screenWidth, y1 = screenHeight, x2 = -1, y2 = -1;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (a.pixels[static_cast<size_t>(y * screenWidth + x)] != b.pixels[static_cast<size_t>(y * screenWidth + x)]) {
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
            }
    EXPECT_EQ(x2, -1) << "the screens differ in " << x1 << "," << y1 << " to " << x2 << "," << y2;
}

TEST_F(ResumedGame, ComesBackAsItWasLeftAndPlaysOn) {
    struct Case {
        const char* what;
        int pieces, pauseEvery;
        size_t leftAfter;  // events played before the page went away
    };
    const Case cases[] = {
        {"before any piece", 20, 0, 0},
        {"after a few pieces", 20, 0, 5},
        {"rows completed, paused twice", 45, 15, 40},
        {"just after a pause", 45, 15, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Recording planned = PlannedRecording(seedAtStart, c.pieces, c.pauseEvery);
        ASSERT_GT(planned.events.size(), c.leftAfter + 2);
        const std::string start = "key 32\nmove 0 0\nclick 300 200\nclock 10 0 5 0\nclick 80 9\n";

        // The whole game played at once, for the recording it ends with.
        HeadlessReset();
        ResetRecording();
        std::string error;
        ASSERT_TRUE(HeadlessLoadScript(start + Moves(planned, 0, planned.events.size()) + "click 560 9\n", error));
        ASSERT_EQ(RunGame(), 0);
        const Recording whole = gameRecording;

        // The game left in the middle, as a page killed there: its recording so far is kept. The
        // board is drawn whole as a return from the rules draws it (drops overlap the grid's
        // lines in the order they came).
        HeadlessReset();
        ResetRecording();
        ASSERT_TRUE(HeadlessLoadScript(
            start + Moves(planned, 0, c.leftAfter) + "click 200 9\nclick 85 246\nclick 560 9\n", error));
        ASSERT_EQ(RunGame(), 0);
        const Snapshot left = Take();
        ASSERT_FALSE(recordingFinished);
        const double played = gameRecording.events.empty() ? 0 : gameRecording.events.back().playHundredths / 100.0;
        WriteBytes("game.zrec", recordingOnShow);

        // Brought back: the same game on screen, before anything is done.
        HeadlessReset();
        ResetRecording();
        ResumeGameFrom("game.zrec");
        ASSERT_TRUE(HeadlessLoadScript("move 0 0\nclick 560 9\n", error));
        ASSERT_EQ(RunGame(), 0);
        ExpectSame(Take(), left);
        EXPECT_EQ(gameInProgress, c.leftAfter > 0);
        EXPECT_DOUBLE_EQ(bankedSeconds, played);

        // And played on to its end: the recording is the whole game's.
        HeadlessReset();
        ResetRecording();
        ResumeGameFrom("game.zrec");
        ASSERT_TRUE(HeadlessLoadScript("move 0 0\n" + Moves(planned, c.leftAfter, planned.events.size()) +
                                           "click 560 9\n", error));
        ASSERT_EQ(RunGame(), 0);
        ASSERT_TRUE(recordingFinished);
        ASSERT_EQ(gameRecording.events.size(), whole.events.size());
        for (size_t i = 0; i < whole.events.size(); ++i) EXPECT_EQ(gameRecording.events[i].code, whole.events[i].code) << i;
        EXPECT_EQ(gameRecording.seed, seedAtStart);
    }
}

// A game brought back, or a deal asked for, that ends in the best scores takes the name typed,
// as any game does: nothing of the start that passed over the title is left to end the entry.
TEST_F(ResumedGame, ItsBestScoreTakesTheNameTyped) {
    WriteBytes("scorzant.dta", std::vector<uint8_t>(130, 0xFF));  // ten places at -1, unnamed
    for (size_t played : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(played);
        Recording kept = PlannedRecording(seedAtStart, 3);
        kept.events.resize(played);
        WriteBytes("game.zrec", EncodeRecording(kept));
        HeadlessReset();
        ResetRecording();
        ResumeGameFrom("game.zrec");
        std::string error;
        ASSERT_TRUE(HeadlessLoadScript("move 0 0\nclick 80 9\nclick 320 200\ntext Kim\nkey 13\nmove 0 0\nclick 560 9\n",
                                       error));
        ASSERT_EQ(RunGame(), 0);
        EXPECT_EQ(std::string(scoreTable[1].name, scoreTable[1].nameLength), "Kim");
    }
}

// What is not a game in progress brings nothing back: the title, as on any start.
TEST_F(ResumedGame, AnythingElseLeavesTheTitle) {
    const Recording planned = PlannedRecording(seedAtStart, 3);
    std::vector<uint8_t> finished = EncodeRecording(planned);
    std::vector<uint8_t> damaged = finished;
    damaged[9] ^= 1;
    const std::vector<std::vector<uint8_t>> files = {{}, {'Z', 'R', 'E', 'C'}, finished, damaged};
    for (const std::vector<uint8_t>& bytes : files) {
        HeadlessReset();
        ResetRecording();
        WriteBytes("game.zrec", bytes);
        testing::internal::CaptureStderr();
        ResumeGameFrom("game.zrec");
        testing::internal::GetCapturedStderr();
        std::string error;
        ASSERT_TRUE(HeadlessLoadScript("key 32\nmove 0 0\n", error));
        ASSERT_EQ(RunGame(), 0);
        EXPECT_EQ(state, TitleScreen);
        EXPECT_FALSE(gameInProgress);
    }
}

}  // namespace

// The browser backend with a page of our own in place of the browser: input comes in batches
// when the game sleeps, the clock moves only by the sleeps, and every sleep is recorded, so
// the tests see when the game would keep a tab busy or wait for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../fresh_start.h"
#include "../test_support.h"
#include "backends/shared/keyboard_play.h"
#include "backends/shared/mouse_changes.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_end_screen.h"
#include "frame/frame.h"
#include "platform/backend.h"
#include "recording/recording.h"
#include "screens/screens.h"

namespace {

struct Sleep {
    double milliseconds;
    bool animationFrame, forKey, graphics;
    GameState state;
    size_t filesStored;
};

// What arrives when the game next sleeps; nothing: the sleep runs out. Keys of keyboard play
// (webPlayKey's numbers) come after the events, as the page gives them: each asked of the
// backend at once, and one it does not take typed, except Tab, which the page keeps.
struct Batch {
    std::vector<WebEvent> events;
    std::vector<int32_t> playKeys = {};
    // When set, the score file's bytes in the working directory as the batch arrives.
    std::vector<uint8_t> scoreFileNow = {};
};

struct FakePage {
    std::deque<WebEvent> queue;
    std::deque<Batch> script;
    std::vector<Sleep> sleeps;
    std::vector<std::string> log;  // "frame" and "present", in order
    double now = 1.8e12;
    std::vector<uint8_t> shown;
    std::map<std::string, std::vector<uint8_t>> stored;
    std::vector<std::vector<int32_t>> buttons;  // each list of buttons handed over, in order
    std::vector<bool> playField;                // each play field on show or not, in order
    std::vector<bool> taken;                    // each key of keyboard play: taken by the game
    std::string refusal;                        // when set, the storage refuses with this reason
    int storeCalls = 0;
    // What another tab stored after this game started: a later hold than start-up's brings it
    // into the working directory.
    std::vector<uint8_t> storedElsewhere;
    int holds = 0;
    std::vector<std::pair<std::vector<uint8_t>, bool>> recordings;  // each handed over: bytes, finished
    int32_t points = 0;
    bool stuck = false;  // a sleep without end came with nothing left to arrive
    // Each time the page was asked for the data files (it copies them from the data folder):
    // how many sleeps came before. When `cannotBring` is set, it refuses with it.
    std::vector<size_t> sleepsBeforeBringing;
    std::string cannotBring;
    bool scriptOver = false;
} page;

WebEvent Key(int byte) { return {.kind = webKind::key, .key = byte}; }
WebEvent Hidden() { return {.kind = webKind::hidden}; }
WebEvent Pointer(int x, int y, int width, int height, int buttons, bool over = true, bool finger = false) {
    return {.kind = webKind::pointer,
            .x = x,
            .y = y,
            .width = width,
            .height = height,
            .buttons = buttons,
            .over = over ? 1 : 0,
            .finger = finger ? 1 : 0};
}

}  // namespace

extern "C" {
bool zantel_web_next_event(WebEvent* event) {
    if (page.queue.empty()) return false;
    *event = page.queue.front();
    page.queue.pop_front();
    return true;
}

void zantel_web_wait(double milliseconds, bool animationFrame, bool forKey) {
    page.sleeps.push_back({milliseconds, animationFrame, forKey, surfaceOpen, state, page.stored.size()});
    if (animationFrame) {
        page.log.push_back("frame");
        page.now += 16;
        return;
    }
    if (!page.queue.empty()) return;
    if (page.script.empty()) {
        // Nobody is left to play: the game is ended as by closing the tab.
        page.scriptOver = true;
        page.stuck = milliseconds < 0;
        closeRequested = true;
        return;
    }
    const Batch batch = page.script.front();
    page.script.pop_front();
    if (!batch.scoreFileNow.empty()) WriteBytes("scorzant.dta", batch.scoreFileNow);
    if (batch.events.empty() && batch.playKeys.empty()) {
        page.stuck = milliseconds < 0;
        page.now += milliseconds < 0 ? 0 : milliseconds;
        return;
    }
    page.now += 100;
    page.queue.insert(page.queue.end(), batch.events.begin(), batch.events.end());
    for (const int32_t key : batch.playKeys) {
        page.taken.push_back(WebPlayKey(key, false));
        if (page.taken.back() || key == webPlayKey::tab || key == webPlayKey::backTab) continue;
        uint8_t bytes[2];
        const int count = KeyBytes(static_cast<PlayKey>(key), bytes);
        for (int i = 0; i < count; ++i) page.queue.push_back(Key(bytes[i]));
    }
}

void zantel_web_present(const uint8_t* rgba) {
    page.log.push_back("present");
    page.shown.assign(rgba, rgba + screenWidth * screenHeight * 4);
}

bool zantel_web_store(const char* name, const uint8_t* bytes, int32_t size, char* reason,
                      int32_t reasonSize) {
    ++page.storeCalls;
    if (!page.refusal.empty()) {
        std::snprintf(reason, static_cast<size_t>(reasonSize), "%s", page.refusal.c_str());
        return false;
    }
    page.stored[name].assign(bytes, bytes + size);
    return true;
}

bool zantel_web_hold(const char* name, char*, int32_t) {
    ++page.holds;
    if (page.holds > 1 && !page.storedElsewhere.empty()) {
        std::FILE* file = std::fopen(name, "wb");
        std::fwrite(page.storedElsewhere.data(), 1, page.storedElsewhere.size(), file);
        std::fclose(file);
    }
    return true;
}

bool zantel_web_bring(char* name, int32_t nameSize, char* reason, int32_t reasonSize) {
    page.sleepsBeforeBringing.push_back(page.sleeps.size());
    if (!page.cannotBring.empty()) {
        std::snprintf(name, static_cast<size_t>(nameSize), "zantel.vmx");
        std::snprintf(reason, static_cast<size_t>(reasonSize), "%s", page.cannotBring.c_str());
        return false;
    }
    for (const char* file : {"zantel.vmx", "reglzant.dta"})
        std::filesystem::copy_file(std::filesystem::path(ZANTEL_DATA_DIR) / file, file,
                                   std::filesystem::copy_options::overwrite_existing);
    return true;
}

void zantel_web_buttons(const int32_t* areas, int32_t count) {
    page.buttons.emplace_back(areas, areas + 5 * count);
}

void zantel_web_play_field(bool shown) { page.playField.push_back(shown); }

void zantel_web_in_progress(bool) {}

void zantel_web_recording(const uint8_t* bytes, int32_t size, bool finished, int32_t points) {
    page.points = points;
    page.recordings.emplace_back(std::vector<uint8_t>(bytes, bytes + size), finished);
}

void zantel_web_restart_loses_nothing(bool) {}

void zantel_web_ended(int32_t) {}

double zantel_web_now() { return page.now; }
}

namespace {

class WebBackend : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        // No data file here: the page brings them as the notice ends.
        page = FakePage{};
    }

    int Run(const std::vector<Batch>& script) {
        page.script.assign(script.begin(), script.end());
        return RunGame();
    }
};

// The key that ends the notice stays for the title, where Escape ends the program: the title
// reads the mouse twice more before it ends, and neither reading may sleep.
TEST_F(WebBackend, EscapeThatEndsTheNoticeEndsTheProgramWithoutWaitingForMoreInput) {
    EXPECT_EQ(Run({{{Key(KeyEscape)}}}), 0);
    EXPECT_FALSE(page.scriptOver);
    EXPECT_EQ(page.sleeps.size(), 1u);
}

TEST_F(WebBackend, EscapeOnTheTitleEndsTheProgramWithoutWaitingForMoreInput) {
    EXPECT_EQ(Run({{{Key('a')}}, {{Key(KeyEscape)}}}), 0);
    EXPECT_FALSE(page.scriptOver);
    ASSERT_GE(page.sleeps.size(), 2u);
    EXPECT_EQ(page.sleeps.back().state, TitleScreen);
}

TEST_F(WebBackend, TheNoticeSleepsForItsTenSecondsAndTheTitleOnlyForInput) {
    EXPECT_EQ(Run({{}, {{Key(KeyEscape)}}}), 0);
    EXPECT_FALSE(page.stuck);
    ASSERT_EQ(page.sleeps.size(), 2u);
    EXPECT_FALSE(page.sleeps[0].graphics);
    EXPECT_GE(page.sleeps[0].milliseconds, 10000);
    EXPECT_LE(page.sleeps[0].milliseconds, 10100);
    EXPECT_TRUE(page.sleeps[1].graphics);
    EXPECT_EQ(page.sleeps[1].milliseconds, -1);  // no timer while the player thinks
    EXPECT_FALSE(page.sleeps[1].animationFrame);
}

TEST_F(WebBackend, TheScoreFileGoesToStorageBeforeTheGameSleepsAgain) {
    // Start-up (after the notice) writes the first table under the hold, as every write, and
    // its release stores it before the title's first sleep.
    EXPECT_EQ(Run({{{Key('a')}}, {{Key(KeyEscape)}}}), 0);
    ASSERT_EQ(page.stored.count("scorzant.dta"), 1u);
    EXPECT_EQ(page.stored["scorzant.dta"].size(), 130u);
    EXPECT_EQ(page.holds, 1);
    ASSERT_GE(page.sleeps.size(), 2u);
    EXPECT_EQ(page.sleeps[1].filesStored, 1u);
}

TEST_F(WebBackend, StorageRefusedIsTheDesktopsRunTimeError) {
    page.refusal = "QuotaExceededError";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({{{Key('a')}}}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zantel: erreur d'exécution : scorzant.dta : QuotaExceededError\n");
    // The refused copy is not offered again as the program ends, which would only make the
    // player wait for the same answer.
    EXPECT_EQ(page.storeCalls, 1);
}

// A score table of ten entries NAME:SCORE, the first ones given, the rest "x:-1".
std::vector<uint8_t> Table(std::initializer_list<std::pair<std::string, int32_t>> first) {
    std::vector<uint8_t> bytes(130);
    for (int slot = 0; slot < 10; ++slot) {
        const bool given = slot < static_cast<int>(first.size());
        const std::string name = given ? first.begin()[slot].first : "x";
        const auto score = static_cast<uint32_t>(given ? first.begin()[slot].second : -1);
        bytes[slot * 13] = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), bytes.begin() + slot * 13 + 1);
        for (int b = 0; b < 4; ++b) bytes[slot * 13 + 9 + b] = static_cast<uint8_t>(score >> (8 * b));
    }
    return bytes;
}

Batch Click(int x, int y) { return Batch{{Pointer(x, y, 640, 350, 1), Pointer(x, y, 640, 350, 0)}}; }

// The notice needs no data file: they are waited for once it has slept, once a run, before the
// title reads its pictures and whatever the rules screen reads later.
TEST_F(WebBackend, TheDataFilesAreWaitedForOnceAsTheNoticeEnds) {
    // Notice; title; the menu's rules and their O.K., twice; Quitter.
    EXPECT_EQ(Run({{{Key('a')}}, Click(320, 175), Click(320, 9), Click(85, 246), Click(320, 9), Click(85, 246),
                   Click(560, 9)}),
              0);
    EXPECT_FALSE(page.scriptOver);
    EXPECT_EQ(page.sleepsBeforeBringing, std::vector<size_t>{1});
}

TEST_F(WebBackend, ADataFileThatCannotBeHadIsTheDesktopsRunTimeError) {
    page.cannotBring = "404 Not Found";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({{{Key('a')}}}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zantel: erreur d'exécution : zantel.vmx : 404 Not Found\n");
}

// Only a hold's release stores the files: a poll neither reads nor stores them, so bytes that
// change in the working directory behind the game's back are not taken for a save.
TEST_F(WebBackend, APollNeitherReadsNorStoresTheScoreFile) {
    WriteBytes("scorzant.dta", Table({}));
    // On the title, after start-up has read and stored the file.
    Batch changed{{Pointer(10, 10, 640, 350, 0)}};
    changed.scoreFileNow = Table({{"Zed", 900}});
    EXPECT_EQ(Run({{{Key('a')}}, changed, {{Pointer(20, 10, 640, 350, 0)}}, {{Key(KeyEscape)}}}), 0);
    EXPECT_EQ(page.holds, 1);
    EXPECT_EQ(page.storeCalls, 1) << "start-up's hold only";
    EXPECT_EQ(page.stored["scorzant.dta"], Table({}));
}

// A page hidden while a name is typed (a tab put in the background, a phone's screen gone dark)
// may never run again: the name typed so far is saved at once, and the entry stays open. The
// player back, the name finished takes that entry's place; a page closed for good (nobody left
// to type, as the fake page ends a script) keeps what was typed.
TEST_F(WebBackend, APageHiddenDuringTheNameEntrySavesTheNameSoFarAndWaitsOn) {
    struct Case {
        std::vector<Batch> afterHidden;
        const char* slots;  // the first two slots' names, length bytes included
    };
    const Case cases[] = {
        {{{{Key('N'), Key('E'), Key(KeyEnter)}}}, "\x04ZONE\x01x"},
        {{}, "\x02ZO\x01x"},
        {{{{Hidden()}}, {{Key('N'), Key(KeyEnter)}}}, "\x03ZON\x01x"},
    };
    for (const Case& c : cases) {
        ResetGameGlobals();
        WebReset();
        page = FakePage{};
        WriteBytes("scorzant.dta", Table({}));  // every score beats it
        // The title, the menu, "Jeu" twice (a game ended at once, at 10), a click for the name
        // entry.
        std::vector<Batch> script = {{{Key(' ')}}, Click(320, 175), Click(80, 9), Click(80, 9),
                                     Click(320, 200), {{Key('Z'), Key('O')}}, {{Hidden()}}};
        script.insert(script.end(), c.afterHidden.begin(), c.afterHidden.end());
        Run(script);
        // Saved and stored once hidden, the game still waiting for a key: the table, and its
        // recordings beside it.
        const bool keptAndWaiting = std::any_of(page.sleeps.begin(), page.sleeps.end(), [](const Sleep& sleep) {
            return sleep.forKey && sleep.filesStored == 2 && page.storeCalls >= 1;
        });
        EXPECT_TRUE(keptAndWaiting) << c.slots;
        const std::vector<uint8_t>& table = page.stored["scorzant.dta"];
        ASSERT_EQ(table.size(), 130u);
        const std::string name(table.begin(), table.begin() + 1 + table[0]);
        const std::string next(table.begin() + 13, table.begin() + 14 + table[13]);
        EXPECT_EQ(name + next, c.slots);
        // The entry, renamed or not, keeps the game's recording.
        LoadScoreFile();
        EXPECT_FALSE(RecordingOfPlace(ReadKeptGames(), 1).empty()) << c.slots;
    }
}

// Two tabs: this one read the table at its start, another stored OTHER:20 since. The save brings
// the stored copy in first, so both scores are kept, each at its rank.
TEST_F(WebBackend, ASaveTakesTheTableAnotherTabStoredSinceTheStart) {
    WriteBytes("scorzant.dta", Table({}));
    page.storedElsewhere = Table({{"OTHER", 20}});
    Run({{{Key(' ')}},
         Click(320, 175),
         Click(80, 9),
         Click(80, 9),
         Click(320, 200),
         {{Key('A'), Key(KeyEnter)}}});
    // Start-up's hold, one for the statistics as the game ends, one for the table's save.
    EXPECT_EQ(page.holds, 3);
    // OTHER moved down under the score, which took its place; only the name's own bytes change.
    std::vector<uint8_t> expected = Table({{"OTHER", 20}, {"ATHER", 10}});
    expected[13] = 1;
    EXPECT_EQ(page.stored["scorzant.dta"], expected);
}

// The keys alone, from the notice to the end. On the text screen and in the name entry they
// keep their old path (Tab is the page's there, the rest types); while the game reads the
// mouse they move and click the pointer, and Tab past the last button leaves the game for the
// page's controls, Shift+Tab coming back from the end.
TEST_F(WebBackend, KeysAlonePlayFromTheNoticeToTheEndAndTheNameGetsWhatWasTyped) {
    WriteBytes("scorzant.dta", Table({}));  // every score beats it
    using namespace webPlayKey;
    EXPECT_EQ(Run({{{}, {tab, space}},                      // the notice: the page's Tab, a Space typed
                   {{}, {enter}},                           // a click on the title: the menu
                   {{}, {tab, enter, escape}},              // "Jeu": a game; Escape is play
                   {{}, {enter}},                           // "Jeu" again ends it at once, at 10
                   {{}, {enter}},                           // and again: the name for the best scores
                   {{Key('Z'), Key('O')}, {enter}},         // typed, Enter typed too
                   {{}, {tab, enter}},                      // "O.K.", the first: the menu
                   {{}, {backTab, tab, backTab, enter}}}),  // "Quitter", after a visit to the page
              0);
    EXPECT_FALSE(page.scriptOver);
    const std::vector<bool> taken = {false, false, true, true, true,  true, true, true,
                                     false, true,  true, true, false, true, true};
    EXPECT_EQ(page.taken, taken);
    const std::vector<uint8_t>& table = page.stored["scorzant.dta"];
    ASSERT_EQ(table.size(), 130u);
    EXPECT_EQ(std::string(table.begin(), table.begin() + 3), "\x02ZO");
}

// A piece taken up by the keys stays up whatever the mouse does meanwhile, until a key drops it
// or puts it back; the arrow shows where the keys put the pointer, even after a finger.
TEST_F(WebBackend, APieceCarriedByTheKeysIsHeldWhateverTheMouseDoes) {
    InitButtonTable();
    SetActiveButtons(PlayScreen);
    OpenSurface();
    pointerLevel = 0;  // the game shows its pointer
    const auto lastReading = [] {
        MouseReading r{};
        do BackendReadMouse(r.buttons, r.x, r.y);
        while (MouseNews(pointerScreenX, pointerScreenY));
        return r;
    };
    page.queue = {Pointer(400, 150, 640, 350, 0, false, true)};  // a finger lifted over the box
    EXPECT_TRUE(WebPlayKey(webPlayKey::space, false));
    EXPECT_EQ(lastReading(), (MouseReading{1, 400, 150}));
    page.shown.clear();
    PresentIfChanged();
    ASSERT_FALSE(page.shown.empty());
    const uint8_t* arrow = &page.shown[((150 + 2) * screenWidth + 400 + 1) * 4];
    EXPECT_TRUE(arrow[0] == 255 && arrow[1] == 255 && arrow[2] == 255);

    page.queue = {Pointer(300, 300, 640, 350, 0), Pointer(300, 300, 640, 350, 2),
                  Pointer(300, 300, 640, 350, 0)};
    EXPECT_EQ(lastReading(), (MouseReading{1, 300, 300}));
    EXPECT_TRUE(WebPlayKey(webPlayKey::escape, false));
    EXPECT_EQ(lastReading(), (MouseReading{0, 400, 150}));
    CloseSurface();
    SetActiveButtons(TitleScreen);
}

// A finger that carries the piece and lifts over the menu bar lets it go in its box: the game
// reads the release there (its drag follows the piece to it first), and no click on a button.
// A mouse let go there clicks.
TEST_F(WebBackend, APieceAFingerLetsGoOverTheMenuBarGoesBackToItsBox) {
    InitButtonTable();
    SetActiveButtons(PlayScreen);
    OpenSurface();
    const auto readings = [] {
        std::vector<MouseReading> all;
        do {
            MouseReading r{};
            BackendReadMouse(r.buttons, r.x, r.y);
            all.push_back(r);
        } while (MouseNews(pointerScreenX, pointerScreenY));
        return all;
    };
    for (const bool finger : {true, false}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        std::vector<MouseReading> seen;
        for (const WebEvent& event : {Pointer(400, 150, 640, 350, 1, true, finger),
                                      Pointer(560, 9, 640, 350, 1, true, finger),
                                      Pointer(560, 9, 640, 350, 0, true, finger)}) {
            page.queue = {event};
            for (const MouseReading& reading : readings()) seen.push_back(reading);
        }
        const std::vector<MouseReading> expected =
            finger ? std::vector<MouseReading>{{1, 400, 150}, {1, 560, 9}, {0, 400, 150}}
                   : std::vector<MouseReading>{{1, 400, 150}, {1, 560, 9}, {0, 560, 9}};
        EXPECT_EQ(seen, expected);
    }
    CloseSurface();
    SetActiveButtons(TitleScreen);
}

TEST_F(WebBackend, ThePointerIsTheScreenPixelUnderTheCanvasPixelsCentre) {
    struct Case {
        int width, height, x, y;
        int16_t screenX, screenY;
    };
    const Case cases[] = {
        {640, 350, 0, 0, 0, 0},         {640, 350, 639, 349, 639, 349},    // 1:1
        {1280, 960, 161, 25, 80, 9},    {1280, 960, 1279, 959, 639, 349},  // 4:3, twice as wide
        {1221, 916, 1, 2, 0, 0},        {1221, 916, 2, 3, 1, 1},           // 4:3 at 1.5, between whole pixels
        {1280, 960, -40, 2000, 0, 349},  // dragged outside the canvas: the nearest edge
    };
    for (const Case& c : cases) {
        page.queue.push_back(Pointer(c.x, c.y, c.width, c.height, 0));
        int16_t buttons = -1, x = -1, y = -1;
        BackendReadMouse(buttons, x, y);
        EXPECT_EQ(x, c.screenX) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        EXPECT_EQ(y, c.screenY) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        EXPECT_EQ(buttons, 0);
    }
}

TEST_F(WebBackend, APressAndReleaseBetweenTwoReadingsAreBothRead) {
    OpenSurface();
    page.queue = {Pointer(10, 10, 640, 350, 1), Pointer(20, 10, 640, 350, 0)};
    int16_t buttons = -1, x = -1, y = -1;
    BackendReadMouse(buttons, x, y);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(x, 10);
    BackendReadMouse(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 20);
    CloseSurface();
}

TEST_F(WebBackend, EachBandStepIsShownInADisplayFrameOfItsOwn) {
    OpenSurface();
    PresentIfChanged();
    page.log.clear();
    SetFillColour(4);
    FillBar(0, 0, 10, 10);
    BackendBandStepShown();
    FillBar(20, 0, 30, 10);
    BackendBandStepShown();
    BackendBandStepShown();  // nothing new: the frame passes, nothing is shown again
    EXPECT_EQ(page.log, (std::vector<std::string>{"frame", "present", "frame", "present", "frame"}));
    CloseSurface();
}

TEST_F(WebBackend, OurArrowShowsOnlyAtShowLevelZeroOverTheCanvasOrWhileHeldAndNeverForAFinger) {
    struct Case {
        int level;
        bool over;
        int buttons;
        bool finger;
        bool arrow;
    };
    const Case cases[] = {{0, true, 0, false, true},   {-1, true, 0, false, false},
                          {0, false, 0, false, false}, {0, false, 1, false, true},
                          {0, true, 1, true, false},   {0, true, 0, true, false}};
    for (const Case& c : cases) {
        OpenSurface();
        pointerLevel = c.level;
        const int at = 100 + 20 * static_cast<int>(&c - cases);  // a move, so the reading is news
        page.queue.push_back(Pointer(at, at, 640, 350, c.buttons, c.over, c.finger));
        int16_t buttons = 0, x = 0, y = 0;
        BackendReadMouse(buttons, x, y);
        page.shown.clear();
        PresentIfChanged();
        ASSERT_FALSE(page.shown.empty());
        // The arrow's white body, two rows under its tip; the screen itself is black there.
        const uint8_t* pixel = &page.shown[((at + 2) * screenWidth + at + 1) * 4];
        EXPECT_EQ(pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255, c.arrow)
            << "level " << c.level << ", over " << c.over << ", buttons " << c.buttons << ", finger "
            << c.finger;
        EXPECT_EQ(pixel[3], 255);
        if (c.buttons != 0) {
            page.queue.push_back(Pointer(at, at, 640, 350, 0, c.over, c.finger));
            BackendReadMouse(buttons, x, y);
        }
        CloseSurface();
    }
    EXPECT_FALSE(page.scriptOver);
}

// A phone has no key for the notice: a finger's touch is one. A mouse click stays what it was
// on the PC, nothing.
TEST_F(WebBackend, AFingerOrAMouseClickOnTheNoticeIsAKey) {
    const Batch finger = {
        {Pointer(300, 200, 640, 350, 1, false, true), Pointer(300, 200, 640, 350, 0, false, true)}};
    const Batch mouse = {{Pointer(300, 200, 640, 350, 1), Pointer(300, 200, 640, 350, 0)}};
    for (const Batch& press : {finger, mouse}) {
        ResetGameGlobals();
        WebReset();
        page = FakePage{};
        EXPECT_EQ(Run({press, {{Key(KeyEscape)}}}), 0);
        EXPECT_FALSE(page.scriptOver);
        ASSERT_EQ(page.sleeps.size(), 2u);
        EXPECT_TRUE(page.sleeps[1].graphics);
        EXPECT_EQ(page.sleeps[1].state, TitleScreen);
    }
}

// The finger that ended the notice is still down when the title shows: lifting it there is
// no click.
TEST_F(WebBackend, TheTouchThatEndsTheNoticeClicksNothingAfter) {
    const Batch touch = {{Pointer(300, 200, 640, 350, 1, false, true)}};
    const Batch slideAndLift = {
        {Pointer(320, 210, 640, 350, 1, false, true), Pointer(320, 210, 640, 350, 0, false, true)}};
    EXPECT_EQ(Run({touch, slideAndLift, {{Key(KeyEscape)}}}), 0);
    EXPECT_FALSE(page.scriptOver);
    ASSERT_EQ(page.sleeps.size(), 3u);
    EXPECT_EQ(page.sleeps[1].state, TitleScreen);
    EXPECT_EQ(page.sleeps[2].state, TitleScreen);
}

// The page gets the buttons of each screen once, before the game sleeps on it, and none for
// the text screen.
// The tab's last screen speaks the game's language; the French one is the one it always was.
TEST(WebEndScreen, SaysGoodbyeInTheGamesLanguageCentredUnderTheName) {
    const struct {
        Language language;
        std::string goodbye;
    } cases[] = {{Language::French, "Au revoir, et merci d'avoir jou\x82 !"},
                 {Language::English, "Goodbye, and thank you for playing!"}};
    for (const auto& c : cases) {
        gameLanguage = c.language;
        WriteEndScreen();
        std::string expected[textRows];
        for (std::string& row : expected) row.assign(textColumns, ' ');
        expected[7].replace(34, 11, "Z A N T E L");
        expected[10].replace((textColumns - c.goodbye.size()) / 2, c.goodbye.size(), c.goodbye);
        for (int row = 0; row < textRows; ++row)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(textCells[row]), textColumns), expected[row])
                << LanguageName(c.language) << ", row " << row + 1;
    }
}

TEST_F(WebBackend, TheActiveButtonsGoToThePageWhenTheyChange) {
    const Batch move = {{Pointer(20, 300, 640, 350, 0)}};
    const Batch titleClick = {{Pointer(320, 175, 640, 350, 1), Pointer(320, 175, 640, 350, 0)}};
    const Batch quitter = {{Pointer(560, 9, 640, 350, 1), Pointer(560, 9, 640, 350, 0)}};
    EXPECT_EQ(Run({{{Key('a')}}, move, titleClick, move, quitter}), 0);
    EXPECT_FALSE(page.scriptOver);
    const std::vector<std::vector<int32_t>> expected = {
        {},
        {0, 0, 638, 348, 0, 510, 4, 610, 14, 1},
        {30, 4, 130, 14, 1, 150, 4, 250, 14, 1, 270, 4, 370, 14, 1, 390, 4, 490, 14, 1, 510, 4, 610, 14, 1},
    };
    EXPECT_EQ(page.buttons, expected);
}

// The page hears when the play field comes on show and when it goes, once each.
TEST_F(WebBackend, ThePlayFieldOnShowGoesToThePage) {
    const Batch move = {{Pointer(20, 300, 640, 350, 0)}};
    const Batch titleClick = {{Pointer(320, 175, 640, 350, 1), Pointer(320, 175, 640, 350, 0)}};
    const Batch jeu = {{Pointer(80, 9, 640, 350, 1), Pointer(80, 9, 640, 350, 0)}};
    const Batch pause = {{Pointer(440, 9, 640, 350, 1), Pointer(440, 9, 640, 350, 0)}};
    const Batch quitter = {{Pointer(560, 9, 640, 350, 1), Pointer(560, 9, 640, 350, 0)}};
    EXPECT_EQ(Run({{{Key('a')}}, move, titleClick, move, jeu, move, pause, move, quitter}), 0);
    EXPECT_FALSE(page.scriptOver);
    EXPECT_EQ(page.playField, (std::vector<bool>{false, true, false}));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    StartEveryTestAfresh(WebReset);
    return RUN_ALL_TESTS();
}

namespace {

// The page keeps the recording as the game goes, to bring the game back after a reload, and
// learns when it has ended, so that an ended game is never brought back.
TEST_F(WebBackend, TheRecordingGoesToThePageAsTheGameGoesAndSaysWhenItEnds) {
    using namespace webPlayKey;
    EXPECT_EQ(Run({{{}, {space}},        // the notice
                   {{}, {enter}},        // the title: the menu
                   {{}, {tab, enter}},   // "Jeu": a game
                   {{}, {enter}}}),      // "Jeu" again ends it
              0);
    ASSERT_GE(page.recordings.size(), 2u);
    const auto started = std::find_if(page.recordings.begin(), page.recordings.end(),
                                      [](const auto& r) { return !r.first.empty(); });
    ASSERT_NE(started, page.recordings.end());
    EXPECT_FALSE(started->second);
    EXPECT_EQ(std::string(started->first.begin(), started->first.begin() + 4), "ZREC");
    EXPECT_TRUE(page.recordings.back().second);
    EXPECT_EQ(page.recordings.back().first, recordingOnShow);
    EXPECT_EQ(page.points, 10);  // a game with no points counts 10
}

// A game watched again in the page plays from the title to its end with no input at all: every
// wait of the game's, the title's key polls among them, wakes for the next reading.
TEST_F(WebBackend, AGameWatchedPlaysToItsEndWithNoInput) {
    Recording paused;  // a game paused once, then ended by "Jeu"
    paused.seed = 3600500;
    paused.events = {{pauseEvent, 200}, {endEvent, 400}};
    PrepareWatching(paused, 4);
    EXPECT_EQ(Run(std::vector<Batch>(400)), 0);
    EXPECT_FALSE(page.scriptOver);  // the watch ended the program, not the end of the script
    EXPECT_GE(page.sleeps.size(), 20u);
    for (const auto& sleep : page.sleeps) EXPECT_GE(sleep.milliseconds, 0) << "a sleep without end, on screen " << sleep.state;
    ResetRecording();
}

}  // namespace

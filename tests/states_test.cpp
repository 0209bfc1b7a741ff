// The screens' state machine: every transition with what it draws on the way, and the
// work done on entering each screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "game_setup.h"
#include "render/render.h"
#include "screens/screens.h"
#include "test_support.h"

namespace {

using Screen = std::vector<uint8_t>;

Screen Snapshot() {
    const uint8_t* first = &surfacePixels[0][0];
    return Screen(first, first + sizeof surfacePixels);
}

// A picture of one colour.
std::vector<uint8_t> Picture(int width, int height, int colour) {
    return PlanarPicture(width, height, [colour](int, int) { return colour; });
}

constexpr int titleColour = 9;
constexpr int winColour = 12;   // picture 4: the score earns a place
constexpr int loseColour = 11;  // picture 5

void WritePictureFile() {
    WriteBytes("zantel.vmx",
               PictureFileOf({Picture(8, 4, titleColour), Picture(40, 24, 3), Picture(40, 24, 6),
                              Picture(40, 24, 9), Picture(8, 4, winColour), Picture(8, 4, loseColour)}));
}

// Ten slots of "toto" with 1500 down to 600, as a first run leaves them.
void WriteScoreFile() {
    std::ofstream file("scorzant.dta", std::ios::binary);
    for (int i = 1; i <= 10; ++i) {
        const char slot[13] = {4, 't', 'o', 't', 'o'};
        file.write(slot, 9);
        const int32_t value = 1600 - 100 * i;
        for (int b = 0; b < 4; ++b) file.put(static_cast<char>((value >> (8 * b)) & 0xFF));
    }
}

// Ring 1's top-left pixel of each menu-bar button: 15 raised, 13 pressed.
struct Probe {
    int x, y;
};
constexpr Probe jeuBevel = {29, 3}, scoresBevel = {149, 3}, reglesBevel = {269, 3}, pauseBevel = {389, 3},
                quitterBevel = {509, 3};
constexpr Probe titleArt = {25, 140}, resultArt = {460, 260};
constexpr int marker = 1, pressed = 13, raised = 15;
constexpr int untouched = -1;  // the whole screen stays as it was

constexpr GameState Title = TitleScreen, Menu = MenuScreen, Play = PlayScreen, Rules = RulesScreen,
                    Over = GameOverScreen, Best = ScoresScreen, Pause = PauseScreen;

}  // namespace

class StateMachine : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        WritePictureFile();
        WriteScoreFile();

        HeadlessReset();
        ShowPointer();
        OpenGameSurface();
        levelShown = 31;
        InitButtonTable();
        for (int i = 1; i <= 10; ++i) scoreTable[i] = {4, {'t', 'o', 't', 'o'}, 1600 - 100 * i};
        LoadPictures();
        score = 0;
        rulesPage = 1;
        playSeconds = bankedSeconds = 0;
        OpenSurface();
    }
    // The screen as the machine would have it, with the menu bar painted over so that
    // any button drawn afterwards shows.
    void OnScreen(GameState screen, GameState previous) {
        state = screen;
        previousState = previous;
        SetActiveButtons(screen);
        SetFillColour(marker);
        FillBar(0, 0, 639, 17);
    }
};

TEST_F(StateMachine, Transitions) {
    struct Transition {
        const char* name;
        GameState from, previous;
        int extra;  // a page button the rules page switched on
        int16_t x, y;
        bool quits;
        GameState to, previousAfter;
        int16_t pageAfter;
        Probe probe;
        int colour;  // of the probe pixel afterwards, or untouched
    };
    // From, previous, the page button switched on, release, quits, to, previous and page after,
    // then the probe pixel and its colour.
    // clang-format off
    const Transition table[] = {
        {"title, anywhere",      Title, 0,     0,  320, 175, false, Menu,  Menu,  2, jeuBevel, raised},
        {"title, on Quitter",    Title, 0,     0,  550,  10, false, Menu,  Menu,  2, quitterBevel, raised},
        {"title, right column",  Title, 0,     0,  639, 175, false, Title, 0,     2, titleArt, titleColour},
        {"title, bottom row",    Title, 0,     0,  320, 349, false, Title, 0,     2, titleArt, titleColour},

        {"menu, Jeu",            Menu,  Menu,  0,   80,   9, false, Play,  Play,  2, jeuBevel, pressed},
        {"menu, Scores",         Menu,  Menu,  0,  200,   9, false, Best,  Menu,  2, scoresBevel, pressed},
        {"menu, Regles",         Menu,  Menu,  0,  320,   9, false, Rules, Menu,  2, reglesBevel, pressed},
        {"menu, Pause",          Menu,  Menu,  0,  440,   9, false, Pause, Menu,  2, pauseBevel, pressed},
        {"menu, no button",      Menu,  Menu,  0,  320, 200, false, Menu,  Menu,  2, jeuBevel, raised},
        {"menu, Quitter",        Menu,  Menu,  0,  560,   9, true,  Menu,  Menu,  2, {}, untouched},

        {"play, Jeu",            Play,  Play,  0,   80,   9, false, Over,  Menu,  2, jeuBevel, raised},
        {"play, Scores",         Play,  Play,  0,  200,   9, false, Best,  Play,  2, scoresBevel, pressed},
        {"play, Regles",         Play,  Play,  0,  320,   9, false, Rules, Play,  2, reglesBevel, pressed},
        {"play, Pause",          Play,  Play,  0,  440,   9, false, Pause, Play,  2, pauseBevel, pressed},
        {"play, no button",      Play,  Play,  0,  300, 200, false, Play,  Play,  2, {}, untouched},
        {"play, Quitter",        Play,  Play,  0,  560,   9, true,  Play,  Play,  2, {}, untouched},

        {"rules, O.K. to game",  Rules, Play,  0,   85, 246, false, Play,  Play,  1, reglesBevel, raised},
        {"rules, O.K. to menu",  Rules, Menu,  0,   85, 246, false, Menu,  Menu,  1, reglesBevel, raised},
        {"rules, Suivant",       Rules, Play,  9,  165, 246, false, Rules, Play,  3, reglesBevel, marker},
        {"rules, Precedent",     Rules, Play,  10, 245, 246, false, Rules, Play,  1, reglesBevel, marker},
        {"rules, Suivant off",   Rules, Play,  0,  165, 246, false, Rules, Play,  2, reglesBevel, marker},
        {"rules, no button",     Rules, Play,  0,  600, 300, false, Rules, Play,  2, reglesBevel, marker},
        {"rules, Quitter",       Rules, Play,  0,  560,   9, true,  Rules, Play,  2, {}, untouched},

        {"over, Jeu",            Over,  Menu,  0,   80,   9, false, Best,  Menu,  2, jeuBevel, marker},
        {"over, Scores",         Over,  Menu,  0,  200,   9, false, Best,  Menu,  2, scoresBevel, marker},
        {"over, below the bar",  Over,  Menu,  0,  300, 200, false, Best,  Menu,  2, jeuBevel, marker},
        {"over, no button",      Over,  Menu,  0,  140,   9, false, Over,  Menu,  2, resultArt, loseColour},
        {"over, Quitter",        Over,  Menu,  0,  560,   9, true,  Over,  Menu,  2, {}, untouched},

        {"scores, O.K. to game", Best,  Play,  0,   85, 246, false, Play,  Play,  2, scoresBevel, raised},
        {"scores, O.K. to menu", Best,  Menu,  0,   85, 246, false, Menu,  Menu,  2, scoresBevel, raised},
        {"scores, no button",    Best,  Play,  0,  600, 300, false, Best,  Play,  2, scoresBevel, marker},
        {"scores, Quitter",      Best,  Play,  0,  560,   9, true,  Best,  Play,  2, {}, untouched},

        {"pause, Jeu",           Pause, Play,  0,   80,   9, false, Play,  Play,  2, pauseBevel, raised},
        {"pause, Pause",         Pause, Play,  0,  440,   9, false, Play,  Play,  2, pauseBevel, raised},
        {"pause, Pause to menu", Pause, Menu,  0,  440,   9, false, Menu,  Menu,  2, pauseBevel, raised},
        {"pause, Scores off",    Pause, Play,  0,  200,   9, false, Pause, Play,  2, pauseBevel, marker},
        {"pause, Quitter",       Pause, Play,  0,  560,   9, true,  Pause, Play,  2, {}, untouched},
    };
    // clang-format on
    for (const Transition& t : table) {
        SCOPED_TRACE(t.name);
        OpenSurface();
        score = 0;
        rulesPage = 2;
        OnScreen(t.from, t.previous);
        if (t.extra != 0) buttonTable[t.extra].active = true;
        const Screen before = Snapshot();

        EXPECT_EQ(HandleClick(t.x, t.y), t.quits);
        EXPECT_EQ(state, t.to);
        EXPECT_EQ(previousState, t.previousAfter);
        EXPECT_EQ(rulesPage, t.pageAfter);
        if (t.colour == untouched)
            EXPECT_TRUE(Snapshot() == before) << "something was drawn";
        else
            EXPECT_EQ(surfacePixels[t.probe.y][t.probe.x], t.colour);
        EXPECT_EQ(pointerLevel, 0);
    }
}

TEST_F(StateMachine, ActiveButtonsOfEachScreen) {
    const struct {
        GameState screen;
        std::vector<int> active;
    } table[] = {
        {TitleScreen, {1, 6}},    {MenuScreen, {2, 3, 4, 5, 6}}, {PlayScreen, {2, 3, 4, 5, 6}},
        {RulesScreen, {6, 8}},    {ScoresScreen, {6, 8}},        {GameOverScreen, {2, 3, 6, 7}},
        {PauseScreen, {2, 5, 6}},
    };
    for (const auto& row : table) {
        for (int index = 1; index <= 10; ++index) buttonTable[index].active = index % 2 == 0;
        SetActiveButtons(row.screen);
        for (int index = 1; index <= 10; ++index) {
            const bool expected = std::find(row.active.begin(), row.active.end(), index) != row.active.end();
            EXPECT_EQ(buttonTable[index].active, expected) << "screen " << row.screen << ", button " << index;
        }
    }
}

TEST_F(StateMachine, EveryMenuClickTakesAFreshSeed) {
    HeadlessSetClock({10, 20, 30, 40});
    SeedFromClock();
    const uint32_t fresh = randomSeed;
    randomSeed = 1;
    savedSeed = 2;
    score = 70;
    OnScreen(MenuScreen, MenuScreen);
    HandleClick(320, 200);
    EXPECT_EQ(state, MenuScreen);
    EXPECT_EQ(savedSeed, fresh);
    EXPECT_EQ(randomSeed, fresh);
    EXPECT_EQ(score, 0);
}

// Pausing puts back the seed of the menu click that started the game: after the resume the
// generator draws again what it drew after that click. The game itself is untouched.
TEST_F(StateMachine, PauseRepeatsTheDrawsThatFollowedTheMenuClick) {
    OnScreen(MenuScreen, MenuScreen);
    HeadlessSetClock({10, 20, 30, 40});
    HandleClick(80, 9);  // "Jeu": a new game, whose first pieces draw from the new seed
    ASSERT_EQ(state, PlayScreen);
    const uint32_t dealing = randomSeed;
    randomSeed = savedSeed;
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(RandomBelow(i % 2 == 0 ? 5 : 6));
    randomSeed = dealing;
    DealNextPiece();
    DealNextPiece();
    score = 230;
    const Piece offered = nextPiece;

    HandleClick(440, 9);  // "Pause"
    ASSERT_EQ(state, PauseScreen);
    EXPECT_EQ(randomSeed, savedSeed);
    EXPECT_EQ(surfacePixels[88][610], 0) << "the work area is cleared";
    HandleClick(440, 9);  // back to the game
    ASSERT_EQ(state, PlayScreen);
    EXPECT_EQ(score, 230);
    EXPECT_EQ(nextPiece.kind, offered.kind);
    EXPECT_EQ(nextPiece.colourA, offered.colourA);
    EXPECT_EQ(nextPiece.colourB, offered.colourB);
    EXPECT_EQ(surfacePixels[88][610], 14) << "the status panel is drawn again";

    std::vector<int> drawn;
    for (int i = 0; i < 12; ++i) drawn.push_back(RandomBelow(i % 2 == 0 ? 5 : 6));
    EXPECT_EQ(drawn, expected);
}

TEST_F(StateMachine, PlayScreenStartsOnlyFromTheMenu) {
    // Resumed: score and counts kept, the clock from the banked mark.
    OnScreen(PauseScreen, PlayScreen);
    score = 230;
    playSeconds = 0;
    bankedSeconds = 40;
    HeadlessSetClock({10, 11, 12, 13});
    HandleClick(440, 9);
    ASSERT_EQ(state, PlayScreen);
    EXPECT_EQ(score, 230);
    EXPECT_EQ(playSeconds, 40);
    EXPECT_EQ(segmentStart.minute, 11);
    EXPECT_EQ(segmentStart.hundredths, 13);

    // From the menu: a new game, whose clock starts at zero.
    OnScreen(MenuScreen, MenuScreen);
    bankedSeconds = 40;
    HandleClick(80, 9);
    ASSERT_EQ(state, PlayScreen);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(playSeconds, 0);
    EXPECT_EQ(bankedSeconds, 0);
    EXPECT_EQ(previousState, PlayScreen);
}

// The result picture is chosen against the tenth best score, strictly greater; a game
// ended at 0 counts as 10. Around the picture the board stays as it was.
TEST_F(StateMachine, GameOverShowsTheResultPicture) {
    const struct {
        int32_t score, tenth;
        int colour;
    } table[] = {
        {0, 600, loseColour},  {0, 9, winColour},      {0, 10, loseColour},
        {700, 600, winColour}, {600, 600, loseColour}, {0, -5, winColour},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.score) + " against " + std::to_string(row.tenth));
        OpenSurface();
        OnScreen(PlayScreen, PlayScreen);
        surfacePixels[260][459] = surfacePixels[260][468] = marker;
        scoreTable[10].score = row.tenth;
        score = row.score;
        HandleClick(80, 9);
        ASSERT_EQ(state, GameOverScreen);
        EXPECT_EQ(score, row.score == 0 ? 10 : row.score);
        EXPECT_EQ(surfacePixels[260][460], row.colour);
        EXPECT_EQ(surfacePixels[263][467], row.colour);
        EXPECT_EQ(surfacePixels[260][459], marker);
        EXPECT_EQ(surfacePixels[260][468], marker);
    }

    // Without pictures, or with one shorter than its header says, nothing is pasted.
    const std::vector<uint8_t> cut = {99, 0, 99, 0, 0xFF, 0xFF};
    for (const std::vector<uint8_t>& picture : {std::vector<uint8_t>{}, cut}) {
        pictures[4] = pictures[5] = picture;
        OpenSurface();
        OnScreen(PlayScreen, PlayScreen);
        HandleClick(80, 9);
        EXPECT_EQ(state, GameOverScreen);
        EXPECT_EQ(surfacePixels[260][460], 0);
    }
}

// A game placed a piece and is in progress while the player looks at the rules, the scores or
// the pause; it ends with the game-over screen, and a menu never has one.
TEST_F(StateMachine, AGameInProgressEndsOnlyWithTheGameOverScreen) {
    for (const int button : {200, 320, 440}) {  // "Scores", "Règles", "Pause"
        OnScreen(PlayScreen, PlayScreen);
        ReportGameInProgress(true);
        HandleClick(static_cast<int16_t>(button), 9);
        EXPECT_NE(state, PlayScreen) << button;
        EXPECT_TRUE(gameInProgress) << button;
    }
    OnScreen(PlayScreen, PlayScreen);
    HandleClick(80, 9);  // "Jeu" during a game ends it
    ASSERT_EQ(state, GameOverScreen);
    EXPECT_FALSE(gameInProgress);

    ReportGameInProgress(true);
    OnScreen(MenuScreen, MenuScreen);
    EnterScreen(MenuScreen);
    EXPECT_FALSE(gameInProgress);
}

// The best scores reached from the game-over screen take the finished game once; opened
// from a game in progress they take nothing.
TEST_F(StateMachine, BestScoresTakeTheFinishedGameOnce) {
    OnScreen(PlayScreen, PlayScreen);
    score = 700;
    HandleClick(200, 9);  // "Scores" during the game
    ASSERT_EQ(state, ScoresScreen);
    EXPECT_EQ(score, 700);
    EXPECT_EQ(scoreTable[10].score, 600);

    OnScreen(GameOverScreen, MenuScreen);
    PushKey('A');
    PushKey(KeyEnter);
    HandleClick(300, 200);
    ASSERT_EQ(state, ScoresScreen);
    EXPECT_EQ(score, 10);
    EXPECT_EQ(scoreTable[9].score, 700);
    EXPECT_EQ(scoreTable[10].score, 700);  // below the equal score already there
    EXPECT_EQ(std::string(scoreTable[10].name, scoreTable[10].nameLength), "A");

    HandleClick(600, 300);  // no button: the same screen again, nothing added
    EXPECT_EQ(state, ScoresScreen);
    EXPECT_EQ(scoreTable[10].score, 700);
    EXPECT_EQ(std::string(scoreTable[10].name, scoreTable[10].nameLength), "A");
}

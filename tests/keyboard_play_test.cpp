// Keyboard play: on each screen of the game, what each key becomes - a move of the pointer, a
// click, the next piece taken up, carried and dropped - or that it is left to the keyboard
// buffer. The screens' buttons and the play field are reported by the game itself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "backends/shared/keyboard_play.h"
#include "backends/shared/mouse_changes.h"
#include "field/field.h"
#include "frame/frame.h"
#include "screens/screens.h"
#include "test_support.h"

namespace {

// Button middles and cell corners the pointer goes to.
constexpr MouseReading jeu{0, 80, 9}, scores{0, 200, 9}, regles{0, 320, 9}, pause{0, 440, 9},
    quitter{0, 560, 9}, ok{0, 85, 246}, suivant{0, 165, 246}, wholeScreen{0, 319, 174},
    belowMenu{0, 319, 184}, box{0, 400, 150};
constexpr MouseReading Cell(int column, int row, int16_t buttons = 0) {
    return {buttons, static_cast<int16_t>(32 + 40 * column), static_cast<int16_t>(60 + 26 * row)};
}
constexpr MouseReading Held(MouseReading at) { return {1, at.x, at.y}; }

// How the key comes: while the game reads the mouse or waits for a typed key, a repeat of a
// held key, in a page that Tab may leave.
enum Moment { ReadsMouse, Repeat, Typing, TypingRepeat, InPage };

struct KeyCase {
    const char* what;
    GameState screen;
    MouseReading pointer;  // buttons 1: a piece is carried, taken up in the box at (400, 150)
    PlayKey key;
    Moment moment;
    bool taken;
    std::vector<MouseReading> steps;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.what; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        columnCount = 5;
        rowCount = 10;
        cellWidth = 40;
        cellHeight = 26;
        InitButtonTable();
    }
};

TEST_P(KeyTable, KeyBecomesItsGesture) {
    const KeyCase& c = GetParam();
    SetActiveButtons(c.screen);
    if (c.screen == RulesScreen) {  // the first page of several: "Suivant" on, "Précéd." off
        buttonTable[9].active = true;
        ReportActiveButtons();
    }
    KeyboardPlay play;
    if (c.pointer.buttons == 1) play = {true, box.x, box.y, -1, false};
    // A repeat is of the key last pressed: taken when the game read the mouse, typed if not.
    const bool repeat = c.moment == Repeat || c.moment == TypingRepeat;
    if (repeat) play.lastTaken = c.moment == Repeat ? -1 : static_cast<int>(c.key);
    const bool readsMouse = c.moment != Typing && c.moment != TypingRepeat;

    const PlayKeyGesture gesture = PressPlayKey(play, c.key, repeat, readsMouse, c.moment == InPage,
                                                c.pointer.x, c.pointer.y, c.pointer.buttons);
    EXPECT_EQ(gesture.taken, c.taken);
    std::vector<MouseReading> steps;
    for (int i = 0; i < gesture.count; ++i)
        steps.push_back({gesture.steps[i].buttons, gesture.steps[i].x, gesture.steps[i].y});
    EXPECT_EQ(steps, c.steps);
}

using enum PlayKey;
const MouseReading nowhere{0, 300, 200};  // on the work area, on no button

// clang-format off
INSTANTIATE_TEST_SUITE_P(Screens, KeyTable, ::testing::Values(
    // The title: one area over the whole screen ("Quitter" lies under it and gets no click).
    KeyCase{"title: Enter clicks where the pointer is", TitleScreen, {0, 5, 5}, Enter, ReadsMouse, true, {Held({0, 5, 5}), {0, 5, 5}}},
    KeyCase{"title: Space clicks too", TitleScreen, {0, 5, 5}, Space, ReadsMouse, true, {Held({0, 5, 5}), {0, 5, 5}}},
    KeyCase{"title: Escape keeps its path and ends the game", TitleScreen, {0, 5, 5}, Escape, ReadsMouse, false, {}},
    KeyCase{"title: Tab goes to the whole screen's middle", TitleScreen, {0, 5, 5}, Tab, ReadsMouse, true, {wholeScreen}},
    KeyCase{"title: in a page Tab leaves after the one area", TitleScreen, {0, 5, 5}, Tab, InPage, false, {}},
    KeyCase{"title: an arrow on no button steps 8 pixels", TitleScreen, {0, 5, 5}, Right, ReadsMouse, true, {{0, 13, 5}}},
    KeyCase{"title: no step past the screen's edge", TitleScreen, {0, 5, 3}, Up, ReadsMouse, true, {{0, 5, 0}}},
    KeyCase{"title: none at the edge itself", TitleScreen, {0, 639, 9}, Right, ReadsMouse, true, {}},
    // The menu: the five buttons of the bar.
    KeyCase{"menu: Right to the next button", MenuScreen, jeu, Right, ReadsMouse, true, {scores}},
    KeyCase{"menu: Left from the first stays", MenuScreen, jeu, Left, ReadsMouse, true, {}},
    KeyCase{"menu: Down with nothing below stays", MenuScreen, regles, Down, ReadsMouse, true, {}},
    KeyCase{"menu: Up from the work area to the button above", MenuScreen, nowhere, Up, ReadsMouse, true, {regles}},
    KeyCase{"menu: Down from the work area steps", MenuScreen, nowhere, Down, ReadsMouse, true, {{0, 300, 208}}},
    KeyCase{"menu: Tab from no button to the first", MenuScreen, nowhere, Tab, ReadsMouse, true, {jeu}},
    KeyCase{"menu: Tab to the next", MenuScreen, scores, Tab, ReadsMouse, true, {regles}},
    KeyCase{"menu: Tab from the last round to the first", MenuScreen, quitter, Tab, ReadsMouse, true, {jeu}},
    KeyCase{"menu: in a page Tab from the last leaves", MenuScreen, quitter, Tab, InPage, false, {}},
    KeyCase{"menu: Shift+Tab from the first round to the last", MenuScreen, jeu, BackTab, ReadsMouse, true, {quitter}},
    KeyCase{"menu: Shift+Tab from no button to the last", MenuScreen, nowhere, BackTab, ReadsMouse, true, {quitter}},
    KeyCase{"menu: in a page Shift+Tab from the first leaves", MenuScreen, jeu, BackTab, InPage, false, {}},
    KeyCase{"menu: Enter clicks the button", MenuScreen, jeu, Enter, ReadsMouse, true, {Held(jeu), jeu}},
    KeyCase{"menu: Escape is play, kept from the name entry", MenuScreen, jeu, Escape, ReadsMouse, true, {}},
    KeyCase{"menu: Escape held too", MenuScreen, jeu, Escape, Repeat, true, {}},
    KeyCase{"menu: Enter held does not click again", MenuScreen, jeu, Enter, Repeat, true, {}},
    KeyCase{"menu: an arrow held goes on", MenuScreen, scores, Right, Repeat, true, {regles}},
    // The play screen: the menu bar, the board's cells (their top-left corners), the box.
    KeyCase{"play: Down from the bar to the cell below", PlayScreen, jeu, Down, ReadsMouse, true, {Cell(1, 0)}},
    KeyCase{"play: Down from the last button to the box", PlayScreen, quitter, Down, ReadsMouse, true, {box}},
    KeyCase{"play: from cell to cell", PlayScreen, Cell(2, 4), Right, ReadsMouse, true, {Cell(3, 4)}},
    KeyCase{"play: from anywhere in a cell", PlayScreen, {0, 110, 170}, Down, ReadsMouse, true, {Cell(1, 5)}},
    KeyCase{"play: past the last column to the box", PlayScreen, Cell(4, 1), Right, ReadsMouse, true, {box}},
    KeyCase{"play: up from the top row to a button", PlayScreen, Cell(4, 0), Up, ReadsMouse, true, {scores}},
    KeyCase{"play: nothing left of the first column", PlayScreen, Cell(0, 3), Left, ReadsMouse, true, {}},
    KeyCase{"play: nothing below the bottom row", PlayScreen, Cell(2, 9), Down, ReadsMouse, true, {}},
    KeyCase{"play: from the box left to the nearest cell", PlayScreen, box, Left, ReadsMouse, true, {Cell(4, 3)}},
    KeyCase{"play: from the box up to a button", PlayScreen, box, Up, ReadsMouse, true, {pause}},
    KeyCase{"play: Tab from the board to the first button", PlayScreen, Cell(2, 2), Tab, ReadsMouse, true, {jeu}},
    KeyCase{"play: Space in the box takes the piece up", PlayScreen, box, Space, ReadsMouse, true, {Held(box)}},
    KeyCase{"play: so does Enter", PlayScreen, {0, 470, 170}, Enter, ReadsMouse, true, {{1, 470, 170}}},
    KeyCase{"play: Space on a cell is a click", PlayScreen, Cell(0, 0), Space, ReadsMouse, true, {Cell(0, 0, 1), Cell(0, 0)}},
    KeyCase{"carried: left from the box to the nearest cell", PlayScreen, Held(box), Left, ReadsMouse, true, {Cell(4, 3, 1)}},
    KeyCase{"carried: from cell to cell", PlayScreen, Cell(2, 2, 1), Up, ReadsMouse, true, {Cell(2, 1, 1)}},
    KeyCase{"carried: back to the box past the last column", PlayScreen, Cell(4, 7, 1), Right, ReadsMouse, true, {Held(box)}},
    KeyCase{"carried: no button from the top row", PlayScreen, Cell(1, 0, 1), Up, ReadsMouse, true, {}},
    KeyCase{"carried: nothing but cells from the box", PlayScreen, Held(box), Up, ReadsMouse, true, {}},
    KeyCase{"carried: Space drops it", PlayScreen, Cell(3, 5, 1), Space, ReadsMouse, true, {Cell(3, 5)}},
    KeyCase{"carried: Enter drops it", PlayScreen, Cell(3, 5, 1), Enter, ReadsMouse, true, {Cell(3, 5)}},
    KeyCase{"carried: Escape puts it back", PlayScreen, Cell(3, 5, 1), Escape, ReadsMouse, true, {Held(box), box}},
    KeyCase{"carried: Tab does nothing", PlayScreen, Cell(3, 5, 1), Tab, ReadsMouse, true, {}},
    // The mouse took the pointer onto the bar meanwhile: the keys let go there click nothing.
    KeyCase{"carried: Enter over Quitter puts it back", PlayScreen, Held(quitter), Enter, ReadsMouse, true, {Held(box), box}},
    KeyCase{"carried: Space over Jeu puts it back", PlayScreen, Held(jeu), Space, ReadsMouse, true, {Held(box), box}},
    KeyCase{"carried: Escape with nothing carried is nothing", PlayScreen, Cell(3, 5), Escape, ReadsMouse, true, {}},
    // The rules: "O.K." and "Suivant" in the panel, "Quitter" in the bar, in the game's order.
    KeyCase{"rules: Right to the next page's button", RulesScreen, ok, Right, ReadsMouse, true, {suivant}},
    KeyCase{"rules: Tab from the first panel button to the next", RulesScreen, ok, Tab, ReadsMouse, true, {suivant}},
    KeyCase{"rules: the first Tab goes to O.K.", RulesScreen, nowhere, Tab, ReadsMouse, true, {ok}},
    KeyCase{"rules: Quitter comes last", RulesScreen, suivant, Tab, ReadsMouse, true, {quitter}},
    KeyCase{"rules: Escape is nothing", RulesScreen, nowhere, Escape, ReadsMouse, true, {}},
    KeyCase{"scores: the first Tab goes to O.K.", ScoresScreen, nowhere, Tab, ReadsMouse, true, {ok}},
    KeyCase{"scores: Shift+Tab from no button to Quitter", ScoresScreen, nowhere, BackTab, ReadsMouse, true, {quitter}},
    KeyCase{"pause: Escape is nothing", PauseScreen, nowhere, Escape, ReadsMouse, true, {}},
    // Game over: "Jeu", "Scores", "Quitter" and everything below the bar.
    KeyCase{"game over: Down to the area below the bar", GameOverScreen, jeu, Down, ReadsMouse, true, {belowMenu}},
    KeyCase{"game over: Tab from the area below to Quitter", GameOverScreen, belowMenu, Tab, ReadsMouse, true, {quitter}},
    KeyCase{"game over: Escape is nothing", GameOverScreen, belowMenu, Escape, ReadsMouse, true, {}},
    KeyCase{"game over: Up from the area to the bar", GameOverScreen, belowMenu, Up, ReadsMouse, true, {scores}},
    // A name typed for the best scores: every key keeps its path, but the key that clicked the
    // way in, held down, types nothing.
    KeyCase{"name: Enter types", ScoresScreen, ok, Enter, Typing, false, {}},
    KeyCase{"name: an arrow types", ScoresScreen, ok, Left, Typing, false, {}},
    KeyCase{"name: Tab types", ScoresScreen, ok, Tab, Typing, false, {}},
    KeyCase{"name: Escape types", ScoresScreen, ok, Escape, Typing, false, {}},
    KeyCase{"name: Enter that clicked, held, types nothing", ScoresScreen, ok, Enter, TypingRepeat, true, {}}));
// clang-format on

}  // namespace

TEST_F(KeyTable, TabThatLeftThePageStartsAgainFromTheEnds) {
    SetActiveButtons(MenuScreen);
    KeyboardPlay play;
    EXPECT_FALSE(PressPlayKey(play, PlayKey::Tab, false, true, true, quitter.x, quitter.y, 0).taken);
    // Back in the canvas, the pointer still on "Quitter": Tab starts from the first button.
    PlayKeyGesture gesture = PressPlayKey(play, PlayKey::Tab, false, true, true, quitter.x, quitter.y, 0);
    ASSERT_EQ(gesture.count, 1);
    EXPECT_EQ(gesture.steps[0].x, jeu.x);
    // Shift+Tab the same way in from the end.
    play.tabFromStart = true;
    gesture = PressPlayKey(play, PlayKey::BackTab, false, true, true, jeu.x, jeu.y, 0);
    ASSERT_EQ(gesture.count, 1);
    EXPECT_EQ(gesture.steps[0].x, quitter.x);
}

TEST_F(KeyTable, APieceLetGoByTheMouseIsNoLongerCarried) {
    SetActiveButtons(PlayScreen);
    KeyboardPlay play;
    PressPlayKey(play, PlayKey::Space, false, true, false, box.x, box.y, 0);
    EXPECT_EQ(KeyboardButtons(play), 1);
    // The mouse's button came up meanwhile (a new surface, a lost window): Space is a click.
    const PlayKeyGesture gesture = PressPlayKey(play, PlayKey::Space, false, true, false, 112, 112, 0);
    EXPECT_EQ(gesture.count, 2);
    EXPECT_EQ(KeyboardButtons(play), 0);
}

// The steps reach the game as the mouse's would: a click is a press and a release read one
// after the other, a move is the pointer's new place, and a piece carried keeps its button
// down whatever the mouse's own buttons do.
TEST_F(KeyTable, StepsReachTheGameAsMouseReadings) {
    SetActiveButtons(PlayScreen);
    ClearMouseChanges();
    KeyboardPlay play;
    int16_t x = 0, y = 0, held = 0;
    std::vector<MouseReading> readings;
    const auto press = [&](PlayKey key, int16_t mouseButtons) {
        ApplyPointerSteps(PressPlayKey(play, key, false, true, false, x, y, held), mouseButtons, 0, x, y,
                          held);
        int16_t b = 0, rx = 0, ry = 0;
        do {
            ReadMouseChange(0, held, x, y, b, rx, ry);
            readings.push_back({b, rx, ry});
        } while (MouseNews(x, y));
    };
    press(PlayKey::Tab, 0);      // to "Jeu"
    press(PlayKey::Enter, 0);    // clicked
    press(PlayKey::BackTab, 0);  // round to "Quitter"
    press(PlayKey::Down, 0);     // to the next-piece box
    press(PlayKey::Space, 0);    // taken up
    press(PlayKey::Left, 2);     // carried, the right mouse button held meanwhile
    press(PlayKey::Space, 0);    // dropped
    const std::vector<MouseReading> expected = {jeu, Held(jeu), jeu,           quitter,
                                                box, Held(box), {3, 192, 138}, Cell(4, 3)};
    EXPECT_EQ(readings, expected);
    keyboardPlay = {};
}

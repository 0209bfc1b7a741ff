// The button table: rectangles and codes, hit-testing in index order, and drawing with
// captions.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless.h"
#include "frame/frame.h"
#include "render/render.h"
#include "screens/screens.h"

namespace {

using Screen = std::vector<uint8_t>;

Screen Snapshot() {
    const uint8_t* first = &surfacePixels[0][0];
    return Screen(first, first + sizeof surfacePixels);
}

void FreshSurface() {
    HeadlessReset();
    ShowPointer();
    OpenSurface();
}

void ActivateOnly(std::initializer_list<int> indices) {
    InitButtonTable();
    for (const int index : indices) buttonTable[index].active = true;
}

struct Button {
    int index;
    int16_t x1, y1, x2, y2, code;
    const char* caption;
};

const Button buttons[] = {
    {1, 0, 0, 638, 348, 2, ""},
    {2, 30, 4, 130, 14, 4, "Jeu"},
    {3, 150, 4, 250, 14, 7, "Scores"},
    {4, 270, 4, 370, 14, 5, "R\x8Agles"},
    {5, 390, 4, 490, 14, 9, "Pause"},
    {6, 510, 4, 610, 14, 11, "Quitter"},
    {7, 0, 20, 638, 348, 7, ""},
    {8, 50, 240, 120, 252, 2, "  O.K."},
    {9, 130, 240, 200, 252, 3, "Suivant"},
    {10, 210, 240, 280, 252, 4,
     "Pr\x82"
     "c\x82"
     "d."},
};

}  // namespace

TEST(Buttons, StartInactive) {
    for (int index = 1; index <= 10; ++index) buttonTable[index].active = true;
    InitButtonTable();
    for (int index = 1; index <= 10; ++index) EXPECT_FALSE(buttonTable[index].active) << index;
    EXPECT_EQ(HitTestButtons(80, 9), -1);
    EXPECT_EQ(HitTestButtons(320, 175), -1);
}

// Each button alone: its four corners and edges answer with its code, one pixel beyond
// any edge does not.
TEST(Buttons, RectanglesIncludeAllFourEdges) {
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.index);
        ActivateOnly({b.index});
        const int16_t midX = static_cast<int16_t>((b.x1 + b.x2) / 2);
        const int16_t midY = static_cast<int16_t>((b.y1 + b.y2) / 2);
        const std::pair<int16_t, int16_t> corners[] = {
            {b.x1, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}, {b.x2, b.y1}};
        for (const auto& [x, y] : corners) {
            EXPECT_TRUE(PointInButton(x, y, b.index));
            EXPECT_EQ(HitTestButtons(x, y), b.code) << x << "," << y;
        }
        const std::pair<int, int> outside[] = {
            {b.x1 - 1, midY}, {b.x2 + 1, midY}, {midX, b.y1 - 1}, {midX, b.y2 + 1}};
        for (const auto& [x, y] : outside) {
            EXPECT_FALSE(PointInButton(static_cast<int16_t>(x), static_cast<int16_t>(y), b.index));
            EXPECT_EQ(HitTestButtons(static_cast<int16_t>(x), static_cast<int16_t>(y)), -1) << x << "," << y;
        }
        // The active flag does not matter to the rectangle test.
        buttonTable[b.index].active = false;
        EXPECT_TRUE(PointInButton(midX, midY, b.index));
        EXPECT_EQ(HitTestButtons(midX, midY), -1);
    }
}

TEST(Buttons, LowestActiveIndexWins) {
    struct Case {
        std::initializer_list<int> active;
        int16_t x, y, code;
    };
    const Case cases[] = {
        {{1, 6}, 550, 10, 2},  // title: the whole screen shadows "Quitter"
        {{6}, 550, 10, 11},
        {{1, 6}, 639, 100, -1},  // the whole-screen button stops short of the edges
        {{1, 6}, 300, 349, -1},
        {{2, 3, 6, 7}, 639, 349, -1},
        {{2, 3, 6, 7}, 80, 9, 4},    // game over: "Jeu" still answers in the menu bar
        {{2, 3, 6, 7}, 140, 9, -1},  // between two buttons of the bar
        {{2, 3, 6, 7}, 85, 246, 7},  // "  O.K." is inactive; the area below the bar answers
        {{6, 8}, 85, 246, 2},
        {{6, 8}, 165, 246, -1},  // "Suivant" off
        {{}, 320, 175, -1},
    };
    for (const Case& c : cases) {
        ActivateOnly(c.active);
        EXPECT_EQ(HitTestButtons(c.x, c.y), c.code) << c.x << "," << c.y;
    }
}

// Every button drawn raised and pressed equals its panel with the caption written at
// (x1 + 8, y1 + 2); the spaces of "  O.K." leave its letters 16 pixels further right.
TEST(Buttons, DrawnWithPanelAndCaption) {
    for (const Button& b : buttons) {
        for (const bool pressed : {false, true}) {
            SCOPED_TRACE(std::to_string(b.index) + (pressed ? " pressed" : " raised"));
            FreshSurface();
            DrawPanel(b.x1, b.y1, b.x2, b.y2, 2, 0, pressed);
            SetDrawColour(0);
            DrawText(b.x1 + 8, b.y1 + 2, b.caption);
            const Screen expected = Snapshot();

            FreshSurface();
            InitButtonTable();  // drawn whatever its active flag
            SetDrawColour(9);
            DrawButton(b.index, pressed);
            EXPECT_EQ(Snapshot(), expected);
            EXPECT_EQ(pointerLevel, 0);
        }
    }
    // Nothing of "  O.K." in the two spaces' columns.
    FreshSurface();
    DrawButton(8, false);
    for (int y = 242; y <= 249; ++y)
        for (int x = 58; x <= 73; ++x) EXPECT_EQ(surfacePixels[y][x], 14) << x << "," << y;
}

TEST(Buttons, DrawActiveButtonsDrawsOnlyTheActiveOnesRaised) {
    FreshSurface();
    ActivateOnly({});
    const Screen blank = Snapshot();
    DrawActiveButtons();
    EXPECT_EQ(Snapshot(), blank);

    ActivateOnly({3, 6});
    DrawButton(3, false);
    DrawButton(6, false);
    const Screen expected = Snapshot();
    FreshSurface();
    DrawActiveButtons();
    EXPECT_EQ(Snapshot(), expected);
    EXPECT_EQ(pointerLevel, 0);
}

// The platform layer hears of every change of active buttons, in the game's hit-test order,
// so a backend can offer them to a finger or the keyboard.
TEST(ButtonsOnShow, TheActiveButtonsAreReportedOnEachScreen) {
    struct Case {
        GameState screen;
        std::vector<int16_t> leftEdges;  // x1 of each area, in order
    };
    const Case cases[] = {
        {TitleScreen, {0, 510}},
        {MenuScreen, {30, 150, 270, 390, 510}},
        {PauseScreen, {30, 390, 510}},
        {GameOverScreen, {30, 150, 0, 510}},  // "Quitter" last, for the keys
        {ScoresScreen, {50, 510}},
    };
    InitButtonTable();
    for (const Case& c : cases) {
        SetActiveButtons(c.screen);
        std::vector<int16_t> edges;
        for (int i = 0; i < buttonsOnShowCount; ++i) edges.push_back(buttonsOnShow[i].x1);
        EXPECT_EQ(edges, c.leftEdges) << "screen " << c.screen;
        // Only the title reads keys as they come; elsewhere they wait for the name entry.
        EXPECT_EQ(keysReadOnShow, c.screen == TitleScreen) << "screen " << c.screen;
    }
    SetActiveButtons(TitleScreen);
    EXPECT_FALSE(buttonsOnShow[0].drawn);  // the whole screen is no button to draw
    EXPECT_TRUE(buttonsOnShow[1].drawn);
}

// Bevelled panels, the work-area clear and the level and score lines, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "render/render.h"

namespace {

using Screen = std::vector<uint8_t>;

Screen Snapshot() {
    const uint8_t* first = &surfacePixels[0][0];
    return Screen(first, first + sizeof surfacePixels);
}

uint8_t Pixel(const Screen& screen, int x, int y) { return screen[static_cast<size_t>(y * screenWidth + x)]; }

// A surface of one colour, with the pointer showing, as the game has it between drawings.
void FreshSurface(int colour) {
    HeadlessReset();
    ShowPointer();
    OpenSurface();
    std::memset(surfacePixels, colour, sizeof surfacePixels);
}

}  // namespace

// The menu-bar button case, built here from the rings' description rather than from the
// drawing steps: outline on the border, ring 2, ring 1, the face; the right and bottom
// edges own the top-right and bottom-left corners.
TEST(DrawPanel, MenuButtonRaisedAndSunkenPixelExact) {
    for (const bool sunken : {false, true}) {
        SCOPED_TRACE(sunken ? "sunken" : "raised");
        const uint8_t light = sunken ? 13 : 15;
        const uint8_t dark = sunken ? 15 : 13;
        FreshSurface(5);
        Screen expected = Snapshot();
        auto set = [&](int x, int y, uint8_t colour) {
            expected[static_cast<size_t>(y * screenWidth + x)] = colour;
        };
        for (int y = 1; y <= 17; ++y)
            for (int x = 27; x <= 133; ++x) set(x, y, (x == 27 || x == 133 || y == 1 || y == 17) ? 0 : 14);
        for (int x = 29; x <= 130; ++x) set(x, 3, light);
        for (int y = 3; y <= 14; ++y) set(29, y, light);
        for (int x = 28; x <= 131; ++x) set(x, 2, light);
        for (int y = 2; y <= 15; ++y) set(28, y, light);
        for (int y = 3; y <= 15; ++y) set(131, y, dark);
        for (int x = 29; x <= 131; ++x) set(x, 15, dark);
        for (int y = 2; y <= 16; ++y) set(132, y, dark);
        for (int x = 28; x <= 132; ++x) set(x, 16, dark);

        DrawPanel(30, 4, 130, 14, 2, 0, sunken);
        EXPECT_EQ(Snapshot(), expected);
        EXPECT_EQ(pointerLevel, 0);
    }
}

TEST(DrawPanel, MarginWidensSidesByFourThirds) {
    FreshSurface(5);
    DrawPanel(470, 50, 620, 90, 2, 10, true);
    const Screen screen = Snapshot();
    // The grey covers (454, 37)-(636, 103) and nothing outside it changes.
    int left = screenWidth, right = -1, top = screenHeight, bottom = -1;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (Pixel(screen, x, y) != 5) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 454);
    EXPECT_EQ(right, 636);
    EXPECT_EQ(top, 37);
    EXPECT_EQ(bottom, 103);
    EXPECT_EQ(Pixel(screen, 454, 37), 14);
    EXPECT_EQ(Pixel(screen, 636, 103), 14);
    EXPECT_EQ(Pixel(screen, 467, 47), 0);  // outline corners
    EXPECT_EQ(Pixel(screen, 623, 93), 0);
    EXPECT_EQ(Pixel(screen, 468, 48), 13);  // sunken: dark top-left, light bottom-right
    EXPECT_EQ(Pixel(screen, 622, 92), 15);
    EXPECT_EQ(Pixel(screen, 545, 70), 14);  // the face
}

TEST(DrawPanel, WithoutBevelTheOutlineTouchesTheFace) {
    FreshSurface(5);
    DrawPanel(100, 100, 110, 105, 0, 0, false);
    const Screen screen = Snapshot();
    for (int y = 98; y <= 107; ++y)
        for (int x = 98; x <= 112; ++x) {
            const bool outside = x < 99 || x > 111 || y < 99 || y > 106;
            const bool outline = x == 99 || x == 111 || y == 99 || y == 106;
            EXPECT_EQ(Pixel(screen, x, y), outside ? 5 : outline ? 0 : 14) << x << "," << y;
        }
}

TEST(ClearWorkArea, BlacksOutBelowTheMenuBarOnly) {
    FreshSurface(7);
    ClearWorkArea();
    const Screen screen = Snapshot();
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; x += 13)
            ASSERT_EQ(Pixel(screen, x, y), y < 18 ? 7 : 0) << x << "," << y;
    EXPECT_EQ(Pixel(screen, 639, 349), 0);
    EXPECT_EQ(pointerLevel, 0);
}

// The two lines are compared with the texts written at their places on the same panel.
TEST(DrawStatusPanel, LevelAndScoreLines) {
    struct Case {
        int32_t score;
        const char* scoreLine;
    };
    const Case cases[] = {
        {0, "SCORE :    0"},
        {120, "SCORE :  120"},
        {99999, "SCORE :99999"},
        {123456, "SCORE :123456"},
    };
    levelShown = 31;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreLine);
        FreshSurface(0);
        DrawPanel(470, 50, 620, 90, 2, 10, true);
        SetDrawColour(0);
        DrawText(490, 60, "NIVEAU:   31");
        DrawText(490, 75, c.scoreLine);
        const Screen expected = Snapshot();

        FreshSurface(0);
        SetDrawColour(9);
        score = c.score;
        DrawStatusPanel();
        EXPECT_EQ(Snapshot(), expected);
        EXPECT_EQ(pointerLevel, 0);

        // Writing the same lines again changes nothing.
        RefreshStatus();
        EXPECT_EQ(Snapshot(), expected);
        EXPECT_EQ(pointerLevel, 0);
    }
}

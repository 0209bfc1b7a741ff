// Carrying the next piece: which presses start a drag, and that the screen under the piece
// always comes back, at the right edge and below the bottom of the screen too.
#include "field_fixture.h"

class Drag : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        // A screen where every pixel tells where it was, so a misplaced restore shows.
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                surfacePixels[y][x] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
        nextPiece = straight1;
    }
};

TEST_F(Drag, BoxIsTwoCellsWideAndOnlyInPlay) {
    struct Press {
        int16_t x, y;
        GameState screen;
        int16_t hit;
    };
    const Press presses[] = {
        {400, 150, PlayScreen, 1},   {480, 176, PlayScreen, 1},  {460, 160, PlayScreen, 1},
        {481, 176, PlayScreen, -1},  {480, 177, PlayScreen, -1}, {399, 150, PlayScreen, -1},
        {400, 149, PlayScreen, -1},  {420, 160, MenuScreen, -1}, {420, 160, PauseScreen, -1},
        {420, 160, RulesScreen, -1},
    };
    for (const Press& p : presses) {
        state = p.screen;
        EXPECT_EQ(HitNextPieceBox(p.x, p.y), p.hit) << p.x << "," << p.y << " on " << p.screen;
    }
}

TEST_F(Drag, PressAndReleaseInTheBoxLeavesEverythingAsItWas) {
    const Screen before = Screen::Take();
    const int level = pointerLevel;
    StartDrag(1, 480, 176);
    EXPECT_EQ(dragActive, 1);
    EXPECT_EQ(surfacePixels[176][480 + 13], 1);  // the piece hangs from the pointer
    EXPECT_EQ(surfacePixels[176][480], 0);
    EndDrag(1, 480, 176);  // right of the board: refused
    EXPECT_EQ(Screen::Take(), before);
    EXPECT_EQ(dragActive, 1);  // a release does not change it
    EXPECT_EQ(CellsInUse(), 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(Dealt(), 0);
    EXPECT_EQ(nextPiece, straight1);
    EXPECT_EQ(pointerLevel, level);
}

TEST_F(Drag, GesturesThatCarryNothing) {
    struct Gesture {
        const char* name;
        int16_t buttons, x, y;
        GameState screen;
        int16_t active;
    };
    const Gesture gestures[] = {
        {"just right of the box", 1, 481, 176, PlayScreen, -1},
        {"just below the box", 1, 480, 177, PlayScreen, -1},
        {"right button in the box", 2, 420, 160, PlayScreen, 1},
        {"left and right buttons in the box", 3, 420, 160, PlayScreen, 1},
        {"right and middle buttons in the box", 6, 420, 160, PlayScreen, 1},
        {"the box's place on the menu", 1, 420, 160, MenuScreen, -1},
    };
    for (const Gesture& g : gestures) {
        state = g.screen;
        dragActive = 1;
        const Screen before = Screen::Take();
        StartDrag(g.buttons, g.x, g.y);
        EXPECT_EQ(dragActive, g.active) << g.name;
        MoveDrag(g.buttons, g.x, g.y, 300, 100);
        MoveDrag(g.buttons, 300, 100, 72, 86);
        EndDrag(g.buttons, 72, 86);  // a cell where the piece would fit
        EXPECT_EQ(Screen::Take(), before) << g.name;
        EXPECT_EQ(CellsInUse(), 0) << g.name;
        EXPECT_EQ(score, 0) << g.name;
        EXPECT_FALSE(gameInProgress) << g.name;
    }
}

TEST_F(Drag, DropOnTheBoardPlacesThePieceAndRestoresTheWay) {
    const Screen before = Screen::Take();
    StartDrag(1, 460, 160);  // the empty right half of a Straight's box still takes it
    ASSERT_EQ(dragActive, 1);
    MoveDrag(1, 460, 160, 300, 100);
    EXPECT_EQ(surfacePixels[100][313], 1);
    MoveDrag(1, 300, 100, 72, 86);
    ASSERT_FALSE(gameInProgress);
    EndDrag(1, 72, 86);
    EXPECT_EQ(Cell(1, 1), straight1);
    EXPECT_EQ(score, 10);
    EXPECT_TRUE(gameInProgress);  // from the first piece placed
    EXPECT_EQ(Dealt(), 1);
    for (int y = 100; y <= 126; ++y)
        for (int x = 300; x <= 380; ++x) ASSERT_EQ(surfacePixels[y][x], before.At(x, y)) << x << "," << y;
}

TEST_F(Drag, CaptureStopsAtTheLastColumn) {
    const Screen before = Screen::Take();
    StartDrag(1, 400, 150);
    MoveDrag(1, 400, 150, 600, 100);
    EXPECT_EQ(saveUnder[0] | saveUnder[1] << 8, 39);  // columns 600 to 639 only
    EXPECT_EQ(saveUnder[2] | saveUnder[3] << 8, 26);
    EXPECT_EQ(surfacePixels[100][613], 1);  // the piece, cut at the edge
    EXPECT_EQ(surfacePixels[100][639], 0);
    MoveDrag(1, 600, 100, 639, 100);
    EXPECT_EQ(saveUnder[0] | saveUnder[1] << 8, 0);
    for (int y = 100; y <= 126; ++y)
        for (int x = 600; x <= 638; ++x) ASSERT_EQ(surfacePixels[y][x], before.At(x, y)) << x << "," << y;
    MoveDrag(1, 639, 100, 600, 100);
    EndDrag(1, 600, 100);
    EXPECT_EQ(Screen::Take(), before);
    EXPECT_EQ(CellsInUse(), 0);
}

TEST_F(Drag, RowsBelowTheScreenAreNeitherReadNorWritten) {
    const Screen before = Screen::Take();
    StartDrag(1, 400, 150);
    int16_t previousX = 400, previousY = 150;
    for (const int16_t y : {int16_t{323}, int16_t{340}, int16_t{349}}) {
        MoveDrag(1, previousX, previousY, 300, y);
        previousX = 300;
        previousY = y;
        EXPECT_EQ(saveUnder[2] | saveUnder[3] << 8, 26);  // rows past 349 are kept too
        EXPECT_EQ(surfacePixels[y][300], 0);
        EXPECT_EQ(surfacePixels[349][313], 1);
    }
    MoveDrag(1, 300, 349, 620, 349);  // the corner: clipped on two sides
    EndDrag(1, 620, 349);
    EXPECT_EQ(Screen::Take(), before);
}

// The game says where the carried piece is drawn, as wide as the piece, one rope row deeper
// than its cell, so that a backend can show it lifted; nothing once it is let go.
TEST_F(Drag, TheCarriedPieceIsReportedWhereItIsDrawnUntilItIsLetGo) {
    const auto reported = [] {
        const ButtonArea& a = carriedPieceOnShow;
        return std::vector<int>{a.x1, a.y1, a.x2, a.y2, a.drawn ? 1 : 0};
    };
    StartDrag(1, 400, 150);
    EXPECT_EQ(reported(), (std::vector<int>{400, 150, 439, 176, 1}));
    MoveDrag(1, 400, 150, 112, 86);
    EXPECT_EQ(reported(), (std::vector<int>{112, 86, 151, 112, 1}));
    EndDrag(1, 112, 86);
    EXPECT_FALSE(carriedPieceOnShow.drawn);
    nextPiece = crossing12;
    StartDrag(1, 420, 160);
    EXPECT_EQ(reported(), (std::vector<int>{420, 160, 499, 186, 1}));
    EndDrag(1, 420, 160);
    EXPECT_FALSE(carriedPieceOnShow.drawn);
    StartDrag(2, 420, 160);  // the right button carries nothing
    EXPECT_FALSE(carriedPieceOnShow.drawn);
}

// Pieces, cells, frame, rope ends and the next-piece box, pixel by pixel.
#include "field_fixture.h"

using Pieces = FieldTest;

TEST_F(Pieces, StraightIsThreeBandsReachingOneRowDown) {
    for (int16_t colour = 1; colour <= 3; ++colour) {
        FillScreen(14);
        const Screen before = Screen::Take();
        const int level = pointerLevel;
        DrawPiece(32, 60, Piece{Straight, colour, colour});
        EXPECT_EQ(pointerLevel, level);
        for (int y = 59; y <= 87; ++y)
            for (int x = 31; x <= 72; ++x) {
                const bool ropeRow = y >= 60 && y <= 86;
                int expected = 14;
                if (ropeRow && x >= 45 && x <= 48)
                    expected = 3 * colour - 2;
                else if (ropeRow && x >= 49 && x <= 55)
                    expected = 3 * colour - 1;
                else if (ropeRow && x >= 56 && x <= 59)
                    expected = 3 * colour;
                else if (x >= 32 && x <= 71 && y >= 60 && y <= 85)
                    expected = 0;
                ASSERT_EQ(surfacePixels[y][x], expected) << "colour " << colour << " at " << x << "," << y;
            }
        EXPECT_EQ(PixelsChangedSince(before),
                  40 * 26 + 15);  // nothing beyond the cell and the rope's extra row
    }
}

TEST_F(Pieces, CrossingPutsRopeBOverRopeA) {
    const Screen before = Screen::Take();
    DrawPiece(400, 150, crossing12);
    // Blue enters top-left and leaves bottom-right; red the other way.
    const int blue[15] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3};
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(surfacePixels[150][413 + k], blue[k]) << k;
        EXPECT_EQ(surfacePixels[150][453 + k], blue[k] + 3) << k;
        EXPECT_EQ(surfacePixels[176][453 + k], blue[k]) << k;
        EXPECT_EQ(surfacePixels[176][413 + k], blue[k] + 3) << k;
        EXPECT_EQ(surfacePixels[163][433 + k], blue[k] + 3) << k;  // where they cross, red is on top
    }
    EXPECT_EQ(surfacePixels[150][412], 0);
    EXPECT_EQ(surfacePixels[150][428], 0);
    for (int y = 150; y <= 175; ++y)
        for (int x = 400; x <= 479; ++x) ASSERT_LE(surfacePixels[y][x], 6) << x << "," << y;
    // Only the ropes reach into row 176; nothing else outside the two cells changes.
    int changedBelow = 0;
    for (int x = 0; x < screenWidth; ++x) changedBelow += surfacePixels[176][x] != 14;
    EXPECT_EQ(changedBelow, 30);
    EXPECT_EQ(PixelsChangedSince(before), 80 * 26 + 30);
}

TEST_F(Pieces, EmptyIsAnOutlineAndARightHalfDrawsNothing) {
    const Screen before = Screen::Take();
    DrawPiece(32, 60, Piece{Empty, 0, 0});
    for (int x = 32; x <= 71; ++x) EXPECT_EQ(surfacePixels[60][x], 4) << x;
    for (int x = 32; x <= 71; ++x) EXPECT_EQ(surfacePixels[85][x], 4) << x;
    for (int y = 60; y <= 85; ++y) EXPECT_TRUE(surfacePixels[y][32] == 4 && surfacePixels[y][71] == 4) << y;
    EXPECT_EQ(PixelsChangedSince(before), 2 * 40 + 2 * 24);  // the inside keeps its colours

    const Screen outlined = Screen::Take();
    DrawCell(Piece{CrossingRight, 2, 1}, 1);
    DrawPiece(72, 60, Piece{CrossingRight, 2, 1});
    EXPECT_EQ(PixelsChangedSince(outlined), 0);
}

TEST_F(Pieces, CellIndexGivesItsPlace) {
    DrawCell(straight2, 49);  // column 4, row 9
    EXPECT_EQ(surfacePixels[294][192], 0);
    EXPECT_EQ(surfacePixels[294][192 + 13], 4);
    EXPECT_EQ(surfacePixels[320][192 + 27], 6);  // its extra row lies on the frame
    EXPECT_EQ(surfacePixels[293][192 + 13], 14);
    DrawCell(straight1, 7);  // column 2, row 1
    EXPECT_EQ(surfacePixels[86][112 + 13], 1);
    EXPECT_EQ(surfacePixels[86][111], 14);
}

TEST_F(Pieces, BoardCoversRopeRowsExceptBelowTheLastRow) {
    Put(0, 0, straight1);  // above an empty cell, whose outline covers the rope's extra row
    Put(1, 0, straight2);
    Put(1, 1, straight2);
    Put(2, 9, crossing12);
    const int level = pointerLevel;
    DrawBoard();
    EXPECT_EQ(pointerLevel, level);
    for (int x = 32; x <= 71; ++x) EXPECT_EQ(surfacePixels[86][x], 4) << x;
    EXPECT_EQ(surfacePixels[86][72 + 13], 4);  // the cell below is a Straight: its own band
    EXPECT_EQ(surfacePixels[86][72 + 17], 5);
    EXPECT_EQ(surfacePixels[320][112 + 13], 4);  // the last row's ropes keep their extra row
    EXPECT_EQ(surfacePixels[320][112 + 53], 1);
    EXPECT_EQ(surfacePixels[320][112], 11);

    // A single new cell shows its rope in the top row of the empty cell below.
    DrawCell(Cell(0, 0), 0);
    EXPECT_EQ(surfacePixels[86][45], 1);
    EXPECT_EQ(surfacePixels[86][52], 2);
    EXPECT_EQ(surfacePixels[86][57], 3);
    EXPECT_EQ(surfacePixels[86][44], 4);
}

TEST_F(Pieces, BoardClearsItsAreaAndFramesIt) {
    DrawBoard();
    EXPECT_EQ(surfacePixels[60][0], 0);  // the clearing bar (0, 60)-(240, 338)
    EXPECT_EQ(surfacePixels[338][240], 0);
    EXPECT_EQ(surfacePixels[339][100], 14);
    EXPECT_EQ(surfacePixels[100][241], 14);
    EXPECT_EQ(surfacePixels[59][0], 14);
    // Frame: colour 10 inside, then 11, 11 and 12; colour 10 shows only along the top and
    // beside the rope ends, the cells cover the rest.
    EXPECT_EQ(surfacePixels[29][100], 10);
    EXPECT_EQ(surfacePixels[35][32], 10);
    EXPECT_EQ(surfacePixels[35][231], 10);
    EXPECT_EQ(surfacePixels[60][32], 4);
    EXPECT_EQ(surfacePixels[319][100], 4);
    EXPECT_EQ(surfacePixels[28][31], 11);
    EXPECT_EQ(surfacePixels[320][232], 11);
    EXPECT_EQ(surfacePixels[321][233], 11);
    EXPECT_EQ(surfacePixels[27][30], 11);
    EXPECT_EQ(surfacePixels[26][29], 12);
    EXPECT_EQ(surfacePixels[322][234], 12);
    EXPECT_EQ(surfacePixels[200][234], 12);
    EXPECT_EQ(surfacePixels[25][29], 14);
    EXPECT_EQ(surfacePixels[200][235], 0);
    // Rope ends 1 2 1 2 1 as the stand-in pictures, from (32 + 40c, 36), 40 x 24.
    for (int c = 0; c < 5; ++c) {
        const int shade = c % 2 == 0 ? 2 : 5;
        EXPECT_EQ(surfacePixels[36][32 + 40 * c], shade) << c;
        EXPECT_EQ(surfacePixels[59][71 + 40 * c], shade) << c;
    }
    EXPECT_EQ(surfacePixels[35][40], 14);
}

TEST_F(Pieces, RopeEndsOutsideOneToThreeOrWithoutPictureDrawNothing) {
    const int16_t ends[5] = {0, 3, 4, -1, 2};
    for (int c = 0; c < 5; ++c) topColours[c] = ends[c];
    DrawTopColours();
    for (int c = 0; c < 5; ++c) {
        const int expected = ends[c] >= 1 && ends[c] <= 3 ? 3 * ends[c] - 1 : 14;
        EXPECT_EQ(surfacePixels[40][40 + 40 * c], expected) << c;
    }
    FillScreen(14);
    pictures[2].clear();    // the picture file not read yet
    pictures[3].resize(6);  // or cut short
    const Screen before = Screen::Take();
    DrawTopColours();
    EXPECT_EQ(PixelsChangedSince(before), 0);
}

TEST_F(Pieces, NextPieceFrameFollowsTheWidthAndTheBarAlwaysClearsBoth) {
    struct Box {
        Piece piece;
        int right;  // outer frame's right edge
    };
    for (const Box& box : {Box{crossing21, 484}, Box{straight2, 444}}) {
        nextPiece = box.piece;
        DrawNextPieceBox();
        EXPECT_EQ(surfacePixels[146][box.right], 12);
        EXPECT_EQ(surfacePixels[180][box.right], 12);
        EXPECT_EQ(surfacePixels[147][box.right - 1], 11);
        EXPECT_EQ(surfacePixels[148][box.right - 2], 11);
        EXPECT_EQ(surfacePixels[149][box.right - 3], 10);
        EXPECT_EQ(surfacePixels[149][399], 10);
        EXPECT_EQ(surfacePixels[146][396], 12);
        EXPECT_EQ(surfacePixels[150][400 + 13], 3 * box.piece.colourA - 2);
    }
    // After the Crossing the Straight's bar has cleared the old wider frame.
    for (int y = 146; y <= 180; ++y) EXPECT_EQ(surfacePixels[y][484], 0) << y;
    EXPECT_EQ(surfacePixels[163][470], 0);
    EXPECT_EQ(surfacePixels[163][485], 14);
    EXPECT_EQ(surfacePixels[145][400], 14);
    EXPECT_EQ(surfacePixels[181][400], 14);
}

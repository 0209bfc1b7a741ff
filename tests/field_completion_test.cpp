// Two full top rows going away: rope ends, shift, pattern rows, pace and points.
#include <set>

#include "field_fixture.h"

// Runs CompleteRow on boards laid out cell by cell, then reaches it through PlacePiece as a drop
// does. The tests fill rows, set score and rowsCleared by hand, complete once and read back the
// global board, counters and pixels. Those globals carry over from one case to the next, so the
// loops that complete rows call ResetBoard before each case.
class FieldCompletion : public FieldTest {
protected:
    // Straights under the rope ends 1 2 1 2 1 in the given rows.
    static void FillRows(int first, int last) {
        for (int row = first; row <= last; ++row)
            for (int c = 0; c < 5; ++c) Put(c, row, c % 2 == 0 ? straight1 : straight2);
    }
    // Compares whole pieces, so a cell that is Empty but keeps an old colour does not count as
    // empty.
    static bool RowEmpty(int row) {
        for (int c = 0; c < 5; ++c)
            if (!(Cell(c, row) == Piece{Empty, 0, 0})) return false;
        return true;
    }
    // The pattern written into the last row, or 0 when that row is empty.
    static int PatternInLastRow() {
        if (RowEmpty(9)) return 0;
        for (int p = 1; p <= 6; ++p) {
            bool same = true;
            for (int c = 0; c < 5; ++c) same = same && Cell(c, 9) == rowPatterns[p][c];
            if (same) return p;
        }
        // A row that holds something but matches no pattern gives -1, which fails the checks for a
        // pattern and for none alike.
        return -1;
    }
};

TEST_F(FieldCompletion, FullTopRowsGoAndPassTheirRopesOn) {
    FillRows(0, 1);
    Put(3, 1, crossing21);  // its right half hands colour A (2) on to column 4
    Put(0, 2, straight1);
    Put(4, 9, straight2);
    score = 40;
    const int level = pointerLevel;

    CompleteRow();

    // The ends 1 2 1 2 1 pass straight down row 0, then the crossing in columns 3 and 4 of row 1
    // swaps the last two.
    const int16_t ropeEnds[5] = {1, 2, 1, 1, 2};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(topColours[c], ropeEnds[c]) << c;
    EXPECT_EQ(Cell(0, 0), straight1);
    // What is left moves up by two rows: row 9 to row 7, and row 2 to row 0.
    EXPECT_EQ(Cell(4, 7), straight2);
    EXPECT_EQ(CellsInUse(), 2);
    EXPECT_TRUE(RowEmpty(8) && RowEmpty(9));  // no pattern before the fifth completion
    EXPECT_EQ(score, 140);
    EXPECT_EQ(rowsCleared, 1);
    EXPECT_EQ(patternPeriod, 5);
    EXPECT_EQ(HeadlessBandSteps(), 26);
    EXPECT_EQ(pointerLevel, level);
    // Redrawn from the model: the cleared field, the rope ends, the shifted pieces.
    EXPECT_EQ(surfacePixels[100][0], 0);
    EXPECT_EQ(surfacePixels[40][32 + 3 * 40], 2);  // rope end of colour 1 now over column 3
    EXPECT_EQ(surfacePixels[40][32 + 4 * 40], 5);
    EXPECT_EQ(surfacePixels[60][32 + 13], 1);
    EXPECT_EQ(surfacePixels[60 + 7 * 26][192 + 13], 4);
}

TEST_F(FieldCompletion, OnlyTheTwoTopRowsCount) {
    struct Board {
        const char* name;
        int firstFull, lastFull, gap;  // gap: a cell index left empty, or -1
    };
    const Board boards[] = {
        {"one cell of row 1 empty", 0, 1, 9},
        {"one cell of row 0 empty", 0, 1, 0},
        {"rows 2 to 9 full, row 0 empty", 2, 9, -1},
    };
    for (const Board& b : boards) {
        ResetBoard();
        FillRows(b.firstFull, b.lastFull);
        // A cell index is column + row * 5, so 9 is column 4 of row 1 and 0 is column 0 of row 0.
        if (b.gap >= 0) boardCells[b.gap] = {Empty, 0, 0};
        Piece cells[100];
        std::copy(boardCells, boardCells + 100, cells);
        const Screen before = Screen::Take();
        score = 500;
        CompleteRow();
        EXPECT_TRUE(std::equal(cells, cells + 100, boardCells)) << b.name;
        EXPECT_EQ(score, 500) << b.name;
        EXPECT_EQ(rowsCleared, 0) << b.name;
        EXPECT_EQ(HeadlessBandSteps(), 0) << b.name;
        EXPECT_EQ(PixelsChangedSince(before), 0) << b.name;
    }
}

TEST_F(FieldCompletion, PatternPaceFollowsTheScoreBeforeTheCompletion) {
    struct Pace {
        int32_t score;
        int16_t clearedBefore, period, clearedAfter;
    };
    // In these cases the period is 5 up to 1500 points, 4 up to 3000, 3 up to 4500 and 2 above
    // that. rowsCleared becomes (before + 1) modulo the period, and a pattern is due just when
    // that gives 0: at 1501 points with 4 cleared, 5 modulo 4 leaves 1, so none comes.
    const Pace cases[] = {
        {0, 3, 5, 4},    {0, 4, 5, 0},    {1500, 3, 5, 4}, {1500, 4, 5, 0}, {1501, 3, 4, 0},
        {1501, 4, 4, 1}, {3000, 3, 4, 0}, {3001, 2, 3, 0}, {3001, 3, 3, 1}, {4500, 2, 3, 0},
        {4500, 1, 3, 2}, {4501, 1, 2, 0}, {4501, 2, 2, 1}, {4510, 3, 2, 0},
    };
    for (const Pace& c : cases) {
        ResetBoard();
        FillRows(0, 1);
        score = c.score;
        rowsCleared = c.clearedBefore;
        CompleteRow();
        EXPECT_EQ(patternPeriod, c.period) << c.score;
        EXPECT_EQ(rowsCleared, c.clearedAfter) << c.score << " " << c.clearedBefore;
        EXPECT_EQ(score, c.score + 100);
        EXPECT_TRUE(RowEmpty(8));
        const int pattern = PatternInLastRow();
        if (c.clearedAfter == 0)
            EXPECT_GE(pattern, 1) << c.score << " " << c.clearedBefore;
        else
            EXPECT_EQ(pattern, 0) << c.score << " " << c.clearedBefore;
    }
}

TEST_F(FieldCompletion, SixPatternsWithTheirTopColours) {
    // Entry 0 is a filler, so that the index matches rowPatterns, read here from 1.
    const int16_t topOf[7][5] = {
        {},
        {2, 1, 1, 1, 2},
        {2, 1, 1, 2, 1},
        {1, 2, 2, 1, 1},
        {1, 2, 1, 1, 2},
        {1, 1, 2, 2, 1},
        {1, 2, 1, 2, 1},
    };
    for (int p = 1; p <= 6; ++p) {
        int straights = 0, crossings = 0;
        for (int c = 0; c < 5; ++c) {
            const Piece cell = rowPatterns[p][c];
            EXPECT_EQ(cell.colourA, topOf[p][c]) << p << " " << c;
            if (cell.kind == Straight) {
                ++straights;
                EXPECT_EQ(cell, straight1);
            }
            if (cell.kind == Crossing) {
                ++crossings;
                // A crossing in column 4 would have no room for its right half; stopping here also
                // keeps c + 1 inside the row.
                ASSERT_LT(c, 4);
                EXPECT_EQ(rowPatterns[p][c + 1], (Piece{CrossingRight, cell.colourB, cell.colourA}));
                EXPECT_NE(cell.colourA, cell.colourB);
            }
        }
        EXPECT_EQ(straights, 1);
        EXPECT_EQ(crossings, 2);
    }

    // Every pattern turns up, written whole into the last row.
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        ResetBoard();
        FillRows(0, 1);
        randomSeed = seed;
        // With 4 cleared at score 0, the next completion is the fifth of a period of 5, so each
        // seed must give a pattern.
        rowsCleared = 4;
        score = 0;
        CompleteRow();
        const int pattern = PatternInLastRow();
        ASSERT_GE(pattern, 1);
        seen.insert(pattern);
        EXPECT_TRUE(RowEmpty(8));
        EXPECT_EQ(CellsInUse(), 5);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(FieldCompletion, OneCompletionPerDrop) {
    FillRows(0, 3);
    boardCells[2] = {Empty, 0, 0};
    nextPiece = straight1;
    PlacePiece(112, 60);  // fills the gap in row 0
    EXPECT_EQ(HeadlessBandSteps(), 26);
    EXPECT_EQ(score, 110);
    EXPECT_EQ(CellsInUse(), 10);  // the two rows that moved up are full, and they wait
    EXPECT_EQ(Dealt(), 1);

    nextPiece = straight1;
    // Lands in column 0 of row 5 and ends in row 3, because the waiting full rows go in the same
    // drop, which again earns 10 + 100.
    PlacePiece(32, 60 + 5 * 26);  // any accepted drop completes them
    EXPECT_EQ(HeadlessBandSteps(), 52);
    EXPECT_EQ(score, 220);
    EXPECT_EQ(Cell(0, 3), straight1);
    EXPECT_EQ(CellsInUse(), 1);
    EXPECT_EQ(Dealt(), 2);
}

TEST_F(FieldCompletion, CompletingDropAddsItsTenAfterThePace) {
    FillRows(0, 1);
    boardCells[9] = {Empty, 0, 0};
    // Were the ten added before the pace is set, the score would be 1505 and the period 4; the
    // count 3 + 1 would then wrap to 0 and put a pattern in row 9.
    score = 1495;
    rowsCleared = 3;
    nextPiece = straight1;
    PlacePiece(192, 86);
    EXPECT_EQ(score, 1605);
    EXPECT_EQ(patternPeriod, 5);  // 1495 was the score when the pace was set
    EXPECT_EQ(rowsCleared, 4);
    EXPECT_TRUE(RowEmpty(9));
}

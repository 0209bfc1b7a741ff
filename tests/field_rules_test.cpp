// Where pieces fit, where a drop lands, and how pieces are dealt.
#include <set>
#include <utility>

#include "field_fixture.h"

using FieldRules = FieldTest;

// One question to CanPlace: with these cells filled, does the piece fit at this column and row?
// The name is printed when the answer differs.
struct PlaceCase {
    const char* name;
    // An index is 5 * row + column, so 28 is column 3 of row 5.
    std::vector<std::pair<int, Piece>> cells;  // index, piece; rope ends are 1 2 1 2 1
    Piece piece;
    int column, row;
    bool fits;
};

// Row 0 is judged against the rope ends, lower rows against the cell above; except in the last
// row, the cell below counts too. An empty neighbour sets no condition. A crossing also takes the
// cell to its right, so both halves must fit, each in its own column.
TEST_F(FieldRules, CanPlaceFollowsBothTables) {
    // The half that crossing12 leaves in its right cell: the ropes swap sides, so 1/2 reads 2/1
    // there.
    const Piece crossingRight21{CrossingRight, 2, 1};
    const PlaceCase cases[] = {
        {"straight under its own rope end", {}, straight1, 0, 0, true},
        {"straight under the other rope end", {}, straight1, 1, 0, false},
        {"colour 2 straight under colour 2", {}, straight2, 3, 0, true},
        {"colour 2 straight under colour 1", {}, straight2, 4, 0, false},
        {"straight on an occupied cell", {{7, straight1}}, straight1, 2, 1, false},
        {"crossing 1/2 at column 0", {}, crossing12, 0, 0, true},
        {"crossing 1/2 at column 2", {}, crossing12, 2, 0, true},
        {"crossing 1/2 at column 1", {}, crossing12, 1, 0, false},
        {"crossing 2/1 at column 1", {}, crossing21, 1, 0, true},
        {"crossing 2/1 at column 3", {}, crossing21, 3, 0, true},
        {"crossing 2/1 at column 2", {}, crossing21, 2, 0, false},
        {"crossing 1/1 at column 0", {}, crossing11, 0, 0, false},
        {"crossing 1/1 at column 2", {}, crossing11, 2, 0, false},
        {"crossing in the last column", {}, crossing11, 4, 5, false},
        {"crossing whose right cell is taken", {{28, straight1}}, crossing12, 2, 5, false},
        {"crossing whose left cell is taken", {{27, straight1}}, crossing12, 2, 5, false},
        // Lower neighbours are crossed: the left one meets colour B, the right one colour A.
        {"crossing onto 2 then 1 below", {{31, straight2}, {32, straight1}}, crossing12, 1, 5, true},
        {"crossing 2/1 onto 2 then 1 below", {{31, straight2}, {32, straight1}}, crossing21, 1, 5, false},
        {"crossing 1/1 onto 2 then 1 below", {{31, straight2}, {32, straight1}}, crossing11, 1, 5, false},
        {"crossing under 1 then 2 above", {{21, straight1}, {22, straight2}}, crossing12, 1, 5, true},
        {"crossing 2/1 under 1 then 2 above", {{21, straight1}, {22, straight2}}, crossing21, 1, 5, false},
        {"straight above its own colour", {{25, straight1}}, straight1, 0, 4, true},
        {"straight above the other colour", {{25, straight2}}, straight1, 0, 4, false},
        {"straight below the other colour", {{15, straight2}}, straight1, 0, 4, false},
        // A CrossingRight is compared through its own colours: top 2, bottom 1.
        {"2 above a right half", {{30, crossing12}, {31, crossingRight21}}, straight2, 1, 5, true},
        {"1 above a right half", {{30, crossing12}, {31, crossingRight21}}, straight1, 1, 5, false},
        {"1 below a right half", {{30, crossing12}, {31, crossingRight21}}, straight1, 1, 7, true},
        {"2 below a right half", {{30, crossing12}, {31, crossingRight21}}, straight2, 1, 7, false},
        // The last row looks only upward: cells 50.. below it are never read.
        {"last row under its own colour", {{40, straight1}, {50, straight2}}, straight1, 0, 9, true},
        {"last row under the other colour", {{40, straight2}}, straight1, 0, 9, false},
        {"last-row crossing",
         {{41, straight1}, {42, straight2}, {51, straight1}, {52, straight2}},
         crossing12,
         1,
         9,
         true},
        {"last-row crossing, wrong way", {{41, straight1}, {42, straight2}}, crossing21, 1, 9, false},
        // Row 0 looks at the rope ends and the cell below.
        {"row 0 above the other colour", {{5, straight2}}, straight1, 0, 0, false},
        {"row 0 above its own colour", {{5, straight1}}, straight1, 0, 0, true},
    };
    for (const PlaceCase& c : cases) {
        // ResetBoard empties the cells but leaves the rope ends alone, so each case starts from 1
        // 2 1 2 1 with only its own pieces.
        ResetBoard();
        for (const auto& [index, piece] : c.cells) boardCells[index] = piece;
        EXPECT_EQ(CanPlace(static_cast<int16_t>(c.column), static_cast<int16_t>(c.row), c.piece), c.fits)
            << c.name;
    }
}

// Row 0 is left out because the rope ends decide there; from row 1 down, empty neighbours accept
// both colours.
TEST_F(FieldRules, OnAnEmptyBoardEveryStraightFitsBelowRowZero) {
    for (int row = 1; row < 10; ++row)
        for (int column = 0; column < 5; ++column) {
            EXPECT_TRUE(CanPlace(static_cast<int16_t>(column), static_cast<int16_t>(row), straight1));
            EXPECT_TRUE(CanPlace(static_cast<int16_t>(column), static_cast<int16_t>(row), straight2));
        }
}

// Cells are 40 wide and 26 high. Column 1 begins at x 52, so a sixth column would begin at 52 + 4
// * 40 = 212, which is refused. Row 1 begins at y 73, so an eleventh row would begin at 73 + 9 *
// 26 = 307, also refused. On the near sides, x 20 and y 22 are the first values accepted.
TEST_F(FieldRules, ReleasePositionPicksTheNearestCellOrNone) {
    struct Drop {
        int16_t x, y;
        int column, row;  // -1: ignored
    };
    const Drop drops[] = {
        {19, 73, -1, -1},   {20, 73, 0, 1},           {51, 73, 0, 1},         {52, 73, 1, 1},
        {211, 73, 4, 1},    {212, 73, -1, -1},        {100, 19, -1, -1},      {100, 21, -1, -1},
        {100, 22, 2, 0},    {100, 72, 2, 0},          {100, 73, 2, 1},        {100, 306, 2, 9},
        {100, 307, -1, -1}, {20, 22, 0, 0},           {20, 21, -1, -1},       {211, 306, 4, 9},
        {212, 306, -1, -1}, {-30000, -30000, -1, -1}, {30000, 30000, -1, -1},
    };
    for (const Drop& d : drops) {
        // A new game sets the rope ends and picks a piece itself, so both overrides below have to
        // come after it.
        StartNewGame();
        for (int c = 0; c < 5; ++c) topColours[c] = 1;  // so row 0 accepts the piece too
        nextPiece = straight1;
        PlacePiece(d.x, d.y);
        // A refused drop leaves the same piece in hand: no cell filled, no points, no new deal.
        if (d.column < 0) {
            EXPECT_EQ(CellsInUse(), 0) << d.x << "," << d.y;
            EXPECT_EQ(score, 0) << d.x << "," << d.y;
            EXPECT_EQ(Dealt(), 0) << d.x << "," << d.y;
            EXPECT_EQ(nextPiece, straight1);
        } else {
            EXPECT_EQ(Cell(d.column, d.row), straight1) << d.x << "," << d.y;
            EXPECT_EQ(CellsInUse(), 1) << d.x << "," << d.y;
            EXPECT_EQ(score, 10);
            // The piece in hand at the start of a game is not counted, so this 1 is the piece
            // dealt after the drop.
            EXPECT_EQ(Dealt(), 1);
        }
    }
}

TEST_F(FieldRules, AcceptedCrossingFillsBothCellsAndARefusalChangesNothing) {
    nextPiece = crossing21;
    PlacePiece(72, 60);  // column 1, row 0, under the rope ends 2 and 1
    EXPECT_EQ(Cell(1, 0), crossing21);
    // The right cell stores the colours swapped: its top 1 meets rope end 1 above column 2, and
    // its bottom 2 is the rope that came in on the left.
    EXPECT_EQ(Cell(2, 0), (Piece{CrossingRight, 1, 2}));
    EXPECT_EQ(surfacePixels[60][72 + 13], 4);  // drawn: the dark red band of rope A
    EXPECT_EQ(score, 10);
    EXPECT_EQ(Dealt(), 1);

    for (const int16_t x : {int16_t{72}, int16_t{112}}) {  // on the Crossing, and on its right half
        // At column 1 this colour matches the rope end, so there it is the occupied cell that
        // refuses it.
        nextPiece = straight2;
        const Screen before = Screen::Take();
        PlacePiece(x, 60);
        EXPECT_EQ(CellsInUse(), 2);
        EXPECT_EQ(score, 10);
        EXPECT_EQ(Dealt(), 1);
        EXPECT_EQ(nextPiece, straight2);
        EXPECT_EQ(PixelsChangedSince(before), 0);
    }
}

struct BalanceCase {
    // How often each variant has been dealt; k[0] is a filler so that the index is the variant
    // number.
    int32_t k[6];
    std::set<int> allowed;
};

TEST_F(FieldRules, BalanceRulesForbidTheTippingVariants) {
    // Each allowed set is what the rules that apply leave over. Rule 1 forbids variants 1 and 5,
    // rule 2 forbids 2, 3 and 4, rule 3 forbids 3, 4 and 5, rule 4 forbids 3, and rule 5 forbids
    // 4. Rules 1 and 3 together therefore leave only 2.
    const BalanceCase cases[] = {
        {{0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}},  // no rule
        {{0, 0, 0, 0, 0, 1}, {2}},              // rules 1 and 3
        {{0, 0, 0, 1, 0, 0}, {1, 2}},           // rule 3
        {{0, 0, 1, 0, 0, 0}, {1, 2, 3, 4, 5}},  // rule 2 is strict: 3 > 3 is false
        {{0, 0, 2, 0, 0, 0}, {1, 5}},           // rule 2
        {{0, 5, 0, 3, 0, 0}, {2, 4}},           // rules 1 and 4
        {{0, 5, 0, 0, 3, 0}, {2, 3}},           // rules 1 and 5
        {{0, 2, 1, 0, 0, 0}, {1, 2, 3, 4, 5}},  // rule 1 is strict: 4 > 6 is false
        {{0, 3, 0, 0, 0, 0}, {2, 3, 4}},        // rule 1: 6 > 3
        {{0, 10, 0, 2, 0, 0}, {2, 3, 4}},       // rule 4 is strict: 2 > 2 is false
        {{0, 10, 0, 0, 2, 0}, {2, 3, 4}},       // rule 5 is strict
    };
    for (const BalanceCase& c : cases) {
        for (int v = 1; v <= 5; ++v) kindCounters[v] = c.k[v];
        bool allowed[6];
        MarkAllowedVariants(allowed);
        std::set<int> got;
        for (int v = 1; v <= 5; ++v)
            if (allowed[v]) got.insert(v);
        EXPECT_EQ(got, c.allowed) << c.k[1] << " " << c.k[2] << " " << c.k[3] << " " << c.k[4] << " "
                                  << c.k[5];

        // And the dealer offers exactly those, each dealt variant counted once.
        std::set<int> dealt;
        // Repeated draws let every allowed variant turn up, so the comparison below fails both for
        // a forbidden variant dealt and for an allowed one never dealt.
        for (int draw = 0; draw < 200; ++draw) {
            // Each deal raises a counter, which could change the rules for the next draw, so the
            // counters are put back first.
            for (int v = 1; v <= 5; ++v) kindCounters[v] = c.k[v];
            DealNextPiece();
            // The counter that moved tells which variant was dealt; 6 means that none did, and the
            // assertion stops the test before index 6 is read.
            int v = 1;
            while (v <= 5 && kindCounters[v] == c.k[v]) ++v;
            ASSERT_LE(v, 5);
            EXPECT_EQ(kindCounters[v], c.k[v] + 1);
            // Counter and piece table must share one numbering, or the balance would be kept for
            // the wrong pieces.
            EXPECT_EQ(nextPiece, pieceVariants[v]);
            dealt.insert(v);
        }
        EXPECT_EQ(dealt, c.allowed);
    }
}

// Tries all 6^5 = 7776 combinations of counters from 0 to 5.
TEST_F(FieldRules, DealingAlwaysFindsAnAllowedVariant) {
    // Whatever the counters, a Straight stays allowed, so the redraw loop ends.
    int32_t k[6] = {};
    for (k[1] = 0; k[1] < 6; ++k[1])
        for (k[2] = 0; k[2] < 6; ++k[2])
            for (k[3] = 0; k[3] < 6; ++k[3])
                for (k[4] = 0; k[4] < 6; ++k[4])
                    for (k[5] = 0; k[5] < 6; ++k[5]) {
                        for (int v = 1; v <= 5; ++v) kindCounters[v] = k[v];
                        bool allowed[6];
                        MarkAllowedVariants(allowed);
                        // This comes before the deal because with nothing allowed the redraw would
                        // not end; a failed assertion leaves the test first.
                        ASSERT_TRUE(allowed[1] || allowed[2]);
                        DealNextPiece();
                        int v = 1;
                        while (kindCounters[v] == k[v]) ++v;
                        ASSERT_TRUE(allowed[v]);
                    }
}

TEST_F(FieldRules, FirstPieceIsNeverTheColourTwoStraight) {
    int counts[6] = {};
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        // Fixed seeds give the same 600 first pieces on every run, so the bounds on the counts
        // below do not fail by chance.
        randomSeed = seed * 7919u;
        // The state is spoiled on purpose: ResetBoard must clear the cells yet keep rope ends,
        // counters and score, which are for StartNewGame to reset.
        for (int i = 0; i < 100; ++i) boardCells[i] = straight2;
        topColours[0] = 9;
        kindCounters[3] = 4;
        score = 70;
        ResetBoard();
        EXPECT_EQ(CellsInUse(), 0);  // all 100 cells, also those play never uses
        EXPECT_EQ(topColours[0], 9);
        // Still 4 even when variant 3 is the piece picked: the first piece does not enter the
        // balance counters.
        EXPECT_EQ(kindCounters[3], 4);
        EXPECT_EQ(score, 70);
        // No counter moves here, so the variant is found by comparing the piece with the table.
        int v = 1;
        while (v <= 5 && !(pieceVariants[v] == nextPiece)) ++v;
        ASSERT_LE(v, 5);
        ++counts[v];
    }
    EXPECT_EQ(counts[2], 0);
    // Of 600 pieces about 300 are expected here, with 60 either way allowed; for variants 3 to 5
    // about 100 each.
    EXPECT_GT(counts[1], 240);  // about half
    EXPECT_LT(counts[1], 360);
    for (int v = 3; v <= 5; ++v) EXPECT_GT(counts[v], 60) << v;  // about a sixth each
}

TEST_F(FieldRules, NewGameStartsFromScratch) {
    for (int i = 0; i < 100; ++i) boardCells[i] = straight1;
    score = 1234;
    rowsCleared = 3;
    playSeconds = bankedSeconds = 55;
    for (int v = 1; v <= 5; ++v) kindCounters[v] = v;
    dragActive = 1;
    patternPeriod = 3;
    StartNewGame();
    EXPECT_EQ(CellsInUse(), 0);
    // CrossingRight exists only as the second cell of a placed crossing, so it must not come up as
    // a piece to drop.
    EXPECT_TRUE(nextPiece.kind == Straight || nextPiece.kind == Crossing);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(rowsCleared, 0);
    EXPECT_EQ(playSeconds, 0);
    EXPECT_EQ(bankedSeconds, 0);
    EXPECT_EQ(Dealt(), 0);
    // -1 is the value for no drag, so a drag under way does not carry over into the new game.
    EXPECT_EQ(dragActive, -1);
    EXPECT_EQ(patternPeriod, 3);  // recomputed before every use
    const int16_t ropeEnds[5] = {1, 2, 1, 2, 1};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(topColours[c], ropeEnds[c]);
}

// Thousands of random games of legal drops: the board keeps its invariants after every one.
#include <random>

#include "field_fixture.h"

using FieldProperty = FieldTest;

namespace {

bool RopeColour(int16_t colour) { return colour == 1 || colour == 2; }

// Returns an empty string when the board is sound, otherwise what is wrong.
std::string BoardFault() {
    const int columns = columnCount, rows = rowCount;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const Piece cell = boardCells[column + row * columns];
            const std::string where = " at " + std::to_string(column) + "," + std::to_string(row);
            if (cell.kind == Empty) {
                if (cell.colourA != 0 || cell.colourB != 0) return "coloured empty cell" + where;
                continue;
            }
            if (!RopeColour(cell.colourA) || !RopeColour(cell.colourB)) return "colour out of 1..2" + where;
            if (cell.kind == Straight && cell.colourA != cell.colourB) return "two-coloured Straight" + where;
            if (cell.kind == Crossing) {
                if (column == columns - 1) return "Crossing in the last column" + where;
                const Piece right = boardCells[column + 1 + row * columns];
                if (!(right == Piece{CrossingRight, cell.colourB, cell.colourA}))
                    return "Crossing without its right half" + where;
            }
            if (cell.kind == CrossingRight) {
                if (column == 0) return "right half in column 0" + where;
                const Piece left = boardCells[column - 1 + row * columns];
                if (!(left == Piece{Crossing, cell.colourB, cell.colourA}))
                    return "right half without its Crossing" + where;
            }
            if (row == 0 && cell.colourA != topColours[column]) return "breaks the rope end" + where;
            if (row > 0) {
                const Piece above = boardCells[column + (row - 1) * columns];
                if (above.kind != Empty && above.colourB != cell.colourA) return "rope broken above" + where;
            }
        }
    for (int column = 0; column < columns; ++column)
        if (!RopeColour(topColours[column])) return "rope end out of 1..2";
    if (!(nextPiece.kind == Straight || nextPiece.kind == Crossing) || !RopeColour(nextPiece.colourA) ||
        !RopeColour(nextPiece.colourB))
        return "bad next piece";
    for (int i = columns * rows; i < 100; ++i)
        if (boardCells[i].kind != Empty) return "cell beyond the board used";
    return {};
}

}  // namespace

TEST_F(FieldProperty, RandomLegalGamesKeepTheBoardSound) {
    std::mt19937 chooser(7);
    int drops = 0, completions = 0, patterns = 0;
    for (int game = 0; game < 1500; ++game) {
        randomSeed = static_cast<uint32_t>(game) * 2654435761u;
        StartNewGame();
        if (game % 2 == 1) score = 4600;  // pattern rows at every second completion
        for (int turn = 0; turn < 200; ++turn) {
            int fits[50], count = 0;
            for (int16_t row = 0; row < rowCount; ++row)
                for (int16_t column = 0; column < columnCount; ++column)
                    if (CanPlace(column, row, nextPiece)) fits[count++] = column + row * columnCount;
            if (count == 0) break;  // stuck: the player can only end this game
            // Mostly play high on the board, as a player does, so that rows get completed.
            int choices = count;
            if (chooser() % 4 != 0) {
                const int topRow = fits[0] / columnCount;
                choices = 0;
                while (choices < count && fits[choices] / columnCount == topRow) ++choices;
            }
            const int cell = fits[std::uniform_int_distribution<int>(0, choices - 1)(chooser)];
            const int32_t scoreBefore = score;
            const int dealtBefore = Dealt();
            const int bandStepsBefore = HeadlessBandSteps();
            PlacePiece(static_cast<int16_t>(32 + (cell % columnCount) * cellWidth),
                       static_cast<int16_t>(60 + (cell / columnCount) * cellHeight));
            ++drops;
            const bool completed = HeadlessBandSteps() != bandStepsBefore;
            completions += completed;
            patterns += completed && rowsCleared == 0;
            ASSERT_EQ(score - scoreBefore, completed ? 110 : 10) << "game " << game << " turn " << turn;
            ASSERT_EQ(Dealt(), dealtBefore + 1);
            const std::string fault = BoardFault();
            ASSERT_EQ(fault, "") << "game " << game << " turn " << turn;
        }
    }
    // The games went deep enough to clear rows and meet pattern rows.
    EXPECT_GT(drops, 20000);
    EXPECT_GT(completions, 500);
    EXPECT_GT(patterns, 50);
}

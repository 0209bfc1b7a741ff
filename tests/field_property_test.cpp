// Thousands of random games of legal drops: the board keeps its invariants after every one.
#include <random>

#include "board_invariants.h"
#include "field_fixture.h"

using FieldProperty = FieldTest;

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

// A whole game played with the keyboard alone, on the replay tool's script: the notice, the
// title, a game whose pieces are carried onto the board by the arrows until two rows go, the
// game ended, a best score and its name, the program left. The same game played with the
// mouse writes the same score file, so the name entry got the same keys both ways.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "game_setup.h"
#include "score_bytes.h"
#include "test_support.h"

namespace {

// The clock when "Jeu" is clicked, and so the game's seed: 10:00:05.00 in hundredths.
const char* const clockAtStart = "clock 10 0 5 0\n";
constexpr uint32_t seedAtStart = (10 * 3600 + 5) * 100;

struct Drop {
    int column, row;
};

// The game as the test plays it: every piece onto the first cell where it fits, row by row,
// until two rows have gone and a few more pieces lie on the board.
struct PlannedGame {
    std::vector<Drop> drops;
    int32_t score = 0;
    std::array<Piece, 100> board{};
};

PlannedGame PlanGame() {
    StartFieldGame(seedAtStart);
    PlannedGame game;
    int after = 0;
    while (after < 3 && game.drops.size() < 60) {
        Drop drop{-1, -1};
        for (int i = 0; i < columnCount * rowCount && drop.column < 0; ++i)
            if (CanPlace(static_cast<int16_t>(i % columnCount), static_cast<int16_t>(i / columnCount),
                         nextPiece))
                drop = {i % columnCount, i / columnCount};
        if (drop.column < 0) break;
        PlacePiece(static_cast<int16_t>(32 + 40 * drop.column), static_cast<int16_t>(60 + 26 * drop.row));
        game.drops.push_back(drop);
        if (score > 10 * static_cast<int32_t>(game.drops.size())) ++after;  // two rows went
    }
    game.score = score;
    std::copy(boardCells, boardCells + 100, game.board.begin());
    HeadlessReset();
    return game;
}

std::string Repeat(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += " " + key;
    return keys;
}

// The keys for the whole session. On the board the pointer lies on a cell's top-left corner:
// Right goes along the row and past the last column to the next-piece box; from the box a
// piece carried goes left to the nearest cell, column 4 of row 3.
std::string KeyboardSession(const PlannedGame& game) {
    std::string script =
        "key space\n"  // leaves the notice, typed as ever
        "move 0 0\n"
        "key enter\n"  // a click on the title: the menu
        "key tab\n";   // to "Jeu"
    script += clockAtStart;
    script += "key enter\n";  // a game
    int column = 1, row = 0;
    script += "key down\n";  // from "Jeu" to the cell below it, column 1 of row 0
    for (size_t i = 0; i < game.drops.size(); ++i) {
        const Drop& drop = game.drops[i];
        std::string keys = "key";
        if (row == 0) keys += " down";  // Right from the top row's last cell would go to a button
        keys += Repeat("right", 5 - column) + " space left" + Repeat("left", 4 - drop.column);
        keys += drop.row < 3 ? Repeat("up", 3 - drop.row) : Repeat("down", drop.row - 3);
        script += keys + " space\n";
        column = drop.column;
        row = drop.row;
        if (i == 0) {
            script += "text AB\n";  // waits in the keyboard buffer for the name
            // Escape with nothing carried is play too, and must not end the name entry. A piece
            // taken up by the keys, the mouse moved over "Quitter" and the piece let go there:
            // it goes back to its box, and the game goes on.
            script += "key escape\nkey";
            if (row == 0) script += " down";
            script += Repeat("right", 5 - column) + " space\npress 560 9\nkey enter left\n";
            column = 4;  // the cell nearest the box
            row = 3;
        }
    }
    return script +
           "key tab enter\n"  // "Jeu" ends the game
           "key enter\n"      // a click on "Jeu" again: the best scores
           "text CD\n"
           "key enter\n"             // the end of the name, typed
           "key tab enter\n"         // "O.K.", the first button: the menu
           "key shift-tab enter\n";  // "Quitter"
}

std::string MouseSession(const PlannedGame& game) {
    std::string script = "key 32\nmove 0 0\nclick 300 200\n";
    script += clockAtStart;
    script += "click 80 9\n";
    for (size_t i = 0; i < game.drops.size(); ++i) {
        const Drop& drop = game.drops[i];
        script += "drag 410 160 " + std::to_string(32 + 40 * drop.column) + " " +
                  std::to_string(60 + 26 * drop.row) + "\n";
        if (i == 0) script += "text AB\n";
    }
    return script + "click 80 9\nclick 320 200\ntext CD\nkey 13\nclick 85 246\nclick 560 9\n";
}

class KeyboardGame : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        WriteBytes("zantel.vmx", SmallPictureFile());
    }
    void TearDown() override {
        HeadlessReset();
        InFreshDirectory::TearDown();
    }

    // Plays the script on a table of low scores and gives back the score file it leaves.
    std::vector<uint8_t> Play(const std::string& script) {
        std::vector<uint8_t> table;
        for (int i = 0; i < 10; ++i) {
            const std::vector<uint8_t> slot = Slot("Anne", 90 - 10 * i);
            table.insert(table.end(), slot.begin(), slot.end());
        }
        WriteBytes("scorzant.dta", table);
        HeadlessReset();
        std::string error;
        EXPECT_TRUE(HeadlessLoadScript(script, error)) << error;
        EXPECT_EQ(RunGame(), 0);
        EXPECT_TRUE(HeadlessScriptUsedUp());  // "Quitter" came with the script's last line
        EXPECT_FALSE(closeRequested);
        return ReadBytes("scorzant.dta");
    }
};

}  // namespace

TEST_F(KeyboardGame, AWholeGameByKeysEndsInTheBestScoresAndTheSameFileAsByMouse) {
    const PlannedGame game = PlanGame();
    ASSERT_GE(game.drops.size(), 13u);  // two rows went: ten cells at least, then three more

    const std::vector<uint8_t> byKeys = Play(KeyboardSession(game));
    EXPECT_EQ(state, MenuScreen);  // "O.K." led back to the menu, and "Quitter" ended it there
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(boardCells[i].kind, game.board[i].kind) << "cell " << i;
        EXPECT_EQ(boardCells[i].colourA, game.board[i].colourA) << "cell " << i;
    }
    ASSERT_EQ(byKeys.size(), 130u);
    EXPECT_EQ(byKeys[0], 4);  // "ABCD" first: the arrows, Space and Enter typed nothing
    EXPECT_EQ(std::string(byKeys.begin() + 1, byKeys.begin() + 5), "ABCD");
    const std::vector<uint8_t> first = Slot("ABCD", game.score);
    EXPECT_EQ(std::vector<uint8_t>(byKeys.begin(), byKeys.begin() + 13), first);

    EXPECT_EQ(Play(MouseSession(game)), byKeys);
}

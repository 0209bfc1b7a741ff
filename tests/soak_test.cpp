// Soak: random games played through the whole program as a player plays them, one gesture at
// a time: drags of the next piece (most of them onto a cell where it fits, so that rows
// complete and pattern rows come), stray gestures, pauses, rules and best-scores visits, each
// game ended with "Jeu" and taken to the best scores, where a good score asks for a name.
// After every drop the board must keep its rules and the screen must be what a full redraw
// gives; over the whole run the program must not grow.
//
// The script is handed over one gesture at a time: once it is used up the headless backend
// reports it as a closed window and the main loop returns, so the test looks at the game
// and enters the loop again with the next gesture.
//
// ZANTEL_SOAK_GAMES sets the number of games (50 by default, a second or so);
// ZANTEL_SOAK_SEED another sequence of player choices. The long run:
//   ZANTEL_SOAK_GAMES=10000 ./build/zantel-tests --gtest_filter='Soak*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "field/field.h"
#include "frame/frame.h"
#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"
#include "soak/soak_checks.h"
#include "test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_SANITIZER 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using namespace soak;

int EnvironmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// The data files built beside the test binary, wherever it is started from; otherwise those
// in the directory it was started in.
fs::path BuiltDataDirectory(const fs::path& startedIn) {
    std::error_code error;
    const fs::path binary = fs::read_symlink("/proc/self/exe", error);
    if (!error && fs::exists(binary.parent_path() / "data" / "zantel.vmx"))
        return binary.parent_path() / "data";
    return startedIn / "data";
}

struct Area {
    int x1, y1, x2, y2;
};
constexpr Area jeuButton{30, 4, 130, 14}, scoresButton{150, 4, 250, 14}, rulesButton{270, 4, 370, 14},
    pauseButton{390, 4, 490, 14}, quitButton{510, 4, 610, 14}, okButton{50, 240, 120, 252},
    nextPageButton{130, 240, 200, 252}, previousPageButton{210, 240, 280, 252},
    nextPieceBox{400, 150, 480, 176}, belowMenuBar{0, 20, 638, 348};
// Work-area places that no button of the menu, pause or best-scores screens covers.
constexpr Area menuEmptiness{300, 100, 639, 349};
constexpr int menuBarRows = 18;

struct Tally {
    int drops = 0, aimed = 0, accepted = 0, completions = 0, patterns = 0, stuckGames = 0;
    int visits = 0, strayGestures = 0, names = 0;
};

class Soak : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        const fs::path data = BuiltDataDirectory(home);
        for (const char* name : {"zantel.vmx", "reglzant.dta"}) {
            ASSERT_TRUE(fs::exists(data / name)) << "the built data files are missing: " << (data / name);
            fs::copy_file(data / name, directory / name);
        }
        HeadlessReset();
        shown.resize(sizeof surfacePixels);
    }
    void TearDown() override {
        HeadlessReset();
        InFreshDirectory::TearDown();
    }

    // ---- the player's hand -------------------------------------------------------------

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(chooser); }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(chooser); }
    bool Chance(int percent) { return Below(100) < percent; }
    std::string PointIn(const Area& area) {
        return std::to_string(Between(area.x1, area.x2)) + " " + std::to_string(Between(area.y1, area.y2));
    }
    std::string ClickIn(const Area& area) { return "click " + PointIn(area) + "\n"; }

    // Plays a piece of script through the main loop, which hands back once it is used up.
    void Play(const std::string& script) {
        lastScript = script;
        std::string error;
        ASSERT_TRUE(HeadlessLoadScript(script, error)) << error << " in\n" << script;
        MainLoop();
        ASSERT_TRUE(closeRequested && HeadlessScriptUsedUp()) << "the main loop ended early in\n" << script;
        closeRequested = false;
        ASSERT_EQ(pointerLevel, 0) << "the pointer is left hidden after\n" << script;
    }

    void PlayTo(const std::string& script, GameState expected) {
        ASSERT_NO_FATAL_FAILURE(Play(script));
        ASSERT_EQ(state, expected) << "after\n" << script;
    }

    // ---- what is looked at ---------------------------------------------------------------

    // A placed piece's ropes reach one row into the cell below; an empty cell there keeps
    // them in its top row, over its outline, until the board is drawn whole again.
    static bool RopeLeftInEmptyCell(int x, int y, uint8_t colour) {
        const int column = (x - 32) / cellWidth, row = (y - 60) / cellHeight;
        if (x < 32 || column >= columnCount || y <= 60 || row >= rowCount || (y - 60) % cellHeight != 0)
            return false;
        const Piece above = boardCells[column + (row - 1) * columnCount];
        if (boardCells[column + row * columnCount].kind != Empty || above.kind == Empty) return false;
        return colour >= 3 * above.colourB - 2 && colour <= 3 * above.colourB;
    }

    // The play screen as a full redraw of it gives: the menu bar as it was when the game
    // began, the work area as the board and the status panel draw it now.
    void ExpectPlayScreenAsRedrawn() {
        std::copy(&surfacePixels[0][0], &surfacePixels[0][0] + sizeof surfacePixels, shown.begin());
        ClearWorkArea();
        DrawBoard();
        DrawStatusPanel();
        ASSERT_TRUE(std::equal(menuBar.begin(), menuBar.end(), shown.begin())) << "the menu bar changed";
        for (int y = menuBarRows; y < screenHeight; ++y) {
            const uint8_t* row = &shown[static_cast<size_t>(y * screenWidth)];
            if (std::equal(row, row + screenWidth, surfacePixels[y])) continue;
            for (int x = 0; x < screenWidth; ++x) {
                const uint8_t was = row[x];
                if (was != surfacePixels[y][x] && !RopeLeftInEmptyCell(x, y, was))
                    FAIL() << "pixel (" << x << ", " << y << ") is " << int{was} << " where a redraw of the "
                           << "play screen gives " << int{surfacePixels[y][x]} << ", after\n"
                           << lastScript;
            }
        }
        // The screen goes back to what the game drew, ropes left in empty cells included.
        std::copy(shown.begin(), shown.end(), &surfacePixels[0][0]);
    }

    void ExpectSoundBoard() { ASSERT_EQ(BoardFault(), "") << "board: " << Describe(nextPiece) << " next"; }

    void ExpectFlat(const MemoryUse& before, const MemoryUse& after, const char* what) {
        EXPECT_LE(after.heap - before.heap, 64 * 1024) << what << ": the heap grew";
#ifndef SOAK_UNDER_SANITIZER  // the sanitizer's quarantine keeps freed memory resident on purpose
        EXPECT_LE(after.resident - before.resident, 1024 * 1024) << what << ": the resident size grew";
#endif
    }

    // ---- the game ------------------------------------------------------------------------

    // The cells where the next piece fits, top rows first.
    std::vector<int> FittingCells() const {
        std::vector<int> fits;
        for (int16_t row = 0; row < rowCount; ++row)
            for (int16_t column = 0; column < columnCount; ++column)
                if (CanPlace(column, row, nextPiece)) fits.push_back(column + row * columnCount);
        return fits;
    }

    // Whether some piece could still go on an empty cell, as its own cell or as the right half
    // of a Crossing.
    static bool CellStillFillable(int16_t column, int16_t row) {
        for (int v = 1; v <= 5; ++v) {
            if (CanPlace(column, row, pieceVariants[v])) return true;
            if (pieceVariants[v].kind == Crossing && column > 0 &&
                CanPlace(static_cast<int16_t>(column - 1), row, pieceVariants[v]))
                return true;
        }
        return false;
    }

    // How much a thoughtful player likes putting the next piece on a cell: a completion most,
    // then the two top rows, and never a cell near the top that nothing could fill any more.
    static int Worth(int cell) {
        const Piece saved[2] = {boardCells[cell], boardCells[cell + 1]};
        boardCells[cell] = nextPiece;
        if (nextPiece.kind == Crossing)
            boardCells[cell + 1] = {CrossingRight, nextPiece.colourB, nextPiece.colourA};
        int worth = -5 * (cell / columnCount);
        bool topRowsFull = true;
        for (int16_t row = 0; row < 4; ++row)
            for (int16_t column = 0; column < columnCount; ++column) {
                if (boardCells[column + row * columnCount].kind != Empty) continue;
                if (row < 2) topRowsFull = false;
                if (!CellStillFillable(column, row)) worth -= row < 2 ? 200 : 50;
            }
        if (topRowsFull) worth += 1000;
        if (cell / columnCount < 2) worth += 100;
        boardCells[cell] = saved[0];
        boardCells[cell + 1] = saved[1];
        return worth;
    }

    // A cell to aim at: often the one a thoughtful player picks, otherwise mostly one of the
    // highest where the piece fits, as a player builds down from the rope ends.
    int ChooseCell(const std::vector<int>& fits) {
        if (Chance(85)) {
            int best = fits[0], bestWorth = Worth(fits[0]);
            for (size_t i = 1; i < fits.size(); ++i)
                if (const int worth = Worth(fits[i]); worth > bestWorth) {
                    best = fits[i];
                    bestWorth = worth;
                }
            return best;
        }
        size_t choices = fits.size();
        if (!Chance(25)) {
            choices = 0;
            while (choices < fits.size() && fits[choices] / columnCount == fits[0] / columnCount) ++choices;
        }
        return fits[static_cast<size_t>(Below(static_cast<int>(choices)))];
    }

    void Drop(const std::vector<int>& fits) {
        ++tally.drops;
        // Mostly the left button; the middle one carries the piece too, the right one never.
        static const int buttonChoices[] = {1, 1, 1, 1, 1, 1, 4, 5, 2, 3};
        const int buttons = buttonChoices[Below(10)];
        const bool carried = (buttons & 2) == 0;
        const bool aimed = !fits.empty() && Chance(80);
        int cell = -1, x, y;
        if (aimed) {
            ++tally.aimed;
            cell = ChooseCell(fits);
            // A hand is not exact: the nearest cell corner still decides.
            x = 32 + cell % columnCount * cellWidth + Between(-10, 10);
            y = 60 + cell / columnCount * cellHeight + Between(-6, 6);
        } else if (Chance(30)) {
            x = 32 + Below(columnCount) * cellWidth + Between(-10, 10);
            y = 60 + Below(rowCount) * cellHeight + Between(-6, 6);
        } else {  // anywhere but on a menu button, where the release would be a click
            x = Below(screenWidth);
            y = Between(menuBarRows, screenHeight - 1);
        }
        std::string script = "press " + PointIn(nextPieceBox) + " " + std::to_string(buttons) + "\n";
        for (int move = Below(5); move > 0; --move) {
            const int edge = Below(8);  // now and then along the screen's edges
            const int mx = edge == 0 ? 0 : edge == 1 ? screenWidth - 1 : Below(screenWidth);
            const int my = edge == 2 ? 0 : edge == 3 ? screenHeight - 1 : Below(screenHeight);
            script += "press " + std::to_string(mx) + " " + std::to_string(my) + " " +
                      std::to_string(buttons) + "\n";
        }
        if (Chance(10)) script += "wait 0.4\n";
        script += "release " + std::to_string(x) + " " + std::to_string(y) + "\n";

        const Game before = Game::Now();
        const int bandSteps = HeadlessBandSteps();
        ASSERT_NO_FATAL_FAILURE(PlayTo(script, PlayScreen));
        const Game after = Game::Now();
        ASSERT_NO_FATAL_FAILURE(ExpectSoundBoard());

        const bool accepted = after.DealtPieces() != before.DealtPieces();
        const bool completed = HeadlessBandSteps() != bandSteps;
        if (carried && aimed) {
            ASSERT_TRUE(accepted) << "a piece aimed at a free cell " << cell << " was refused";
        }
        if (!accepted) {
            ASSERT_EQ(GameDifference(before, after), "") << "a refused drop changed the game";
            ASSERT_FALSE(completed);
        } else {
            ASSERT_TRUE(carried) << "the right button carried a piece";
            ++tally.accepted;
            ASSERT_EQ(after.DealtPieces(), before.DealtPieces() + 1);
            ASSERT_EQ(after.points - before.points, completed ? 110 : 10);
            if (aimed) {
                ASSERT_NO_FATAL_FAILURE(ExpectPlaced(before, after, cell, completed));
            }
            if (completed) {
                ++tally.completions;
                if (after.cleared == 0) ++tally.patterns;
            } else {
                ASSERT_NO_FATAL_FAILURE(ExpectOnlyTheDroppedPiece(before, after));
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectPlayScreenAsRedrawn());
    }

    // A drop that completed nothing changed exactly the cells of the piece, which were empty.
    static void ExpectOnlyTheDroppedPiece(const Game& before, const Game& after) {
        std::vector<int> changed;
        for (int i = 0; i < 100; ++i)
            if (!SamePiece(before.cells[i], after.cells[i])) changed.push_back(i);
        const bool crossing = before.next.kind == Crossing;
        ASSERT_EQ(changed.size(), crossing ? 2u : 1u);
        ASSERT_EQ(before.cells[changed[0]].kind, Empty);
        ASSERT_TRUE(SamePiece(after.cells[changed[0]], before.next)) << Describe(after.cells[changed[0]]);
        if (crossing) {
            ASSERT_EQ(changed[1], changed[0] + 1);
        }
        ASSERT_TRUE(std::equal(before.ropeEnds, before.ropeEnds + 5, after.ropeEnds));
    }

    // An aimed drop lands on its cell; when it fills the two top rows, their ropes become the
    // rope ends, the rest moves up two rows and the bottom row is empty or a whole pattern.
    static void ExpectPlaced(const Game& before, const Game& after, int cell, bool completed) {
        Piece placed[100];
        std::copy(before.cells, before.cells + 100, placed);
        placed[cell] = before.next;
        if (before.next.kind == Crossing)
            placed[cell + 1] = {CrossingRight, before.next.colourB, before.next.colourA};
        if (!completed) {
            for (int i = 0; i < 100; ++i) ASSERT_TRUE(SamePiece(after.cells[i], placed[i])) << "cell " << i;
            return;
        }
        const int columns = columnCount;
        for (int c = 0; c < columns; ++c) ASSERT_EQ(after.ropeEnds[c], placed[columns + c].colourB);
        for (int i = 0; i < (rowCount - 2) * columns; ++i)
            ASSERT_TRUE(SamePiece(after.cells[i], placed[i + 2 * columns]))
                << "cell " << i << " after the slide";
        for (int i = (rowCount - 2) * columns; i < (rowCount - 1) * columns; ++i)
            ASSERT_EQ(after.cells[i].kind, Empty);
        const Piece* bottom = after.cells + (rowCount - 1) * columns;
        bool pattern = after.cleared != 0;
        for (int p = 1; p <= 6; ++p)
            pattern = pattern || std::equal(bottom, bottom + 5, rowPatterns[p], SamePiece);
        ASSERT_TRUE(pattern) << "the bottom row is neither empty nor a pattern";
        if (after.cleared != 0) {
            for (int c = 0; c < columns; ++c) ASSERT_EQ(bottom[c].kind, Empty);
        }
    }

    // Gestures that must leave the game as it was: clicks on no button, a drag that did not
    // begin in the next-piece box, a while with the hand still.
    void StrayGesture() {
        ++tally.strayGestures;
        std::string script;
        switch (Below(3)) {
        case 0:
            script = ClickIn(belowMenuBar);
            break;
        case 1:
            script = "drag " + PointIn({0, 20, 390, 349}) + " " + PointIn({32, 60, 231, 319}) + "\n";
            break;
        default:
            script = "wait " + std::to_string(Between(1, 3)) + "\nmove " + PointIn(belowMenuBar) + "\n";
            break;
        }
        const Game before = Game::Now();
        ASSERT_NO_FATAL_FAILURE(PlayTo(script, PlayScreen));
        ASSERT_EQ(GameDifference(before, Game::Now()), "") << script;
        ASSERT_NO_FATAL_FAILURE(ExpectPlayScreenAsRedrawn());
    }

    // A visit to the pause, rules or best-scores screen and back: the game comes back as it
    // was, and the time spent away is not play time.
    void VisitDuringGame() {
        ++tally.visits;
        const Game before = Game::Now();
        const double played = playSeconds;
        ASSERT_NO_FATAL_FAILURE(Visit());
        ASSERT_EQ(state, PlayScreen);
        ASSERT_EQ(GameDifference(before, Game::Now()), "") << "after a visit";
        // The click that leaves may still tick the last second of play, and the first tick
        // after the return counts one more; the thirty seconds away never count.
        ASSERT_LE(playSeconds, played + 2) << "the time away counted as play";
        ASSERT_NO_FATAL_FAILURE(ExpectPlayScreenAsRedrawn());
    }

    // From the menu or a game: to one of the three screens that come back, and back.
    void Visit() {
        const GameState from = state;
        const std::vector<char> table = ScoreTableBytes();
        switch (Below(3)) {
        case 0:
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(pauseButton) + "wait 30\n", PauseScreen));
            if (Chance(30)) {
                ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(menuEmptiness), PauseScreen));
            }
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(Chance(50) ? jeuButton : pauseButton), from));
            break;
        case 1:
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(rulesButton), RulesScreen));
            ASSERT_EQ(rulesPage, 1);
            for (int turn = Below(6); turn > 0; --turn) {
                const Area& page = Chance(60) ? nextPageButton : previousPageButton;
                ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(page) + "wait 2\n", RulesScreen));
                ASSERT_GE(rulesPage, 1);
            }
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(okButton), from));
            ASSERT_EQ(rulesPage, 1);
            break;
        default:
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(scoresButton) + "wait 5\n", ScoresScreen));
            if (Chance(30)) {
                ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(menuEmptiness), ScoresScreen));
            }
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(okButton), from));
            break;
        }
        ASSERT_EQ(ScoreTableBytes(), table) << "a visit changed the best scores";
    }

    static std::vector<char> ScoreTableBytes() {
        std::vector<char> bytes;
        for (int i = 1; i <= 10; ++i) {
            bytes.push_back(static_cast<char>(scoreTable[i].nameLength));
            bytes.insert(bytes.end(), scoreTable[i].name, scoreTable[i].name + 8);
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(scoreTable[i].score >> (8 * b)));
        }
        return bytes;
    }

    void PlayGame() {
        ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(jeuButton), PlayScreen));
        ASSERT_EQ(score, 0);
        for (const Piece& cell : boardCells) ASSERT_EQ(cell.kind, Empty);
        ASSERT_NO_FATAL_FAILURE(ExpectSoundBoard());
        menuBar.assign(&surfacePixels[0][0], &surfacePixels[menuBarRows][0]);

        // Some games end at once, most go on until the player tires or nothing fits.
        const int turns = Chance(10) ? Below(4) : Between(20, 400);
        for (int turn = 0; turn < turns; ++turn) {
            SCOPED_TRACE("turn " + std::to_string(turn));
            const std::vector<int> fits = FittingCells();
            if (fits.empty()) {
                ++tally.stuckGames;
                break;
            }
            const int roll = Below(100);
            if (roll < 2)
                ASSERT_NO_FATAL_FAILURE(VisitDuringGame());
            else if (roll < 5)
                ASSERT_NO_FATAL_FAILURE(StrayGesture());
            else
                ASSERT_NO_FATAL_FAILURE(Drop(fits));
        }
        ASSERT_NO_FATAL_FAILURE(EndGame());
    }

    // "Jeu" ends the game; the result goes to the best scores, with the name asked for when
    // the score beats the tenth; "  O.K." leads back to the menu.
    void EndGame() {
        const int32_t finalScore = score == 0 ? 10 : score;
        ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(jeuButton), GameOverScreen));
        ASSERT_EQ(score, finalScore);
        if (Chance(10)) {
            ASSERT_NO_FATAL_FAILURE(PlayTo("click 140 9\n", GameOverScreen));  // between two buttons
        }

        ScoreEntry expected[11];
        std::copy(std::begin(scoreTable), std::end(scoreTable), expected);
        const bool earnsAPlace = finalScore > scoreTable[10].score;
        std::string name, script;
        const int choice = Below(3);
        script = ClickIn(choice == 0 ? jeuButton : choice == 1 ? scoresButton : belowMenuBar);
        if (earnsAPlace) {
            ++tally.names;
            script += "key";
            for (int letters = Between(1, 8); letters > 0; --letters) {
                const char letter = static_cast<char>(Chance(50) ? Between('A', 'Z') : Between('a', 'z'));
                name += letter;
                script += " " + std::to_string(letter);
            }
            script += " 13\n";
            // The new entry goes below every entry that is not lower.
            int at = 10;
            while (at > 1 && expected[at - 1].score < finalScore) {
                expected[at] = expected[at - 1];
                --at;
            }
            expected[at].nameLength = static_cast<uint8_t>(name.size());
            std::copy(name.begin(), name.end(), expected[at].name);
            expected[at].score = finalScore;
        }
        ASSERT_NO_FATAL_FAILURE(PlayTo(script, ScoresScreen));
        ASSERT_FALSE(KeyWaiting()) << "keys of the name were left over";
        closeRequested = false;
        for (int i = 1; i <= 10; ++i) {
            ASSERT_EQ(scoreTable[i].score, expected[i].score) << "entry " << i;
            ASSERT_EQ(std::string(scoreTable[i].name, scoreTable[i].nameLength),
                      std::string(expected[i].name, expected[i].nameLength))
                << "entry " << i;
        }
        ASSERT_EQ(ScoreFileFault(), "");
        // Set up again by a click on nothing, the table takes the game in only once.
        if (Chance(earnsAPlace ? 50 : 10)) {
            const std::vector<char> table = ScoreTableBytes();
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(menuEmptiness), ScoresScreen));
            ASSERT_EQ(ScoreTableBytes(), table) << "the game entered the best scores twice";
        }
        ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(okButton), MenuScreen));
        ASSERT_EQ(score, 0);
    }

    // Between two games: now and then a visit from the menu or a click on nothing.
    void MenuInterlude() {
        if (Chance(10)) {
            ASSERT_NO_FATAL_FAILURE(Visit());
        }
        if (Chance(5)) {
            ASSERT_NO_FATAL_FAILURE(PlayTo(ClickIn(menuEmptiness), MenuScreen));
        }
    }

    std::mt19937 chooser;
    Tally tally;
    std::vector<uint8_t> menuBar, shown;
    std::string lastScript;
};

}  // namespace

TEST_F(Soak, RandomGamesKeepTheBoardSoundAndTheProgramFromGrowing) {
    const int games = EnvironmentNumber("ZANTEL_SOAK_GAMES", 50);
    chooser.seed(static_cast<uint32_t>(EnvironmentNumber("ZANTEL_SOAK_SEED", 1)));

    std::string error;
    ASSERT_TRUE(HeadlessLoadScript("key 13\n", error)) << error;  // the key that ends the notice
    try {
        StartUp();
        ASSERT_EQ(state, TitleScreen);

        // A release on the title's last column sets the title up again, picture file and all.
        const std::string titleAgain = "click 639 349\n";
        for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(PlayTo(titleAgain, TitleScreen));
        const MemoryUse titleStart = MemoryNow();
        for (int i = 0; i < games; ++i) ASSERT_NO_FATAL_FAILURE(PlayTo(titleAgain, TitleScreen));
        ExpectFlat(titleStart, MemoryNow(), "the title set up again");

        ASSERT_NO_FATAL_FAILURE(PlayTo("click 300 200\n", MenuScreen));
        const int warmUp = std::max(1, games / 10);
        MemoryUse start = MemoryNow();
        for (int game = 0; game < games; ++game) {
            SCOPED_TRACE("game " + std::to_string(game));
            if (game == warmUp) start = MemoryNow();
            ASSERT_NO_FATAL_FAILURE(MenuInterlude());
            ASSERT_NO_FATAL_FAILURE(PlayGame());
        }
        const MemoryUse end = MemoryNow();
        ExpectFlat(start, end, "the games");

        ASSERT_TRUE(HeadlessLoadScript(ClickIn(quitButton), error)) << error;
        MainLoop();
        EXPECT_FALSE(closeRequested) << "\"Quitter\" did not end the loop";
        ShutDown();
        EXPECT_FALSE(surfaceOpen);
        EXPECT_EQ(ScoreFileFault(), "");

        std::printf(
            "soak: %d games, %d drops (%d aimed, %d accepted), %d completions, %d pattern rows, "
            "%d games stuck, %d visits, %d stray gestures, %d names\n",
            games, tally.drops, tally.aimed, tally.accepted, tally.completions, tally.patterns,
            tally.stuckGames, tally.visits, tally.strayGestures, tally.names);
        std::printf(
            "soak: heap in use %lld -> %lld bytes, resident %lld -> %lld KiB (after game %d -> end)\n",
            start.heap, end.heap, start.resident / 1024, end.resident / 1024, warmUp);
    } catch (const RunTimeFailure& failure) {
        FAIL() << "run-time error: " << failure.message;
    }
    // The games went deep enough for rows to complete and pattern rows to come.
    EXPECT_GT(tally.completions, games / 2);
    EXPECT_GT(tally.patterns, games / 50);
    EXPECT_GT(tally.names, 0);
}

// The recordings of the best games beside the table: each game that enters the table takes its
// recording in, each that leaves takes it out, and no entry ever shows another game's recording,
// whether games save one after the other, a save stops half-way, or the file is damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "proof/proof.h"
#include "recorded_games.h"
#include "score_bytes.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

using KeptGamesTest = InFreshScoreDirectory;

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A game of `pieces` drops at `seed` just finished, entered in the table under `name`.
int32_t FinishAndSave(uint32_t seed, int pieces, const std::string& name) {
    const Recording recording = PlannedRecording(seed, pieces);
    const RecordingProof proof = ProveRecording(AsText(EncodeRecording(recording)));
    gameRecording = recording;
    recordingOpen = false;
    LoadScoreFile();
    score = proof.score;
    for (const char key : name + "\r") PushKey(static_cast<uint8_t>(key));
    AddHighScore();
    return proof.score;
}

// What each place of the table has kept: the score its recording earns, or 0 for none.
std::vector<int32_t> ProvedPlaces() {
    LoadScoreFile();
    const KeptGames kept = ReadKeptGames();
    std::vector<int32_t> proved;
    for (int place = 1; place <= 10; ++place) {
        const Bytes bytes = RecordingOfPlace(kept, place);
        const RecordingProof proof = ProveRecording(AsText(bytes));
        proved.push_back(bytes.empty() ? 0 : proof.valid ? proof.score : -1);
    }
    return proved;
}

TEST_F(KeptGamesTest, AGameInTheTableTakesItsRecordingInAndOutAgain) {
    WriteBytes("scorzant.dta", LowTable());
    std::vector<int32_t> scores;
    // Eleven games: the first, the worst, leaves the table when the eleventh comes in.
    for (int game = 0; game < 11; ++game) scores.push_back(FinishAndSave(100 + game, 3 + game, std::string(2, static_cast<char>('A' + game))));
    EXPECT_EQ(ReadBytes("scorzant.dta").size(), 130u);
    std::vector<int32_t> expected(scores.begin() + 1, scores.end());
    std::sort(expected.rbegin(), expected.rend());
    EXPECT_EQ(ProvedPlaces(), expected);
    EXPECT_EQ(ReadKeptGames().games.size(), 10u);
    // Nobody's recording but the games' own: "x" left the table without ever having one.
    for (int place = 1; place <= 10; ++place) EXPECT_NE(scoreTable[place].name[0], 'x');
}

// A save stopped after the recordings and before the table leaves a recording no entry takes;
// a table written by a program that keeps no recordings leaves an entry without one. Neither
// shows a wrong game, and the next save tidies both.
TEST_F(KeptGamesTest, TableAndRecordingsNeverDisagree) {
    WriteBytes("scorzant.dta", LowTable());
    FinishAndSave(7, 12, "KEPT");
    const Bytes table = ReadBytes("scorzant.dta");
    FinishAndSave(8, 20, "LOST");  // its recording is kept; its table is undone below
    WriteBytes("scorzant.dta", table);
    EXPECT_EQ(ReadKeptGames().games.size(), 2u);
    std::vector<int32_t> proved = ProvedPlaces();
    EXPECT_GT(proved[0], 0);  // KEPT's own
    EXPECT_EQ(std::count(proved.begin() + 1, proved.end(), 0), 9);

    // An entry another program put above it, with no recording.
    Bytes older = table;
    const Bytes top = Slot("OLD", 100000);
    std::copy(top.begin(), top.end(), older.begin());
    std::copy(table.begin(), table.begin() + 13, older.begin() + 13);
    WriteBytes("scorzant.dta", older);
    proved = ProvedPlaces();
    EXPECT_EQ(proved[0], 0);
    EXPECT_GT(proved[1], 0);

    FinishAndSave(9, 4, "NEXT");
    EXPECT_EQ(ReadKeptGames().games.size(), 2u);  // KEPT and NEXT; LOST's has gone
}

struct Damage {
    const char* what;
    void (*spoil)(Bytes&);
    size_t gamesLeft;
};

TEST_F(KeptGamesTest, ADamagedFileIsSkippedWithAWordAndTheGameGoesOn) {
    const Damage damages[] = {
        {"a recording's bit flipped", [](Bytes& b) { b[b.size() - 10] ^= 1; }, 2},
        {"cut in the last recording", [](Bytes& b) { b.resize(b.size() - 3); }, 2},
        {"a length past the end", [](Bytes& b) { b[57 + 13] = 0xFF; }, 0},
        {"the statistics damaged", [](Bytes& b) { b[9] ^= 1; }, 0},
        {"not the file at all", [](Bytes& b) { b.assign(100, 'A'); }, 0},
        {"empty", [](Bytes& b) { b.clear(); }, 0},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteBytes("scorzant.dta", LowTable());
        for (int game = 0; game < 3; ++game) FinishAndSave(20 + game, 5 + 3 * game, std::string(2, static_cast<char>('D' + game)));
        Bytes bytes = ReadBytes("scorzant.rec");
        damage.spoil(bytes);
        WriteBytes("scorzant.rec", bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadKeptGames().games.size(), damage.gamesLeft);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("scorzant.rec"), std::string::npos) << said;
        // The game goes on: a new best game is kept, with what could still be read.
        testing::internal::CaptureStderr();
        FinishAndSave(30, 12, "NEW");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadKeptGames().games.size(), damage.gamesLeft + 1);
        EXPECT_EQ(ReadBytes("scorzant.dta").size(), 130u);
    }
}

// The statistics count every game played, and the days in a row on which the game of the
// day was played, across a month's end and a year's; a day missed starts the run again.
TEST_F(KeptGamesTest, StatisticsCountEveryGameAndTheRunOfDays) {
    struct Played {
        int32_t day, score;
        uint32_t run, longest;
    };
    const Played games[] = {
        {0, 300, 0, 0},         {20261230, 500, 1, 1}, {20261230, 200, 1, 1}, {20261231, 0, 2, 2},
        {20270101, 900, 3, 3},  {0, 100, 3, 3},        {20270103, 400, 1, 3}, {20270104, 700, 2, 3},
    };
    uint64_t points = 0;
    for (const Played& game : games) {
        gameRecording = Recording{};
        gameRecording.day = game.day;
        gameRecording.events = {{endEvent, 100}};
        recordingOpen = false;
        score = game.score;
        CountFinishedGame();
        const GameStatistics s = ReadKeptGames().statistics;
        points += game.score == 0 ? 10 : static_cast<uint64_t>(game.score);
        EXPECT_EQ(s.dailyRun, game.run) << game.day;
        EXPECT_EQ(s.longestDailyRun, game.longest) << game.day;
        EXPECT_EQ(s.pointsScored, points) << game.day;
    }
    const GameStatistics s = ReadKeptGames().statistics;
    EXPECT_EQ(s.gamesPlayed, 8u);
    EXPECT_EQ(s.bestScore, 900);
    EXPECT_EQ(s.dayBestDay, 20270104);
    EXPECT_EQ(s.dayBestScore, 700);
    // A game watched again is not played.
    watchingGame = true;
    CountFinishedGame();
    EXPECT_EQ(ReadKeptGames().statistics.gamesPlayed, 8u);
    EXPECT_EQ(ReadBytes("scorzant.dta").size(), 0u);  // the table was never touched
}

// Two games at once in one folder, through the replay tool: each ends at once, scoring 10,
// and reaches its name entry; the second is held there while the first saves and ends.
pid_t StartGame(const fs::path& folder, const std::string& name, bool held) {
    std::ofstream(folder / (name + ".txt"))
        << "key 32\nmove 0 0\nclick 320 175\nclick 80 9\nclick 80 9\nclick 320 200\n"
        << (held ? "shot held1.png\nshot held2.png\n" : "") << "text " << name << "\nkey 13\nmove 0 0\nclick 560 9\n";
    const pid_t game = fork();
    if (game == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(folder.c_str()) != 0) _exit(127);
        const std::string script = name + ".txt";
        execl(ZANTEL_REPLAY_TOOL, ZANTEL_REPLAY_TOOL, script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return game;
}

bool EndedWell(pid_t game) {
    int status = 0;
    waitpid(game, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(KeptGamesTest, TwoGamesSavingAtOnceKeepBothRecordingsAndCounts) {
    WriteBytes("zantel.vmx", SmallPictureFile());
    WriteBytes("scorzant.dta", LowTable());
    ASSERT_EQ(mkfifo("held1.png", 0600), 0);
    ASSERT_EQ(mkfifo("held2.png", 0600), 0);
    // A FIFO's writer waits for its reader: the second game waits at its name entry until the
    // first has saved and ended.
    auto drain = [](const char* fifo) {
        std::ifstream in(fifo, std::ios::binary);
        std::string ignored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const pid_t second = StartGame(directory, "SECOND", true);
    drain("held1.png");
    EXPECT_TRUE(EndedWell(StartGame(directory, "FIRST", false)));
    drain("held2.png");
    EXPECT_TRUE(EndedWell(second));
    LoadScoreFile();
    EXPECT_EQ(std::string(scoreTable[1].name, scoreTable[1].nameLength), "FIRST");
    EXPECT_EQ(std::string(scoreTable[2].name, scoreTable[2].nameLength), "SECOND");
    const std::vector<int32_t> proved = ProvedPlaces();
    EXPECT_EQ(proved[0], 10);
    EXPECT_EQ(proved[1], 10);
    EXPECT_EQ(ReadKeptGames().statistics.gamesPlayed, 2u);
}

}  // namespace

// Games running at once in one folder: each save takes the table as it is then, so no best
// score is lost; a game stalled while it holds the file neither hangs another nor loses its
// score, which is kept aside until the file is free; and the copies killed saves left beside
// the file go, but never one a running game is writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "reviewed_screens.h"
#include "system_call_filter.h"
#include "field/field.h"
#include "platform/platform.h"
#include "score_bytes.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class ScoresTogether : public InFreshScoreDirectory {};

// The replay tool in `folder` on a script that starts a game, ends it at once (10 points),
// reaches the name entry, and there, when `held` is a FIFO's name, writes two screenshots
// into FIFOs `held`1.png and `held`2.png: each waits for a reader, so the test decides when
// the game goes on. Then it types the name and quits. Its process ends with the test's.
// With `shot`, the best scores shown after the name are shot into that file; `language` is the
// game's. It waits `holdWait` milliseconds for another game that holds the score file.
pid_t StartReplay(const fs::path& folder, const std::string& name, const std::string& held,
                  const std::string& shot = "", const char* language = "fr", const char* holdWait = "2000") {
    std::ofstream(folder / (name + ".txt"))
        << "key 32\nmove 0 0\nclick 320 175\nclick 80 9\nclick 80 9\nclick 320 200\n"
        << (held.empty() ? "" : "shot " + held + "1.png\nshot " + held + "2.png\n") << "text " << name
        << "\nkey 13\nmove 0 0\n"
        << (shot.empty() ? "" : "shot " + shot + "\n") << "click 560 9\n";
    const pid_t game = fork();
    if (game == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(folder.c_str()) != 0) _exit(127);
        const std::string script = name + ".txt";
        execl(ZANTEL_REPLAY_TOOL, ZANTEL_REPLAY_TOOL, "--lang", language, "--hold-wait", holdWait,
              script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return game;
}

// Reads a FIFO to its end: waits for its writer first.
void Drain(const fs::path& fifo) {
    std::ifstream in(fifo, std::ios::binary);
    std::string ignored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "" when the game ended with status 0, else how it ended.
std::string Ended(pid_t game) {
    int status = 0;
    waitpid(game, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "status " + std::to_string(status);
}

// As Ended, but a game still running after `seconds` is killed: "hung".
std::string EndedWithin(pid_t game, int seconds) {
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(game, &status, WNOHANG) == game)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "status " + std::to_string(status);
        usleep(10000);
    }
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    return "hung";
}

TEST_F(ScoresTogether, TwoGamesSavingOneAfterTheOtherBothKeepTheirScore) {
    // Both games have read the table at start-up when the first saves; the second saves after
    // it. Each order of the two names.
    for (const auto& [first, second] : {std::pair{"FIRST", "SECOND"}, std::pair{"LATER", "EARLY"}}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteBytes("zantel.vmx", SmallPictureFile());
        WriteBytes("scorzant.dta", LowTable());
        ASSERT_EQ(mkfifo("held1.png", 0600), 0);
        ASSERT_EQ(mkfifo("held2.png", 0600), 0);
        const std::string report = InChild(
            [&, first = std::string(first), second = std::string(second)] {
                // The second game starts, reads the table and is held at its name entry.
                const pid_t secondGame = StartReplay(directory, second, "held");
                Drain("held1.png");
                // The first one plays, saves and ends meanwhile.
                const pid_t firstGame = StartReplay(directory, first, "");
                std::string how = Ended(firstGame);
                if (!how.empty()) return first + " ended with " + how;
                Drain("held2.png");
                how = Ended(secondGame);
                return how.empty() ? std::string() : second + " ended with " + how;
            },
            30);
        EXPECT_EQ(report, "") << first;
        // Both at the top, the first saved above the second (an equal score stays above).
        Bytes expected = Slot(first, 10);
        const Bytes secondSlot = Slot(second, 10);
        expected.insert(expected.end(), secondSlot.begin(), secondSlot.end());
        const Bytes low = LowTable();
        expected.insert(expected.end(), low.begin(), low.begin() + 8 * 13);
        Bytes saved = ReadBytes("scorzant.dta");
        // The bytes past a name are what the slot held before; only the names and scores count.
        ASSERT_EQ(saved.size(), expected.size()) << first;
        for (size_t slot = 0; slot < 10; ++slot)
            for (size_t b = 1 + saved[slot * 13]; b < 9; ++b) saved[slot * 13 + b] = expected[slot * 13 + b];
        EXPECT_EQ(saved, expected) << first << " then " << second;
        EXPECT_EQ(Listing(".").find("scorzant.dta."), std::string::npos) << Listing(".");
    }
}

// A process that holds `path` locked as a game's save does (its table, or a new copy it is
// writing), stopped there, or killed there with `kill`. Returns its id once it holds the lock.
pid_t HoldLockedAndStop(const char* path, bool kill) {
    const pid_t holder = fork();
    if (holder == 0) {
        const int file = open(path, O_RDWR | O_CREAT, 0644);
        if (file < 0 || flock(file, LOCK_EX) != 0) _exit(1);
        raise(kill ? SIGKILL : SIGSTOP);
        _exit(0);
    }
    int status = 0;
    waitpid(holder, &status, WUNTRACED);
    return holder;
}

void EndHolder(pid_t holder) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

// A game that saves "SECOND", 10 points, stopped at the first call that makes its new copy of
// the table: it holds the file and has read it again, and has written nothing yet. Returns its
// id once it is stopped there.
pid_t StartStalledSave() {
    const pid_t game = fork();
    if (game == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        LoadScoreFile();
        score = 10;
        for (const char key : std::string("SECOND\r")) PushKey(static_cast<uint8_t>(key));
        if (!StopAtFirst({SYS_getrandom})) _exit(3);
        try {
            AddHighScore();
        } catch (const RunTimeFailure&) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(game, &status, WUNTRACED);
    return WIFSTOPPED(status) ? game : -1;
}

// Ten slots: `names` at 10 points in this order at the top, then the low table.
Bytes TableWith(const std::vector<std::string>& names) {
    Bytes bytes;
    for (const std::string& name : names) {
        const Bytes slot = Slot(name, 10);
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    const Bytes low = LowTable();
    bytes.insert(bytes.end(), low.begin(), low.begin() + static_cast<long>(130 - bytes.size()));
    return bytes;
}

// The file's table with the bytes past each name as `expected` has them: only names and
// scores count, the rest of a slot is what it held before.
Bytes TableAsExpected(Bytes saved, const Bytes& expected) {
    if (saved.size() != expected.size()) return saved;
    for (size_t slot = 0; slot < 10; ++slot)
        for (size_t b = 1 + saved[slot * 13]; b < 9; ++b) saved[slot * 13 + b] = expected[slot * 13 + b];
    return saved;
}

struct StallSetUp {
    const char* what;
    const char* language;  // of the game that waits: its scores screen is compared
    bool goesOn;           // the stalled game goes on after the other's wait, else it is killed
    std::vector<std::string> table;  // once the stalled game has gone on, or the next start
};

// A game holds the file and stalls in its save: stopped for good, or slowed (a slow disk, a
// network folder) past another's wait. The other game, FIRST, neither hangs nor writes the
// table the stalled one read: its score is kept aside, the player is told under the table, and
// it goes into the file as soon as a game holds it.
TEST_F(ScoresTogether, AGameStalledInItsSaveNeitherHangsNorLosesTheOthersScore) {
    const StallSetUp rows[] = {
        {"a game slowed past the wait, then going on", "en", true, {"SECOND", "FIRST"}},
        {"a game stopped for good, then killed; the next start", "fr", false, {"FIRST"}},
    };
    for (const StallSetUp& row : rows) {
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteBytes("zantel.vmx", SmallPictureFile());
        WriteBytes("scorzant.dta", LowTable());
        const pid_t stalled = StartStalledSave();
        ASSERT_GT(stalled, 0) << row.what << ": the stalled save did not stop where it should";
        // Its waits shortened from the two seconds of play: nothing but the stall ends them.
        const pid_t first = StartReplay(directory, "FIRST", "", "kept-aside.png", row.language, "100");
        const std::string how = EndedWithin(first, 20);
        EXPECT_EQ(how, "") << row.what << ": FIRST ended with " << how;
        EXPECT_EQ(ReadBytes("scorzant.dta"), LowTable()) << row.what << ": written without the hold";
        ExpectScreenAsReviewed("kept-aside.png", row.language, "scores-kept-aside", home);
        int status = 0;
        if (row.goesOn) {
            kill(stalled, SIGCONT);
            waitpid(stalled, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << row.what << ": status " << status;
        } else {
            EndHolder(stalled);
            LoadScoreFile();
        }
        const Bytes expected = TableWith(row.table);
        EXPECT_EQ(TableAsExpected(ReadBytes("scorzant.dta"), expected), expected) << row.what;
        EXPECT_EQ(Listing(".").find("scorzant.dta."), std::string::npos) << row.what << ": " << Listing(".");
    }
}

// A process that is no game holds the file and stops for good: each save keeps its score
// aside, the next start after it has gone takes them all in, oldest first.
TEST_F(ScoresTogether, ScoresKeptAsideGoInAtTheNextStart) {
    WriteBytes("scorzant.dta", DefaultFile());
    const pid_t stopped = HoldLockedAndStop("scorzant.dta", false);
    // Each save waits its while for the stopped holder: a tenth of a second here.
    holdWaitMilliseconds = 100;
    for (const int points : {2000, 1450}) {
        const std::string report = InChild(
            [points] {
                LoadScoreFile();
                score = points;
                for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
                AddHighScore();
                return std::string();
            },
            10);
        EXPECT_EQ(report, "") << points;
    }
    EXPECT_EQ(ReadBytes("scorzant.dta"), DefaultFile());
    EndHolder(stopped);
    LoadScoreFile();
    Bytes expected = Slot("Zed", 2000);
    const Bytes table = DefaultFile(), second = Slot("Zed", 1450);
    expected.insert(expected.end(), table.begin(), table.begin() + 13);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), table.begin() + 13, table.begin() + 13 * 8);
    EXPECT_EQ(TableAsExpected(ReadBytes("scorzant.dta"), expected), expected);
    EXPECT_EQ(Listing("."), "scorzant.dta");
}

// Names separated by spaces, sorted as Listing sorts them.
std::string Sorted(const std::string& names) {
    std::vector<std::string> each;
    std::istringstream in(names);
    for (std::string name; in >> name;) each.push_back(name);
    std::sort(each.begin(), each.end());
    std::string sorted;
    for (const std::string& name : each) sorted += (sorted.empty() ? "" : " ") + name;
    return sorted;
}

TEST_F(ScoresTogether, CopiesOfKilledSavesGoButNotOneAGameIsWriting) {
    WriteBytes("scorzant.dta", DefaultFile());
    // The player's own copies, names that only look alike, and a copy that is no plain file,
    // stay.
    WriteBytes("scorzant.dta.backup", DefaultFile());
    WriteBytes("scorzant.dta.zantel-backup1", DefaultFile());
    WriteBytes("scorzant.dta.zantel-b-ckup", DefaultFile());
    fs::create_directory("scorzant.dta.zantel-Folder");
    const std::string others = Listing(".");
    // A save killed while it wrote its new copy, and one still writing in another game.
    const std::string killed = SaveCopyName("scorzant.dta", 1), writes = SaveCopyName("scorzant.dta", 2);
    HoldLockedAndStop(killed.c_str(), true);
    const pid_t writing = HoldLockedAndStop(writes.c_str(), false);

    LoadScoreFile();
    EXPECT_EQ(Listing("."), Sorted(others + " " + writes)) << "at start-up";
    EndHolder(writing);
    score = 2000;
    for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
    AddHighScore();
    EXPECT_EQ(Listing("."), others) << "after the save, that game having been killed";
}

}  // namespace

// Games running at once in one folder: each save takes the table as it is then, so no best
// score is lost; a game stopped while it holds the file does not stop another's save; and the
// copies killed saves left beside the file go, but never one a running game is writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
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
#include "field/field.h"
#include "platform/platform.h"
#include "score_bytes.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class ScoresTogether : public InFreshScoreDirectory {};

// Ten entries any finished game beats.
Bytes LowTable() {
    Bytes bytes;
    for (int i = 1; i <= 10; ++i) {
        const Bytes slot = Slot("x", -100 * i);
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    return bytes;
}

// The replay tool in `folder` on a script that starts a game, ends it at once (10 points),
// reaches the name entry, and there, when `held` is a FIFO's name, writes two screenshots
// into FIFOs `held`1.png and `held`2.png: each waits for a reader, so the test decides when
// the game goes on. Then it types the name and quits. Its process ends with the test's.
pid_t StartReplay(const fs::path& folder, const std::string& name, const std::string& held) {
    std::ofstream(folder / (name + ".txt"))
        << "key 32\nmove 0 0\nclick 320 175\nclick 80 9\nclick 80 9\nclick 320 200\n"
        << (held.empty() ? "" : "shot " + held + "1.png\nshot " + held + "2.png\n") << "text " << name
        << "\nkey 13\nmove 0 0\nclick 560 9\n";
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

// Loads the table, scores 2000 and enters "Zed", as a finished game does.
void PlayAndSave() {
    LoadScoreFile();
    score = 2000;
    for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
    AddHighScore();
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

TEST_F(ScoresTogether, AGameStoppedWhileItHoldsTheFileDoesNotStopTheSave) {
    WriteBytes("scorzant.dta", DefaultFile());
    const pid_t stopped = HoldLockedAndStop("scorzant.dta", false);
    // It would wait for ever; it waits two seconds, then saves without the stopped game.
    const std::string report = InChild(
        [] {
            PlayAndSave();
            return std::string();
        },
        6);
    EndHolder(stopped);
    EXPECT_EQ(report, "");
    Bytes first = Slot("Zedo", 2000);
    first[0] = 3;
    const Bytes saved = ReadBytes("scorzant.dta");
    ASSERT_EQ(saved.size(), 130u);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 13), first);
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

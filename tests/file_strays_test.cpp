// The clean-up of what killed saves left beside a data file, in the folders players share and
// keep their own copies in: only a copy the game made itself goes.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "score_bytes.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using StrayCopies = InFreshScoreDirectory;

// Gives the file to the user and to the group of the same number, which takes root when that user
// is someone else. lchown would change a symbolic link itself, not its target. A failed assertion
// returns only from Own, so the row that called it carries on.
void Own(const fs::path& path, uid_t user, mode_t mode) {
    ASSERT_EQ(lchown(path.c_str(), user, user), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

struct StraySetUp {
    const char* what;
    bool needsRoot;
    const char* file;  // the data file the copy sits beside
    // Makes the file and, beside it, the file named `copy`.
    void (*make)(const std::string& file, const std::string& copy);
    bool copyIsTheGames;  // whether the copy was made by the game: then it goes
};

// Each row builds its files in a folder of its own, lists it, runs RemoveStrays and lists it
// again. The two listings must be equal, except that a copy the game made is gone from the second.
TEST_F(StrayCopies, OnlyCopiesTheGameMadeItselfGo) {
    static const StraySetUp rows[] = {
        {"a copy a killed save left", false, "scorzant.dta",
         [](const std::string& file, const std::string& copy) {
             const Bytes table = DefaultFile();
             WriteBytes(file, table);
             // Only the first 40 bytes, as a save stopped in the middle of writing leaves them.
             WriteBytes(copy, Bytes(table.begin(), table.begin() + 40));
         },
         true},
        {"the player's own scorzant.dta.zantel-backup", false, "scorzant.dta",
         [](const std::string& file, const std::string&) {
             WriteBytes(file, DefaultFile());
             // This name is built by hand and the prepared copy name goes unused: "backup" is six
             // characters after the same ".zantel-" prefix, yet the file must stay.
             WriteBytes(file + ".zantel-backup", DefaultFile());
         },
         false},
        {"the player's own zantel.conf.zantel-backup", false, "zantel.conf",
         [](const std::string& file, const std::string&) {
             WriteBytes(file, {'l', 'a', 'n', 'g', '=', 'e', 'n', '\n'});
             WriteBytes(file + ".zantel-backup", {'l', 'a', 'n', 'g', '=', 'f', 'r', '\n'});
         },
         false},
        {"a hard link of the copy's naming to the player's notes", false, "scorzant.dta",
         [](const std::string& file, const std::string& copy) {
             WriteBytes(file, DefaultFile());
             WriteBytes("notes.txt", {'m', 'i', 'n', 'e', '\n'});
             // Both names now lead to one file with two links, and both must still be listed
             // afterwards.
             fs::create_hard_link("notes.txt", copy);
         },
         false},
        {"a file of the copy's naming with another mode than the file's", false, "scorzant.dta",
         [](const std::string& file, const std::string& copy) {
             WriteBytes(file, DefaultFile());
             WriteBytes(copy, DefaultFile());
             // Both modes are set outright, so the difference does not depend on the umask the
             // tests run under.
             chmod(file.c_str(), 0644);
             chmod(copy.c_str(), 0600);
         },
         false},
        {"root's game in a shared folder, another player's file of the copy's naming", true, "scorzant.dta",
         [](const std::string& file, const std::string& copy) {
             // World-writable with the sticky bit, like /tmp: anyone may add files here.
             chmod(".", 01777);
             WriteBytes(file, DefaultFile());
             WriteBytes(copy, DefaultFile());
             // File and copy agree in owner and mode, so what sets this row apart is that the
             // owner is not root, who runs the clean-up.
             Own(file, otherUser, 0644);
             Own(copy, otherUser, 0644);
         },
         false},
        {"root's game, a copy a killed save of another player's game left", true, "scorzant.dta",
         [](const std::string& file, const std::string& copy) {
             WriteBytes(file, DefaultFile());
             WriteBytes(copy, DefaultFile());
             Own(file, otherUser, 0644);
             Own(copy, otherUser, 0644);
         },
         false},
    };
    int number = 0;
    for (const StraySetUp& row : rows) {
        // Giving files to another user takes root, so without it these rows are skipped; the
        // number then does not advance.
        if (row.needsRoot && !RunningAsRoot()) continue;
        const fs::path folder = directory / ("row" + std::to_string(++number));
        fs::create_directory(folder);
        // The rows use bare names such as "notes.txt" and ".", which must resolve inside this
        // row's folder.
        fs::current_path(folder);
        const std::string copy = SaveCopyName(row.file, static_cast<uint8_t>(number));
        row.make(row.file, copy);
        const std::string before = Listing(".");
        RemoveStrays(row.file, LinkRule::AsTheKernel);
        std::string expected = before;
        // Cuts the copy's name and the space before it out of the first listing. If the copy was
        // never made, find returns npos and replace throws, so the row cannot pass by accident.
        if (row.copyIsTheGames) expected.replace(expected.find(" " + copy), copy.size() + 1, "");
        EXPECT_EQ(Listing("."), expected) << row.what;
        fs::current_path(directory);
    }
}

// The last check cuts the 12 characters of "scorzant.dta" off a real copy name and puts the rest
// behind "zantel.conf". That is refused, so the ending has to belong to the file it follows.
TEST_F(StrayCopies, ANameAPlayerGivesIsNotTheSavesNaming) {
    for (const char* file : {"scorzant.dta", "zantel.conf"})
        for (const char* end : {"backup", "BACKUP", "Backup", "copy01", "old123", "saved1"})
            EXPECT_FALSE(IsNewCopyName(std::string(file) + ".zantel-" + end, file)) << file << " " << end;
    EXPECT_TRUE(IsNewCopyName(SaveCopyName("scorzant.dta", 9), "scorzant.dta"));
    // The name of one file's copy is not another file's.
    EXPECT_FALSE(IsNewCopyName("zantel.conf" + SaveCopyName("scorzant.dta", 9).substr(12), "zantel.conf"));
}

}  // namespace

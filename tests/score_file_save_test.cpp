// Saving a new best score in the set-ups players and administrators make: folders the saver
// may not write to, shared sticky folders, files of other users, symbolic and hard links, and
// what killed saves left beside the file. The save never tears the table, writes
// where the links lead, keeps the file's owner and mode and the bytes after the table, and
// updates the file in place when a new file could not take its place.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/headless.h"
#include "child_process.h"
#include "field/field.h"
#include "platform/platform.h"
#include "score_bytes.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class ScoreFileSave : public InFreshScoreDirectory {
protected:
    void TearDown() override {
        // Folders a row made read-only must let the tester remove what they hold.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all);
        InFreshScoreDirectory::TearDown();
    }
};

// The table of every set-up: the default table, then notes the save must keep.
Bytes OldTable(size_t tailBytes = 7) {
    Bytes bytes = DefaultFile();
    for (size_t i = 0; i < tailBytes; ++i) bytes.push_back(static_cast<uint8_t>("notes\r\n"[i % 7]));
    return bytes;
}

// `old` after "Zed" scored 2000: first place, the old entries one place down, the tail kept.
// The name overwrites only its own bytes of the slot, which held "toto".
Bytes AfterZed(const Bytes& old) {
    Bytes bytes = Slot("Zedo", 2000);
    bytes[0] = 3;
    bytes.insert(bytes.end(), old.begin(), old.begin() + 9 * 13);
    bytes.insert(bytes.end(), old.begin() + 10 * 13, old.end());
    return bytes;
}

// Loads the table, scores 2000 and enters "Zed", as a finished game does.
void PlayAndSave() {
    LoadScoreFile();
    score = 2000;
    for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
    AddHighScore();
}

void Own(const fs::path& path, uid_t user, gid_t group, mode_t mode) {
    if (RunningAsRoot()) {
        EXPECT_EQ(lchown(path.c_str(), user, group), 0) << path;
    }
    EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void WriteTable(const fs::path& path, uid_t user, gid_t group, mode_t mode, size_t tailBytes = 7) {
    WriteBytes(path, OldTable(tailBytes));
    Own(path, user, group, mode);
}

// Builds a row's set-up under `base`: game/ is the game's working directory, shared/ a folder
// for the targets of links; `user` and `group` are the saver's.
using MakeSetUp = void (*)(const fs::path& base, uid_t user, gid_t group);

struct SaveSetUp {
    const char* what;
    bool needsRoot;  // sets up files of users other than the tester
    bool byNobody;   // when run as root, the save is made by "nobody"
    MakeSetUp make;
    const char* table;  // where the table lives, from base
    bool inPlace;       // updated in place (same inode) rather than replaced by a new file
    const char* game;   // what game/ holds afterwards
};

struct Snapshot {
    struct stat status;
    std::string shared;
};

TEST_F(ScoreFileSave, HostileSetUpsKeepTheScoreTheLinksTheOwnerAndTheTail) {
    const SaveSetUp rows[] = {
        {"a plain folder; the file keeps its unusual mode", false, false,
         [](const fs::path& base, uid_t user, gid_t group) {
             Own(base / "game", user, group, 0755);
             WriteTable(base / "game/scorzant.dta", user, group, 0604);
         },
         "game/scorzant.dta", false, "scorzant.dta"},
        {"a folder the saver may not write to, holding a file he may", false, true,
         [](const fs::path& base, uid_t user, gid_t group) {
             WriteTable(base / "game/scorzant.dta", user, group, 0644);
             fs::permissions(base / "game", static_cast<fs::perms>(0555));
         },
         "game/scorzant.dta", true, "scorzant.dta"},
        {"a shared sticky folder; the file belongs to another player", true, true,
         [](const fs::path& base, uid_t, gid_t) {
             Own(base / "game", 0, 0, 01777);
             WriteTable(base / "game/scorzant.dta", otherUser, otherGroup, 0666);
         },
         "game/scorzant.dta", true, "scorzant.dta"},
        {"a folder anyone may write to; the file belongs to another player", true, true,
         [](const fs::path& base, uid_t, gid_t) {
             Own(base / "game", 0, 0, 0777);
             WriteTable(base / "game/scorzant.dta", otherUser, otherGroup, 0666);
         },
         "game/scorzant.dta", true, "scorzant.dta"},
        {"root saves a player's file: a new file, given back to the player", true, false,
         [](const fs::path& base, uid_t, gid_t) {
             WriteTable(base / "game/scorzant.dta", nobodyUser, nobodyGroup, 0640);
         },
         "game/scorzant.dta", false, "scorzant.dta"},
        {"a symbolic link to a table in another folder", false, false,
         [](const fs::path& base, uid_t user, gid_t group) {
             Own(base / "shared", user, group, 0755);
             WriteTable(base / "shared/table.dta", user, group, 0644);
             fs::create_symlink("../shared/table.dta", base / "game/scorzant.dta");
         },
         "shared/table.dta", false, "scorzant.dta@"},
        {"a link to a link", false, false,
         [](const fs::path& base, uid_t user, gid_t group) {
             Own(base / "shared", user, group, 0755);
             WriteTable(base / "shared/table.dta", user, group, 0644);
             fs::create_symlink("table.dta", base / "shared/current");
             fs::create_symlink("../shared/current", base / "game/scorzant.dta");
         },
         "shared/table.dta", false, "scorzant.dta@"},
        {"an absolute link into a folder the saver may not write to", false, true,
         [](const fs::path& base, uid_t user, gid_t group) {
             WriteTable(base / "shared/table.dta", user, group, 0644);
             fs::permissions(base / "shared", static_cast<fs::perms>(0555));
             fs::create_symlink(base / "shared/table.dta", base / "game/scorzant.dta");
         },
         "shared/table.dta", true, "scorzant.dta@"},
        {"a second name for the file (a hard link)", false, false,
         [](const fs::path& base, uid_t user, gid_t group) {
             Own(base / "game", user, group, 0755);
             WriteTable(base / "shared/table.dta", user, group, 0644);
             fs::create_hard_link(base / "shared/table.dta", base / "game/scorzant.dta");
         },
         "shared/table.dta", true, "scorzant.dta"},
        {"a copy left by a save killed before: removed; a link and a folder of such names left", false, false,
         [](const fs::path& base, uid_t user, gid_t group) {
             Own(base / "game", user, group, 0755);
             WriteTable(base / "game/scorzant.dta", user, group, 0644);
             WriteTable(base / "game" / SaveCopyName("scorzant.dta", 1), user, group, 0644);
             fs::create_symlink("../victim.txt", base / "game/scorzant.dta.zantel-L1nked");
             fs::create_directory(base / "game/scorzant.dta.zantel-Folder");
         },
         "game/scorzant.dta", false, "scorzant.dta scorzant.dta.zantel-Folder/ scorzant.dta.zantel-L1nked@"},
        {"more bytes after the table than a save copies: they stay where they are", false, false,
         [](const fs::path& base, uid_t user, gid_t group) {
             Own(base / "game", user, group, 0755);
             WriteTable(base / "game/scorzant.dta", user, group, 0644, 100000);
         },
         "game/scorzant.dta", true, "scorzant.dta"},
    };
    const uid_t tester = geteuid();
    const gid_t testerGroup = getegid();
    int number = 0;
    for (const SaveSetUp& row : rows) {
        // Files of other users need root; without it those rows are left out.
        if (row.needsRoot && !RunningAsRoot()) continue;
        const bool byNobody = row.byNobody && RunningAsRoot();
        const uid_t user = byNobody ? nobodyUser : tester;
        const gid_t group = byNobody ? nobodyGroup : testerGroup;
        const fs::path base = directory / ("row" + std::to_string(++number));
        fs::create_directories(base / "game");
        fs::create_directories(base / "shared");
        std::ofstream(base / "victim.txt") << "untouched\n";
        row.make(base, user, group);

        const fs::path table = base / row.table;
        const Bytes old = ReadBytes(table);
        struct stat before {};
        ASSERT_EQ(stat(table.c_str(), &before), 0) << row.what;
        const std::string shared = Listing(base / "shared");

        const std::string report = InChild([&] {
            fs::current_path(base / "game");
            if (byNobody && !BecomeUser(nobodyUser, nobodyGroup)) return std::string("cannot become nobody");
            PlayAndSave();
            return std::string();
        });
        EXPECT_EQ(report, "") << row.what;
        EXPECT_EQ(ReadBytes(table), AfterZed(old)) << row.what;
        struct stat after {};
        ASSERT_EQ(stat(table.c_str(), &after), 0) << row.what;
        EXPECT_EQ(after.st_ino == before.st_ino, row.inPlace) << row.what << ": in place?";
        EXPECT_EQ(after.st_uid, before.st_uid) << row.what;
        EXPECT_EQ(after.st_gid, before.st_gid) << row.what;
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << row.what;
        EXPECT_EQ(Listing(base / "game"), row.game) << row.what;
        EXPECT_EQ(Listing(base / "shared"), shared) << row.what;
        EXPECT_EQ(ReadBytes(base / "victim.txt"), Bytes({'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd', '\n'}))
            << row.what;
    }
}

// Links in a shared sticky folder (as /tmp, or a games folder of mode 1777) where player A
// plants links for player B, the saver. B follows only the links the kernel's protection
// would: his own and the folder owner's. Any other stops his game with an error naming the
// file, and nothing is written or made where the link leads.
TEST_F(ScoreFileSave, LinksAnotherPlayerCouldHavePlantedAreNotFollowed) {
    if (!RunningAsRoot()) GTEST_SKIP() << "files of other users need root";
    const uid_t playerA = otherUser, playerB = nobodyUser;
    struct LinkSetUp {
        const char* what;
        uid_t folderOwner;   // of game/, a sticky folder anybody may write to
        uid_t linkOwner;     // of game/scorzant.dta, a link to home/target
        bool targetThere;    // home/target holds a table (else the link leads nowhere)
        bool swappedInGame;  // game/scorzant.dta is A's own table at start-up, the link later
        bool followed;
    };
    const LinkSetUp rows[] = {
        {"A swaps his table for a link to B's own file during B's game", 0, playerA, true, true, false},
        {"A plants a link to nowhere before B starts", 0, playerA, false, false, false},
        {"A plants a link to B's own file before B starts", 0, playerA, true, false, false},
        {"B's own link in the shared folder", 0, playerB, true, false, true},
        {"the link of the folder's owner", playerA, playerA, true, false, true},
        {"B's own link to nowhere: the table is made there", 0, playerB, false, false, true},
    };
    int number = 0;
    for (const LinkSetUp& row : rows) {
        const fs::path base = directory / ("links" + std::to_string(++number));
        fs::create_directories(base / "game");
        fs::create_directories(base / "home");
        Own(base / "game", row.folderOwner, row.folderOwner, 01777);
        Own(base / "home", playerB, playerB, 0755);
        const Bytes profile = OldTable(200);  // B's file: a table and more, to see any write
        if (row.targetThere) WriteTable(base / "home/target", playerB, playerB, 0644, 200);
        if (row.swappedInGame)
            WriteTable(base / "game/scorzant.dta", playerA, playerA, 0666);
        else
            fs::create_symlink(base / "home/target", base / "game/scorzant.dta");
        ASSERT_EQ(lchown((base / "game/scorzant.dta").c_str(), row.linkOwner, row.linkOwner), 0);

        const std::string report = InChild([&] {
            fs::current_path(base / "game");
            if (row.swappedInGame) {
                LoadScoreFile();
                fs::remove("scorzant.dta");
                fs::create_symlink(base / "home/target", "scorzant.dta");
                if (lchown("scorzant.dta", row.linkOwner, row.linkOwner) != 0) return std::string("lchown");
                if (!BecomeUser(playerB, playerB)) return std::string("cannot become B");
            } else {
                if (!BecomeUser(playerB, playerB)) return std::string("cannot become B");
                LoadScoreFile();
            }
            score = 2000;
            for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
            AddHighScore();
            return std::string();
        });
        if (row.followed) {
            EXPECT_EQ(report, "") << row.what;
            EXPECT_EQ(ReadBytes(base / "home/target"), row.targetThere ? AfterZed(profile) : [] {
                Bytes made = DefaultFile();
                return AfterZed(made);
            }()) << row.what;
        } else {
            EXPECT_NE(report.find("run-time error: scorzant.dta : lien symbolique d'un autre utilisateur"),
                      std::string::npos)
                << row.what << ": " << report;
            if (row.targetThere) {
                EXPECT_EQ(ReadBytes(base / "home/target"), profile) << row.what;
            } else {
                EXPECT_FALSE(fs::exists(base / "home/target")) << row.what;
            }
        }
        EXPECT_EQ(Listing(base / "home"), row.targetThere || row.followed ? "target" : "") << row.what;
    }
}

// Saves that cannot be made: a clean run-time error naming the file, the old table whole and
// no temporary file left.
TEST_F(ScoreFileSave, SavesThatCannotBeMadeLeaveTheOldTableWhole) {
    struct Failing {
        const char* what;
        bool needsNonRoot;
        void (*sinceStartUp)();  // done after the table was loaded, before the save
        int error;               // the reason the message gives, 0 for a reason of the game's own
    };
    const Failing rows[] = {
        {"a file size limit below the table's size", false, [] { LimitFileSize(100); }, EFBIG},
        {"the file made read-only since start-up", true,
         [] { fs::permissions("scorzant.dta", fs::perms::owner_read); }, EACCES},
        {"the file replaced by a FIFO since start-up", false,
         [] {
             fs::remove("scorzant.dta");
             mkfifo("scorzant.dta", 0644);
         },
         0},
    };
    for (const Failing& row : rows) {
        if (row.needsNonRoot && RunningAsRoot()) continue;  // root writes to read-only files
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteBytes("scorzant.dta", OldTable());
        const std::string report = InChild([&row] {
            LoadScoreFile();
            row.sinceStartUp();
            score = 2000;
            for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
            AddHighScore();
            return std::string("saved");
        });
        EXPECT_NE(report.find("run-time error: scorzant.dta : "), std::string::npos)
            << row.what << ": " << report;
        if (row.error != 0) {
            EXPECT_NE(report.find(std::strerror(row.error)), std::string::npos) << row.what << ": " << report;
        }
        EXPECT_EQ(Listing("."), "scorzant.dta") << row.what;
        if (fs::is_regular_file("scorzant.dta")) {
            fs::permissions("scorzant.dta", fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(ReadBytes("scorzant.dta"), OldTable()) << row.what;
        }
    }
}

// Another game (or a hand) left the file shorter than a table since start-up: it cannot be
// read again as a table, so it is not written over; the game stops as it would at start-up.
TEST_F(ScoreFileSave, ATableCutShortSinceStartUpIsNotWrittenOver) {
    WriteBytes("scorzant.dta", OldTable());
    const std::string report = InChild([] {
        LoadScoreFile();
        fs::resize_file("scorzant.dta", 50);
        score = 2000;
        for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
        AddHighScore();
        return std::string("saved");
    });
    EXPECT_EQ(report, "run-time error: scorzant.dta : fichier trop court");
    const Bytes old = OldTable();
    EXPECT_EQ(ReadBytes("scorzant.dta"), Bytes(old.begin(), old.begin() + 50));
    EXPECT_EQ(Listing("."), "scorzant.dta");
}

TEST_F(ScoreFileSave, OnAFullDiskTheTableIsUpdatedInPlace) {
    const std::string report = InChild([] {
        if (!MountSmallDiskHere()) return std::string("no mount");
        LoadScoreFile();
        struct stat before {};
        stat("scorzant.dta", &before);
        FillDisk();
        score = 2000;
        for (const char key : std::string("Zed\r")) PushKey(static_cast<uint8_t>(key));
        AddHighScore();
        struct stat after {};
        stat("scorzant.dta", &after);
        if (ReadBytes("scorzant.dta") != AfterZed(DefaultFile()))
            return std::string("the new score is not there");
        if (after.st_ino != before.st_ino) return std::string("replaced");
        if (Listing(".") != "filler scorzant.dta") return "left: " + Listing(".");
        return std::string();
    });
    if (report == "no mount") GTEST_SKIP() << "a small disk cannot be mounted here";
    EXPECT_EQ(report, "");
}

TEST_F(ScoreFileSave, AFileMountedOnItsOwnIsUpdatedInPlace) {
    // As a container mounts a player's table: the file itself, where no rename can replace it.
    fs::create_directory("game");
    WriteBytes("table.dta", OldTable());
    WriteBytes("game/scorzant.dta", {});
    const std::string report = InChild([] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("table.dta", "game/scorzant.dta", nullptr, MS_BIND, nullptr) != 0)
            return std::string("no mount");
        fs::current_path("game");
        PlayAndSave();
        return std::string();
    });
    if (report == "no mount") GTEST_SKIP() << "a file cannot be mounted here";
    EXPECT_EQ(report, "");
    EXPECT_EQ(ReadBytes("table.dta"), AfterZed(OldTable()));
    EXPECT_EQ(Listing("game"), "scorzant.dta");
}

}  // namespace

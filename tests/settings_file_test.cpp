// The window settings file: its format, where it lives, what is kept, and reading and writing
// it safely whatever lies in its place.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "backends/sdl/sdl_settings.h"
#include "child_process.h"
#include "platform/files.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Checks window settings first as text in memory, then as real files in a fresh directory, then
// through a whole run of load, change and save. The text tests build expected values by hand and
// compare them field by field, since one bad line must not disturb the others. The file tests go
// through one path for reading and one for writing, and after each save look at what the directory
// holds as well as at the result. Work needing another user, a lock held elsewhere or a redirected
// error stream runs in a child process. The last tests share the global settings and
// XDG_CONFIG_HOME, which must point to the test's directory before anything is loaded.
WindowSettings Settings(bool fullScreen, bool squarePixels, int width = 0, int height = 0,
                        std::optional<Language> language = std::nullopt) {
    WindowSettings settings;
    settings.fullScreen = fullScreen;
    settings.squarePixels = squarePixels;
    // 0 by 0 stands for no size: a file whose size is refused parses to it, and FormatSettings
    // then writes no width line.
    settings.width = width;
    settings.height = height;
    // An empty optional means that no language was chosen, which differs from either language
    // being chosen.
    settings.language = language;
    return settings;
}
WindowSettings InLanguage(Language language) { return Settings(false, false, 0, 0, language); }

// Uses EXPECT rather than ASSERT, so one run reports each field that differs. A field added to
// WindowSettings has to be added here too, or these tests will not notice it.
void ExpectSame(const WindowSettings& got, const WindowSettings& expected) {
    EXPECT_EQ(got.fullScreen, expected.fullScreen);
    EXPECT_EQ(got.squarePixels, expected.squarePixels);
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
    EXPECT_EQ(got.language, expected.language);
}

// Each side of a size must lie between 1 and 16384: 16384 by 1 is taken, 16385 is refused.
// 18446744073709551617 is 2^64 + 1, which would pass as a width of 1 if the number wrapped. A bad
// second width drops the size read before it, whereas an unknown second language keeps the first.
TEST(SettingsFormatTest, ReadsWhatItCanAndSkipsTheRest) {
    const struct {
        // A std::string rather than a char pointer, because one case holds a zero byte: with the s
        // suffix on its literal the bytes after the zero are kept, and the line after the damaged
        // one is still parsed.
        std::string text;
        WindowSettings expected;
    } cases[] = {
        {"", Settings(false, false)},
        {"fullscreen=true\nsquare-pixels=true\nwidth=1280\nheight=960\n", Settings(true, true, 1280, 960)},
        {"fullscreen=1\nsquare-pixels=0", Settings(true, false)},
        // Written by hand or on another system: spaces, comments, CR LF, no final line end.
        {"# mine\r\n  fullscreen = true \r\n\r\nwidth=800\r\nheight = 600", Settings(true, false, 800, 600)},
        {"fullscreen=false\nfullscreen=true\n", Settings(true, false)},
        // Damage: a bad line is skipped and the others still count.
        {"fullscreen=yes please\nsquare-pixels=true\n", Settings(false, true)},
        {"fullscreen\nsquare-pixels\n=true\n", Settings(false, false)},
        {"FULLSCREEN=true\ncolour=blue\n", Settings(false, false)},
        {"fullscreen=true\0garbage\nsquare-pixels=true\n"s, Settings(false, true)},
        // A size is taken whole or not at all.
        {"width=1280\n", Settings(false, false)},
        {"width=1280\nheight=-960\n", Settings(false, false)},
        {"width=1280\nheight=0\n", Settings(false, false)},
        {"width=1280\nheight=99999\n", Settings(false, false)},
        {"width=1280\nheight=16385\n", Settings(false, false)},
        {"width=16384\nheight=1\n", Settings(false, false, 16384, 1)},
        {"width=1e3\nheight=960\n", Settings(false, false)},
        {"width=+800\nheight=600\n", Settings(false, false)},
        {"width=800\nheight=600\nwidth=oops\n", Settings(false, false)},
        {"width=18446744073709551617\nheight=600\n", Settings(false, false)},
        // The language, by the names --lang takes; any other leaves the one read before.
        {"lang=en\n", InLanguage(Language::English)},
        {" lang = fr \r\nfullscreen=true", Settings(true, false, 0, 0, Language::French)},
        {"lang=fr\nlang=en\n", InLanguage(Language::English)},
        {"lang=en\nlang=de\n", InLanguage(Language::English)},
        {"lang=EN\n", Settings(false, false)},
        {"lang=english\n", Settings(false, false)},
        {"lang=\n", Settings(false, false)},
        {"LANG=en\n", Settings(false, false)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        WindowSettings settings;
        // ParseSettings changes the object it is given, so each case starts from a new one: a
        // skipped line then shows as the default value, not as a leftover of the case before.
        ParseSettings(test.text, settings);
        ExpectSame(settings, test.expected);
    }
}

TEST(SettingsFormatTest, BinaryGarbageGivesTheDefaults) {
    std::string garbage;
    // 7919 is odd, so its multiples run through all 256 byte values in every 256 steps. The 4096
    // bytes therefore hold each value 16 times, line ends, equals signs and zero bytes included.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
    WindowSettings settings;
    ParseSettings(garbage, settings);
    ExpectSame(settings, WindowSettings{});
}

TEST(SettingsFormatTest, WhatIsWrittenReadsBackTheSame) {
    for (const WindowSettings& settings :
         {Settings(false, false), Settings(true, false, 1920, 1080), Settings(false, true, 320, 240),
          Settings(true, true, 16384, 16384), InLanguage(Language::English),
          Settings(true, false, 800, 600, Language::French)}) {
        const std::string text = FormatSettings(settings);
        // Both switches start as the opposite of what is expected, so the text has to set them.
        // With both false in the settings, for example, the parse begins with both true and passes
        // only if the two false values were written and read.
        WindowSettings back = Settings(!settings.fullScreen, !settings.squarePixels);
        back.language = settings.language;  // a file without the line leaves the language alone
        ParseSettings(text, back);
        ExpectSame(back, settings);
    }
    // An unknown size or language is left out altogether, not written as a zero or an empty value.
    EXPECT_EQ(FormatSettings(Settings(true, false)).find("width"), std::string::npos);
    EXPECT_EQ(FormatSettings(Settings(true, false)).find("lang"), std::string::npos);
}

// XDG_CONFIG_HOME counts only when it is an absolute path. Unset, empty or relative, it gives way
// to .config under the home directory, and when that is missing or empty too the result is an
// empty path: there is nowhere to keep settings.
TEST(SettingsFormatTest, PathFollowsXdgConfigHomeThenHome) {
    const struct {
        // Null stands for a variable that is not set, as getenv reports it.
        const char *configHome, *home;
        std::string expected;
    } cases[] = {
        {"/xdg", "/home/a", "/xdg/zantel/zantel.conf"},
        {nullptr, "/home/a", "/home/a/.config/zantel/zantel.conf"},
        {"", "/home/a", "/home/a/.config/zantel/zantel.conf"},
        {"relative/config", "/home/a", "/home/a/.config/zantel/zantel.conf"},
        {"/xdg", nullptr, "/xdg/zantel/zantel.conf"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    for (const auto& test : cases) EXPECT_EQ(SettingsPath(test.configHome, test.home), test.expected);
}

// A change is the difference between the two ends of the run, not the number of times a key was
// pressed, so toggling twice counts as nothing. An end size of 0 by 0 means the size is unknown,
// and 800 by 600 at the start is then not reported as changed.
TEST(SettingsFormatTest, OnlyWhatThePlayerChangedDuringTheRunIsWritten) {
    const struct {
        const char* what;
        // The start values already include the command-line options, so an option that the player
        // leaves alone is no change and does not reach the file.
        WindowSettings atStart, atEnd;
        ChangedSettings changed;
    } cases[] = {
        {"nothing changed", Settings(true, false, 800, 600), Settings(true, false, 800, 600), {}},
        {"the player resized and toggled both", Settings(false, false, 800, 600), Settings(true, true, 1024, 768),
         {true, true, true}},
        {"--fullscreen --square-pixels, left as they were", Settings(true, true), Settings(true, true, 1024, 768),
         {false, false, true}},
        {"--fullscreen, then the player went back to a window", Settings(true, true),
         Settings(false, true, 900, 700), {true, false, true}},
        {"the window never told its size", Settings(false, false, 800, 600), Settings(false, true),
         {false, true, false}},
        {"toggled twice, back as it was", Settings(false, false, 640, 480), Settings(false, false, 640, 480), {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const ChangedSettings changed = SettingsChanged(test.atStart, test.atEnd);
        EXPECT_EQ(changed.fullScreen, test.changed.fullScreen);
        EXPECT_EQ(changed.squarePixels, test.changed.squarePixels);
        EXPECT_EQ(changed.size, test.changed.size);
    }
}

// Reading and writing in a fresh directory of the test's own.
class SettingsFileTest : public InFreshDirectory {
protected:
    std::string Path(const std::string& name = "zantel.conf") const { return (directory / name).string(); }
    // Gives an empty string for a file that cannot be opened as well as for an empty one. Where
    // the difference matters, check the names in the directory too.
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Every name in the directory, to see that nothing is left behind.
    std::vector<std::string> Names(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives names in no set order, so they are sorted before being
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The string passed in is written only when the read succeeds. It keeps the same word through five
// refusals, and one check after them covers them all.
TEST_F(SettingsFileTest, ReadsOnlyARegularFileOfSettingsSize) {
    std::string text = "unchanged";
    EXPECT_EQ(ReadSettingsFile(Path(), text), SettingsRead::Missing);
    fs::create_directory(Path());
    EXPECT_EQ(ReadSettingsFile(Path(), text), SettingsRead::NotAFile) << "a directory";
    // Nothing ever opens the other end of this FIFO, so an ordinary blocking open would hang the
    // test here.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadSettingsFile(Path("fifo"), text), SettingsRead::NotAFile)
        << "a FIFO, read without waiting for a writer";
    // This device never reaches an end of file, so it has to be refused by its kind before
    // anything tries to read it whole.
    EXPECT_EQ(ReadSettingsFile("/dev/zero", text), SettingsRead::NotAFile) << "a device";
    // One byte past the bound is refused; the file below, exactly at the bound, is read whole. The
    // unnamed stream closes at the end of the statement, so the bytes are in the file before it is
    // read.
    std::ofstream(Path("large")) << std::string(largestSettingsFile + 1, '#');
    EXPECT_EQ(ReadSettingsFile(Path("large"), text), SettingsRead::TooLarge);
    EXPECT_EQ(text, "unchanged");

    std::ofstream(Path("full")) << std::string(largestSettingsFile, '#');
    EXPECT_EQ(ReadSettingsFile(Path("full"), text), SettingsRead::Read);
    EXPECT_EQ(text.size(), largestSettingsFile);
    // The link is followed, and the kind and size that count are those of the file it leads to.
    fs::create_symlink(Path("full"), Path("link"));
    EXPECT_EQ(ReadSettingsFile(Path("link"), text), SettingsRead::Read) << "a link to a settings file";
}

TEST_F(SettingsFileTest, WriteMakesTheDirectoriesAndLeavesOnlyTheFile) {
    const std::string path = (directory / "config" / "zantel" / "zantel.conf").string();
    // Neither config nor zantel exists yet, so the save has to make both levels before it can
    // write.
    ASSERT_TRUE(WriteSettingsFile(path, "fullscreen=true\n"));
    EXPECT_EQ(Contents(path), "fullscreen=true\n");
    // Mode 0700: a configuration folder made by a save is closed to other users.
    EXPECT_EQ(fs::status(directory / "config").permissions(), fs::perms::owner_all);
    // The player's own choice of mode is kept when the file is replaced.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    ASSERT_TRUE(WriteSettingsFile(path, "square-pixels=true\n"));
    EXPECT_EQ(Contents(path), "square-pixels=true\n");
    EXPECT_EQ(fs::status(path).permissions(), mode);
    // A new copy left over from either save would appear here as a second name.
    EXPECT_EQ(Names(directory / "config" / "zantel"), std::vector<std::string>{"zantel.conf"});
}

// The player's own links are read and written through alike, wherever they lead: a link
// beside the file, as a player switches between two settings, and one into a dotfiles folder.
TEST_F(SettingsFileTest, ThePlayersLinksAreReadAndWrittenThroughAlike) {
    fs::create_directory(directory / "dotfiles");
    const struct {
        const char* what;
        fs::path target;
    } links[] = {{"a link to a file beside it", directory / "mine.conf"},
                 {"a link into a dotfiles folder", directory / "dotfiles" / "zantel.conf"}};
    for (const auto& link : links) {
        std::ofstream(link.target) << "fullscreen=true\n";
        // Removes the link of the round before, not the file it led to. In the first round there
        // is nothing to remove, which is no error.
        fs::remove(Path());
        fs::create_symlink(link.target, Path());
        std::string text;
        EXPECT_EQ(ReadSettingsFile(Path(), text), SettingsRead::Read) << link.what;
        EXPECT_EQ(text, "fullscreen=true\n") << link.what;
        EXPECT_TRUE(WriteSettingsFile(Path(), "fullscreen=false\n")) << link.what;
        // Renaming a new file onto the link's own path would give the right contents but turn the
        // link into a plain file, so the link is checked separately from the text.
        EXPECT_TRUE(fs::is_symlink(Path())) << link.what;
        EXPECT_EQ(Contents(link.target.string()), "fullscreen=false\n") << link.what;
        // Looks in the folder of the link's target, which is the link's own folder only in the
        // first row.
        for (const std::string& name : Names(link.target.parent_path()))
            EXPECT_EQ(name.find(".zantel-"), std::string::npos) << link.what << ": " << name << " left beside it";
    }
}

// A directory, a FIFO and a link to nowhere each make the save return false and stay what they
// were. The FIFO has no reader, so the save must also refuse it without waiting for one.
TEST_F(SettingsFileTest, WriteLeavesWhatIsNotAFileAlone) {
    fs::create_directory(Path());
    EXPECT_FALSE(WriteSettingsFile(Path(), "x"));
    EXPECT_TRUE(fs::is_directory(Path()));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(WriteSettingsFile(Path("fifo"), "x"));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    // The folder this link points into does not exist, and the save must not make it: the list of
    // names below has no such folder.
    fs::create_symlink(directory / "nowhere" / "zantel.conf", Path("dangling"));
    EXPECT_FALSE(WriteSettingsFile(Path("dangling"), "x"));
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"dangling", "fifo", "zantel.conf"}));
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    std::ofstream(Path()) << "fullscreen=true\n";
    // A file size limit makes the write fail (instead of killing the program).
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit none = saved;
    // Only the soft limit goes down, so the process may raise it again without special rights.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool wrote = WriteSettingsFile(Path(), "square-pixels=true\n");
    // The limit holds for the whole process, so it is lifted before the result is checked;
    // otherwise a failure report sent to a file could not be written either.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(Contents(Path()), "fullscreen=true\n");
    EXPECT_EQ(Names(directory), std::vector<std::string>{"zantel.conf"});

    // A folder that takes no new file (root writes anywhere, so only for other users).
    if (geteuid() != 0) {
        // No name can be added to or replaced in this folder, yet the file itself can still be
        // written. A save that fell back to writing in place would succeed here and fail the test.
        fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(WriteSettingsFile(Path(), "square-pixels=true\n"));
        // Write permission comes back before anything else needs to change or empty the directory.
        fs::permissions(directory, fs::perms::owner_all);
        EXPECT_EQ(Contents(Path()), "fullscreen=true\n");
    }
}

// The settings file is only ever the player's own. Each row sets up config/zantel.conf and
// what it may lead to, as the tester (root) would find them or as another user planted them;
// the save is made as root or as "nobody", and must write exactly where the row says.
TEST_F(SettingsFileTest, OnlyThePlayersOwnFileIsEverWritten) {
    if (!RunningAsRoot()) GTEST_SKIP() << "files of other users need root";
    struct SettingsSetUp {
        const char* what;
        bool byRoot;          // else by nobody
        // The word after the space is the owner of the link or of the plain file. A star after it,
        // as in "nobody*", says that the target is that user's but the link itself belongs to the
        // other user.
        const char* planted;  // "link:TARGET OWNER" or "file OWNER" in zantel.conf's place
        // Relative to the row's own folder. It also decides the expected report: empty means the
        // save must say that it wrote nothing.
        const char* written;  // the file that must hold the new text, "" for none
    };
    // Owners: root, nobody (the player when the save is by nobody), other (another user).
    const SettingsSetUp rows[] = {
        {"root's own link to a root-owned file out of the folder, saved by root (root's dotfiles)", true,
         "link:etc/shadow root", "etc/shadow"},
        {"a link to another user's file out of the folder, saved by root", true, "link:other/settings other",
         ""},
        {"a link to another user's file in the folder, saved by root", true,
         "link:config/zantel/theirs other", ""},
        {"another user's file in root's settings folder, saved by root", true, "file other", ""},
        {"a link to another user's file, saved by the player", false, "link:other/settings other", ""},
        {"a link to root's file, saved by the player", false, "link:etc/shadow root", ""},
        {"another user's link to the player's own file beside it", false, "link:config/zantel/mine nobody*",
         ""},
        {"the player's link to his own file beside it", false, "link:config/zantel/mine nobody",
         "config/zantel/mine"},
        {"the player's link to his own file in his dotfiles", false, "link:dotfiles/zantel nobody",
         "dotfiles/zantel"},
        {"the player's own file", false, "file nobody", "config/zantel/zantel.conf"},
        {"root's own file", true, "file root", "config/zantel/zantel.conf"},
    };
    // Any name but root and other gives nobody, so the star has to be dealt with before this is
    // called.
    const auto owner = [](const std::string& name) -> uid_t {
        return name == "root" ? 0 : name == "other" ? otherUser : nobodyUser;
    };
    int number = 0;
    for (const SettingsSetUp& row : rows) {
        // Each row works in a tree of its own, row1, row2 and so on, so nothing planted or written
        // by one row can change the result of the next.
        const fs::path base = directory / ("row" + std::to_string(++number));
        for (const char* folder : {"config/zantel", "etc", "other", "dotfiles"})
            fs::create_directories(base / folder);
        const uid_t player = row.byRoot ? 0 : nobodyUser;
        // The settings folders belong to whoever saves, so a refusal in a row comes from the owner
        // of the file or link and not from the folder.
        for (const char* folder : {"config", "config/zantel"})
            ASSERT_EQ(chown((base / folder).c_str(), player, player), 0);
        // Every file that could be reached, each with its owner and its own text.
        const struct {
            const char* name;
            uid_t owner;
        } files[] = {{"etc/shadow", 0},
                     {"other/settings", otherUser},
                     {"config/zantel/theirs", otherUser},
                     {"config/zantel/mine", nobodyUser},
                     {"dotfiles/zantel", nobodyUser}};
        for (const auto& file : files) {
            std::ofstream(base / file.name) << "old " << file.name << "\n";
            ASSERT_EQ(chown((base / file.name).c_str(), file.owner, file.owner), 0);
            // Mode 0640 gives nothing to users outside the owner and group, as with real private
            // files.
            fs::permissions(base / file.name, static_cast<fs::perms>(0640));
        }
        const std::string planted = row.planted;
        const fs::path conf = base / "config/zantel/zantel.conf";
        // In "link:other/settings other" the space is at index 19, so the owner is "other" and the
        // target is the 14 characters from index 5, "other/settings". Neither part may contain a
        // space.
        const std::string ownerName = planted.substr(planted.find(' ') + 1);
        if (planted.starts_with("link:")) {
            fs::create_symlink(base / planted.substr(5, planted.find(' ') - 5), conf);
            const uid_t linkOwner = ownerName.ends_with('*') ? otherUser : owner(ownerName);
            // lchown changes the owner of the link itself; chown would follow it and give away the
            // target, undoing the ownership set above.
            ASSERT_EQ(lchown(conf.c_str(), linkOwner, linkOwner), 0);
        } else {
            std::ofstream(conf) << "old zantel.conf\n";
            ASSERT_EQ(chown(conf.c_str(), owner(ownerName), owner(ownerName)), 0);
        }
        // The texts of all plain files before the save. Links are left out because the file check
        // follows them: the target would be listed again under the link's path, and its new text
        // there would look like a write to the wrong file.
        std::vector<std::pair<fs::path, std::string>> before;
        for (const auto& entry : fs::recursive_directory_iterator(base))
            if (entry.is_regular_file() && !entry.is_symlink())
                before.emplace_back(entry.path(), Contents(entry.path()));

        // The save runs in a child process so that the change to nobody ends with it, and the test
        // is still root for the next row's chown calls.
        const std::string report = InChild([&] {
            // This report is neither "written" nor "skipped", so a failed change of user fails the
            // row instead of passing as a refusal.
            if (!row.byRoot && !BecomeUser(nobodyUser, nobodyGroup))
                return std::string("cannot become nobody");
            return std::string(WriteSettingsFile(conf.string(), "fullscreen=true\n") ? "written" : "skipped");
        });
        EXPECT_EQ(report, row.written[0] == '\0' ? "skipped" : "written") << row.what;
        // Checks each file, not only the target: the one named by the row must hold the new text
        // and all others their old one. In a row that names none, nothing may have changed.
        for (const auto& [path, text] : before) {
            const bool target = row.written[0] != '\0' && path == base / row.written;
            EXPECT_EQ(Contents(path), target ? "fullscreen=true\n" : text) << row.what << ": " << path;
        }
        // A successful save must keep the link as a link, and a refused one must not have replaced
        // it.
        EXPECT_EQ(fs::is_symlink(conf), planted.starts_with("link:")) << row.what;
    }
}

TEST_F(SettingsFileTest, CopiesLeftByKilledSavesGoButNotOneBeingWritten) {
    std::ofstream(Path()) << "fullscreen=true\n";
    // Named as saves name their copies.
    const uint8_t killedLetters[4] = {1, 2, 3, 4}, writingLetters[4] = {5, 6, 7, 8};
    const std::string killed = NewCopyName("zantel.conf", killedLetters),
                      writing = NewCopyName("zantel.conf", writingLetters);
    std::ofstream(Path(killed)) << "fullscreen=false\n";
    std::ofstream(Path(writing)) << "fullscreen=false\n";
    // The player's own copy stays.
    std::ofstream(Path("zantel.conf.backup")) << "fullscreen=false\n";
    // Another game's save in progress: its new copy locked while it writes.
    int ready[2];
    // The pipe tells the test when the lock is held. Without it the clean-up could run before the
    // child's flock call and remove the copy as a stray.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        const int copy = open(Path(writing).c_str(), O_RDONLY);
        // The lock lasts as long as the child keeps the file open, and the kernel drops it when
        // the child is killed. It is what sets this copy apart from the unlocked one, which has
        // the same kind of name.
        flock(copy, LOCK_EX);
        (void)!write(ready[1], "x", 1);
        // Keeps the child, and with it the lock, until the test kills it.
        pause();
        // Leaves at once, so the child does not run the test program's own clean-up on the
        // directory the parent is still using.
        _exit(0);
    }
    char byte;
    // Blocks until the child has written its byte, which it does after taking the lock.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    RemoveSettingsStrays(Path());
    std::vector<std::string> left = {"zantel.conf", "zantel.conf.backup", writing};
    // Sorted like the names from the directory, since the place of the generated name depends on
    // its letters.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(directory), left);
    kill(writer, SIGKILL);
    // Waiting for the child makes sure that it is gone and its lock released before the next save
    // looks for strays.
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // That game killed: its copy is a stray the next save removes.
    ASSERT_TRUE(WriteSettingsFile(Path(), "square-pixels=true\n"));
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"zantel.conf", "zantel.conf.backup"}));
}

// Each line with a changed key is rewritten where it stands, repeated and damaged ones too, and
// keeps its own line end. A last line without an end gains one, and a changed key with no line is
// added at the bottom. An empty file first gets the heading comment.
TEST(SettingsFormatTest, AnUpdateChangesOnlyTheLinesOfWhatChanged) {
    // The flags stand for full screen, square pixels and size, in that order.
    const ChangedSettings all{true, true, true}, squarePixels{false, true, false};
    const struct {
        std::string text;
        WindowSettings settings;
        // Decides which of the values are used: in the first case full screen is true in the
        // settings, but only square-pixels is flagged and written.
        ChangedSettings changed;
        std::string expected;
    } cases[] = {
        {"", Settings(true, false), squarePixels,
         "# Zantel : la fenêtre telle que le joueur l'a laissée / the window as it was left\nsquare-pixels=false\n"},
        {"# mine\ncolour=blue\nfullscreen=false\n", Settings(true, false), {true, true, false},
         "# mine\ncolour=blue\nfullscreen=true\nsquare-pixels=false\n"},
        {"  fullscreen = false \r\n# a note\r\nfullscreen=yes please\r\nwidth=1\nheight=oops",
         Settings(true, true, 800, 600), all,
         "fullscreen=true\r\n# a note\r\nfullscreen=true\r\nwidth=800\nheight=600\nsquare-pixels=true\n"},
        // What the player did not change stays as the file has it, whatever it says.
        {"width=1\nfuture=1\nfullscreen=true\nlang=en", Settings(false, true), squarePixels,
         "width=1\nfuture=1\nfullscreen=true\nlang=en\nsquare-pixels=true\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(UpdateSettings(test.text, test.settings, test.changed), test.expected);
    }
}

// The game as it runs: settings read at start, the player's change, and the write at the end
// into the file as it is then, in a config folder of the test's own.
class SettingsDuringAGame : public SettingsFileTest {
protected:
    void SetUp() override {
        // The base class goes first, because the directory used below comes from it.
        SettingsFileTest::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string at once, since setenv may invalidate the pointer that getenv gave.
        // The empty optional keeps "not set" apart from "set to nothing", so each can be put back
        // as it was.
        oldConfigHome = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        // From here on, loading and saving work in the test's directory and never touch the
        // settings of the person running the tests.
        setenv("XDG_CONFIG_HOME", directory.c_str(), 1);
        // The tests write the first file with a plain stream, which makes no folders.
        fs::create_directory(directory / "zantel");
    }
    void TearDown() override {
        if (oldConfigHome)
            setenv("XDG_CONFIG_HOME", oldConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        SettingsFileTest::TearDown();
    }
    // The same path that SettingsPath derives from the XDG_CONFIG_HOME set above.
    std::string File() const { return Path("zantel/zantel.conf"); }
    std::optional<std::string> oldConfigHome;
};

struct ChangeByOthers {
    const char* what;
    std::string atStart;                       // the file as the game reads it
    // Given the text the game read, returns the text found at the end; an empty result means that
    // the file was removed. A plain function pointer is enough, as the lambdas in the rows capture
    // nothing.
    std::string (*during)(const std::string&);  // the file as someone else leaves it meanwhile
};

// The player changes one setting (F11, square pixels); everything else in the file as it is at
// the end stays.
TEST_F(SettingsDuringAGame, WhatOthersChangedDuringTheGameIsKept) {
    const ChangeByOthers rows[] = {
        {"a lang=en line and a comment added", "fullscreen=false\n",
         [](const std::string& text) { return "# mine\n" + text + "lang=en\n"; }},
        {"a hundred lines more", "square-pixels=false\n",
         [](const std::string& text) {
             std::string grown = text;
             for (int i = 0; i < 100; ++i) grown += "note" + std::to_string(i) + "=kept\n";
             return grown;
         }},
        {"replaced by a file of other sizes", "width=800\nheight=600\n",
         [](const std::string&) { return std::string("width=1024\nheight=768\nfullscreen=true\n"); }},
        {"removed", "fullscreen=true\n", [](const std::string&) { return std::string(); }},
    };
    for (const ChangeByOthers& row : rows) {
        SCOPED_TRACE(row.what);
        std::ofstream(File(), std::ios::trunc) << row.atStart;
        LoadWindowSettings(false, false);
        const std::string meanwhile = row.during(row.atStart);
        // The old file is removed and a new one made, so the save cannot rely on the file it read
        // at the start still being there. For an empty text none is made.
        fs::remove(File());
        if (!meanwhile.empty()) std::ofstream(File()) << meanwhile;
        // Flipped rather than set, so that it is a change whatever value the row's file gave.
        windowSettings.squarePixels = !windowSettings.squarePixels;  // F11
        const std::string line = std::string("square-pixels=") + (windowSettings.squarePixels ? "true" : "false");
        SaveWindowSettings();
        // The expected text is what the others left, with only the square-pixels line replaced in
        // place or added at the end. In the third row the size stays 1024 by 768, although the
        // game started with 800 by 600. For the removed file, UpdateSettings with no flags
        // supplies the heading alone.
        std::string expected = meanwhile;
        const size_t at = expected.find("square-pixels=");
        if (at != std::string::npos)
            expected.replace(at, expected.find('\n', at) - at, line);
        else
            expected = (meanwhile.empty() ? UpdateSettings("", windowSettings, {}) : meanwhile) + line + "\n";
        EXPECT_EQ(Contents(File()), expected);
    }
}

// A player's file of notes a few kilobytes long is read and its keys applied, and the change
// written into it; one past the bound is neither, and the player is told why in one line.
TEST_F(SettingsDuringAGame, ALargeFileIsReadOrRefusedInOneLine) {
    // One comment line of 5000 characters, which must come back unchanged.
    const std::string notes(5000, '#');
    std::ofstream(File()) << notes << "\nlang=en\nfullscreen=true\n";
    LoadWindowSettings(false, false);
    EXPECT_EQ(windowSettings.language, Language::English);
    EXPECT_TRUE(windowSettings.fullScreen);
    windowSettings.squarePixels = true;
    SaveWindowSettings();
    EXPECT_EQ(Contents(File()), notes + "\nlang=en\nfullscreen=true\nsquare-pixels=true\n");

    // The text after the filler is nine bytes long, so the file is nine bytes past the bound. Its
    // language line shows whether any of it was applied.
    const std::string huge = std::string(largestSettingsFile, '#') + "\nlang=en\n";
    std::ofstream(File(), std::ios::trunc) << huge;
    for (const Language language : {Language::French, Language::English}) {
        // Set before the child is started, so the child inherits it and writes its message in that
        // language.
        gameLanguage = language;
        const std::string report = InChild([this] {
            const int errors = open(Path("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Error output is redirected in the child only; the test's own stays as it was. The
            // file is emptied on opening, so the second round does not see the first one's
            // message.
            dup2(errors, 2);
            LoadWindowSettings(false, false);
            // Gives the save something to write, so an untouched file means that it refused and
            // not that nothing had changed.
            windowSettings.squarePixels = true;
            SaveWindowSettings();
            // The settings inherited from the test still hold English from the smaller file, so an
            // empty report also shows that the load cleared the earlier language.
            return std::string(windowSettings.language ? "read" : "");
        });
        EXPECT_EQ(report, "");
        EXPECT_EQ(Contents(File()), huge) << "written over";
        // The whole output is compared, so the load and the save together may print this one line
        // and no second message.
        EXPECT_EQ(Contents(Path("errors")),
                  "zantel: " + File() +
                      (language == Language::French
                           ? " : fichier des réglages de plus de 65536 octets, ni lu ni réécrit\n"
                           : ": settings file larger than 65536 bytes, neither read nor written\n"));
    }
}

}  // namespace

// The window settings file: its format, where it lives, what is kept, and reading and writing
// it safely whatever lies in its place.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/sdl/sdl_settings.h"
#include "child_process.h"
#include "platform/files.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

WindowSettings Settings(bool fullScreen, bool squarePixels, int width = 0, int height = 0,
                        std::optional<Language> language = std::nullopt) {
    WindowSettings settings;
    settings.fullScreen = fullScreen;
    settings.squarePixels = squarePixels;
    settings.width = width;
    settings.height = height;
    settings.language = language;
    return settings;
}
WindowSettings InLanguage(Language language) { return Settings(false, false, 0, 0, language); }

void ExpectSame(const WindowSettings& got, const WindowSettings& expected) {
    EXPECT_EQ(got.fullScreen, expected.fullScreen);
    EXPECT_EQ(got.squarePixels, expected.squarePixels);
    EXPECT_EQ(got.width, expected.width);
    EXPECT_EQ(got.height, expected.height);
    EXPECT_EQ(got.language, expected.language);
}

TEST(SettingsFormatTest, ReadsWhatItCanAndSkipsTheRest) {
    const struct {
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
        ParseSettings(test.text, settings);
        ExpectSame(settings, test.expected);
    }
}

TEST(SettingsFormatTest, BinaryGarbageGivesTheDefaults) {
    std::string garbage;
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
        WindowSettings back = Settings(!settings.fullScreen, !settings.squarePixels);
        back.language = settings.language;  // a file without the line leaves the language alone
        ParseSettings(text, back);
        ExpectSame(back, settings);
    }
    EXPECT_EQ(FormatSettings(Settings(true, false)).find("width"), std::string::npos);
    EXPECT_EQ(FormatSettings(Settings(true, false)).find("lang"), std::string::npos);
}

TEST(SettingsFormatTest, PathFollowsXdgConfigHomeThenHome) {
    const struct {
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

TEST(SettingsFormatTest, OptionsHoldForOneRunAndThePlayersChangesAreKept) {
    const struct {
        const char* what;
        WindowSettings fromFile, atStart, atEnd, kept;
    } cases[] = {
        {"nothing changed", Settings(true, false, 800, 600), Settings(true, false, 800, 600),
         Settings(true, false, 800, 600), Settings(true, false, 800, 600)},
        {"the player resized and toggled both", Settings(false, false, 800, 600),
         Settings(false, false, 800, 600), Settings(true, true, 1024, 768), Settings(true, true, 1024, 768)},
        {"--fullscreen --square-pixels, left as they were", Settings(false, false), Settings(true, true),
         Settings(true, true, 1024, 768), Settings(false, false, 1024, 768)},
        {"--fullscreen, then the player went back to a window", Settings(false, true), Settings(true, true),
         Settings(false, true, 900, 700), Settings(false, true, 900, 700)},
        {"the window never told its size", Settings(false, false, 800, 600), Settings(false, false, 800, 600),
         Settings(false, true), Settings(false, true, 800, 600)},
        // The game never changes the language: the file's line is written back as it was.
        {"the file's language", InLanguage(Language::English), InLanguage(Language::English),
         Settings(true, false, 640, 480), Settings(true, false, 640, 480, Language::English)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ExpectSame(SettingsToKeep(test.fromFile, test.atStart, test.atEnd), test.kept);
    }
}

// Reading and writing in a fresh directory of the test's own.
class SettingsFileTest : public InFreshDirectory {
protected:
    std::string Path(const std::string& name = "zantel.conf") const { return (directory / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Every name in the directory, to see that nothing is left behind.
    std::vector<std::string> Names(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SettingsFileTest, ReadsOnlyARegularFileOfSettingsSize) {
    std::string text = "unchanged";
    EXPECT_FALSE(ReadSettingsFile(Path(), text)) << "missing";
    fs::create_directory(Path());
    EXPECT_FALSE(ReadSettingsFile(Path(), text)) << "a directory";
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadSettingsFile(Path("fifo"), text)) << "a FIFO, read without waiting for a writer";
    EXPECT_FALSE(ReadSettingsFile("/dev/zero", text)) << "a device";
    std::ofstream(Path("large")) << std::string(4097, '#');
    EXPECT_FALSE(ReadSettingsFile(Path("large"), text)) << "larger than a settings file";
    EXPECT_EQ(text, "unchanged");

    std::ofstream(Path("full")) << std::string(4096, '#');
    EXPECT_TRUE(ReadSettingsFile(Path("full"), text));
    EXPECT_EQ(text.size(), 4096u);
    fs::create_symlink(Path("full"), Path("link"));
    EXPECT_TRUE(ReadSettingsFile(Path("link"), text)) << "a link to a settings file";
}

TEST_F(SettingsFileTest, WriteMakesTheDirectoriesAndLeavesOnlyTheFile) {
    const std::string path = (directory / "config" / "zantel" / "zantel.conf").string();
    ASSERT_TRUE(WriteSettingsFile(path, "fullscreen=true\n"));
    EXPECT_EQ(Contents(path), "fullscreen=true\n");
    EXPECT_EQ(fs::status(directory / "config").permissions(), fs::perms::owner_all);
    // The player's own choice of mode is kept when the file is replaced.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    ASSERT_TRUE(WriteSettingsFile(path, "square-pixels=true\n"));
    EXPECT_EQ(Contents(path), "square-pixels=true\n");
    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_EQ(Names(directory / "config" / "zantel"), std::vector<std::string>{"zantel.conf"});
}

TEST_F(SettingsFileTest, WriteFollowsOnlyTheLinksOfThePlayerToHisOwnFolder) {
    // A link to a file beside it, as a player switches between two settings: followed.
    std::ofstream(Path("mine.conf")) << "old";
    fs::create_symlink("mine.conf", Path());
    ASSERT_TRUE(WriteSettingsFile(Path(), "new"));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(Contents(Path("mine.conf")), "new");
    // A link out of the folder, even the player's own to his dotfiles: left as it is, and
    // nothing written there.
    fs::remove(Path());
    fs::create_directory(directory / "dotfiles");
    std::ofstream(directory / "dotfiles" / "zantel.conf") << "old";
    fs::create_symlink(directory / "dotfiles" / "zantel.conf", Path());
    EXPECT_FALSE(WriteSettingsFile(Path(), "new"));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(Contents((directory / "dotfiles" / "zantel.conf").string()), "old");
    EXPECT_EQ(Names(directory / "dotfiles"), std::vector<std::string>{"zantel.conf"});
}

TEST_F(SettingsFileTest, WriteLeavesWhatIsNotAFileAlone) {
    fs::create_directory(Path());
    EXPECT_FALSE(WriteSettingsFile(Path(), "x"));
    EXPECT_TRUE(fs::is_directory(Path()));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(WriteSettingsFile(Path("fifo"), "x"));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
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
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool wrote = WriteSettingsFile(Path(), "square-pixels=true\n");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(Contents(Path()), "fullscreen=true\n");
    EXPECT_EQ(Names(directory), std::vector<std::string>{"zantel.conf"});

    // A folder that takes no new file (root writes anywhere, so only for other users).
    if (geteuid() != 0) {
        fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(WriteSettingsFile(Path(), "square-pixels=true\n"));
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
        const char* planted;  // "link:TARGET OWNER" or "file OWNER" in zantel.conf's place
        const char* written;  // the file that must hold the new text, "" for none
    };
    // Owners: root, nobody (the player when the save is by nobody), other (another user).
    const SettingsSetUp rows[] = {
        {"a link to a root-owned file out of the folder (/etc/shadow), saved by root", true,
         "link:etc/shadow root", ""},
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
        {"the player's own file", false, "file nobody", "config/zantel/zantel.conf"},
        {"root's own file", true, "file root", "config/zantel/zantel.conf"},
    };
    const auto owner = [](const std::string& name) -> uid_t {
        return name == "root" ? 0 : name == "other" ? otherUser : nobodyUser;
    };
    int number = 0;
    for (const SettingsSetUp& row : rows) {
        const fs::path base = directory / ("row" + std::to_string(++number));
        for (const char* folder : {"config/zantel", "etc", "other"}) fs::create_directories(base / folder);
        const uid_t player = row.byRoot ? 0 : nobodyUser;
        for (const char* folder : {"config", "config/zantel"})
            ASSERT_EQ(chown((base / folder).c_str(), player, player), 0);
        // Every file that could be reached, each with its owner and its own text.
        const struct {
            const char* name;
            uid_t owner;
        } files[] = {{"etc/shadow", 0},
                     {"other/settings", otherUser},
                     {"config/zantel/theirs", otherUser},
                     {"config/zantel/mine", nobodyUser}};
        for (const auto& file : files) {
            std::ofstream(base / file.name) << "old " << file.name << "\n";
            ASSERT_EQ(chown((base / file.name).c_str(), file.owner, file.owner), 0);
            fs::permissions(base / file.name, static_cast<fs::perms>(0640));
        }
        const std::string planted = row.planted;
        const fs::path conf = base / "config/zantel/zantel.conf";
        const std::string ownerName = planted.substr(planted.find(' ') + 1);
        if (planted.starts_with("link:")) {
            fs::create_symlink(base / planted.substr(5, planted.find(' ') - 5), conf);
            const uid_t linkOwner = ownerName.ends_with('*') ? otherUser : owner(ownerName);
            ASSERT_EQ(lchown(conf.c_str(), linkOwner, linkOwner), 0);
        } else {
            std::ofstream(conf) << "old zantel.conf\n";
            ASSERT_EQ(chown(conf.c_str(), owner(ownerName), owner(ownerName)), 0);
        }
        std::vector<std::pair<fs::path, std::string>> before;
        for (const auto& entry : fs::recursive_directory_iterator(base))
            if (entry.is_regular_file() && !entry.is_symlink())
                before.emplace_back(entry.path(), Contents(entry.path()));

        const std::string report = InChild([&] {
            if (!row.byRoot && !BecomeUser(nobodyUser, nobodyGroup))
                return std::string("cannot become nobody");
            return std::string(WriteSettingsFile(conf.string(), "fullscreen=true\n") ? "written" : "skipped");
        });
        EXPECT_EQ(report, row.written[0] == '\0' ? "skipped" : "written") << row.what;
        for (const auto& [path, text] : before) {
            const bool target = row.written[0] != '\0' && path == base / row.written;
            EXPECT_EQ(Contents(path), target ? "fullscreen=true\n" : text) << row.what << ": " << path;
        }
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
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        const int copy = open(Path(writing).c_str(), O_RDONLY);
        flock(copy, LOCK_EX);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    RemoveSettingsStrays(Path());
    std::vector<std::string> left = {"zantel.conf", "zantel.conf.backup", writing};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(directory), left);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // That game killed: its copy is a stray the next save removes.
    ASSERT_TRUE(WriteSettingsFile(Path(), "square-pixels=true\n"));
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"zantel.conf", "zantel.conf.backup"}));
}

TEST(SettingsFormatTest, AnUpdateKeepsEveryLineItDoesNotOwn) {
    const struct {
        std::string text;
        WindowSettings settings;
        std::string expected;
    } cases[] = {
        {"", Settings(true, false), FormatSettings(Settings(true, false))},
        {"# mine\ncolour=blue\nfullscreen=false\n", Settings(true, false),
         "# mine\ncolour=blue\nfullscreen=true\nsquare-pixels=false\n"},
        {"  fullscreen = false \r\n# a note\r\nfullscreen=yes please\r\nwidth=1\nheight=oops",
         Settings(true, true, 800, 600),
         "fullscreen=true\r\n# a note\r\nfullscreen=true\r\nwidth=800\nheight=600\nsquare-pixels=true\n"},
        // No size known: the lines about it stay as they were.
        {"width=1\nfuture=1", Settings(false, false),
         "width=1\nfuture=1\nfullscreen=false\nsquare-pixels=false\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        const std::string updated = UpdateSettings(test.text, test.settings);
        EXPECT_EQ(updated, test.expected);
        WindowSettings back;
        ParseSettings(updated, back);
        ExpectSame(back, test.settings);
    }
}

}  // namespace

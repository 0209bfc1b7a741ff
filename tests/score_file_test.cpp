// The best-scores table, its file and the name entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backends/headless/headless.h"
#include "child_process.h"
#include "field/field.h"
#include "platform/platform.h"
#include "reviewed_screens.h"
#include "score_bytes.h"
#include "screens/screens.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class ScoreFile : public InFreshScoreDirectory {
protected:
    static void Write(const Bytes& bytes) { WriteBytes("scorzant.dta", bytes); }
    static Bytes Read() { return ReadBytes("scorzant.dta"); }
    static void Type(const std::string& keys) {
        for (const char key : keys) PushKey(static_cast<uint8_t>(key));
    }
    static std::string NameOf(int index) {
        return std::string(scoreTable[index].name, scoreTable[index].nameLength);
    }
};

TEST_F(ScoreFile, FirstRunCreatesTheDefaultFileByteForByte) {
    LoadScoreFile();
    EXPECT_EQ(Read(), DefaultFile());
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(NameOf(i), "toto");
        EXPECT_EQ(scoreTable[i].score, 1600 - 100 * i);
    }
    // A second start reads back what the first one wrote.
    for (ScoreEntry& entry : scoreTable) entry = ScoreEntry{};
    LoadScoreFile();
    EXPECT_EQ(scoreTable[10].score, 600);
    EXPECT_EQ(Read(), DefaultFile());
}

TEST_F(ScoreFile, LoadTakesNegativeScoresAndCutsOverlongNames) {
    Bytes bytes = DefaultFile();
    const Bytes nine = Slot("ABCDEFGHI", -250);  // length byte 9
    const Bytes huge = Slot("", 7);
    std::copy(nine.begin(), nine.end(), bytes.begin() + 13 * 8);
    std::copy(huge.begin(), huge.end(), bytes.begin() + 13 * 9);
    bytes[13 * 9] = 255;
    Write(bytes);
    LoadScoreFile();
    EXPECT_EQ(NameOf(9), "ABCDEFGH");
    EXPECT_EQ(scoreTable[9].score, -250);
    EXPECT_EQ(scoreTable[10].nameLength, 8);
    EXPECT_EQ(scoreTable[10].score, 7);
    EXPECT_EQ(Read(), bytes);  // loading writes nothing
}

TEST_F(ScoreFile, ShortFileStopsWithRunTimeError) {
    const Bytes whole = DefaultFile();
    for (const size_t size : {size_t{0}, size_t{13}, size_t{129}}) {
        Write(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
        EXPECT_THROW(LoadScoreFile(), RunTimeFailure) << size << " bytes";
        EXPECT_EQ(Read().size(), size) << "a short file is left as it was";
    }
}

TEST_F(ScoreFile, DirectoryInThePlaceOfTheFileStops) {
    // Neither opened for update nor created anew.
    fs::create_directory("scorzant.dta");
    EXPECT_THROW(LoadScoreFile(), RunTimeFailure);
    EXPECT_TRUE(fs::is_directory("scorzant.dta"));
}

TEST_F(ScoreFile, ReadOnlyFileStopsAndIsLeftAlone) {
    Write(DefaultFile());
    fs::permissions("scorzant.dta", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root writes to read-only files: the start is then made by "nobody", in a folder where he
    // could create the file, so only the file itself stands in the way.
    if (RunningAsRoot()) fs::permissions(".", fs::perms::all);
    const std::string report = InChild([] {
        if (RunningAsRoot() && !BecomeUser(nobodyUser, nobodyGroup))
            return std::string("cannot become nobody");
        LoadScoreFile();
        return std::string("loaded");
    });
    EXPECT_EQ(report, "run-time error: scorzant.dta : " + std::string(std::strerror(EACCES)));
    EXPECT_EQ(Read(), DefaultFile());
    EXPECT_EQ(Listing("."), "scorzant.dta");
}

struct Insertion {
    int32_t score;
    int index;  // where the new entry lands
};

TEST_F(ScoreFile, NewScoreGoesBelowEveryEntryNotSmallerThanIt) {
    // Equal to the third, above everything, one above the tenth, one below the first.
    const Insertion cases[] = {{1300, 4}, {9999, 1}, {601, 10}, {1499, 2}};
    for (const Insertion& c : cases) {
        Write(DefaultFile());
        LoadScoreFile();
        HeadlessReset();
        score = c.score;
        Type("Zed\r");
        AddHighScore();

        Bytes expected;
        for (int i = 1, old = 1; i <= 10; ++i) {
            const Bytes slot = i == c.index ? Slot("Zed", c.score) : Slot("toto", 1600 - 100 * old++);
            expected.insert(expected.end(), slot.begin(), slot.end());
        }
        // The new name overwrites only its own bytes; the slot held "toto" before.
        expected[13 * (c.index - 1) + 4] = 'o';
        EXPECT_EQ(Read(), expected) << "score " << c.score;
        EXPECT_EQ(NameOf(c.index), "Zed");
        EXPECT_EQ(scoreTable[c.index].score, c.score);
        EXPECT_FALSE(KeyWaiting());
    }
}

// A player who may not come back during the entry (a page hidden) has the name so far saved
// at once; the entry goes on, and the finished name takes that entry's place, or, the player
// never back, the name so far stays. Either way the score is in the table once.
TEST_F(ScoreFile, NameEntryLeftUnseenIsSavedAtOnceAndFinishedInPlace) {
    struct Case {
        const char* after;  // the script once "AB" is saved
        const char* name;   // the name the table then holds at rank 2
    };
    const Case cases[] = {{"key 67\nkey 13\n", "ABC"}, {"", "AB"}, {"key 13\n", "AB"}};
    for (const Case& c : cases) {
        HeadlessReset();
        fs::remove("scorzant.dta");
        LoadScoreFile();
        std::string error;
        ASSERT_TRUE(HeadlessLoadScript(c.after, error)) << error;
        score = 1450;  // second, after 1500
        Type("AB");
        playerMayBeGone = true;
        AddHighScore();
        const Bytes file = Read();
        ASSERT_EQ(file.size(), 130u);
        int found = 0;
        for (int slot = 0; slot < 10; ++slot) {
            const std::string name(file.begin() + slot * 13 + 1, file.begin() + slot * 13 + 1 + file[slot * 13]);
            if (name != "toto") ++found;
            if (slot == 1) {
                EXPECT_EQ(name, c.name) << c.after;
            }
        }
        EXPECT_EQ(found, 1) << c.after;
        EXPECT_FALSE(playerMayBeGone);
    }
}

TEST_F(ScoreFile, ScanStopsAtTheFirstEntryNotSmallerCountedFromTheBottom) {
    // A table out of order, as a hand-edited file may be: the scan never looks past index 8.
    Bytes bytes;
    for (const int32_t value : {100, 200, 300, 400, 500, 600, 700, 800, -5, -10}) {
        const Bytes slot = Slot("x", value);
        bytes.insert(bytes.end(), slot.begin(), slot.end());
    }
    Write(bytes);
    LoadScoreFile();
    score = 0;
    Type("\r");
    AddHighScore();
    EXPECT_EQ(scoreTable[8].score, 800);
    EXPECT_EQ(scoreTable[9].score, 0);
    EXPECT_EQ(scoreTable[9].nameLength, 0);
    EXPECT_EQ(scoreTable[10].score, -5);
}

struct NameCase {
    const char* keys;
    int keyCount;  // keys may hold a 0
    const char* name;
    int leftOver;  // the key still waiting afterwards, -1 for none
};

TEST_F(ScoreFile, NameEntryStopsAtTheFirstKeyOutsideTheLettersOrAfterEight) {
    const NameCase cases[] = {
        {"ABCDEFGHIJ", 10, "ABCDEFGH", 'J'},  // the ninth letter ends the entry and is dropped
        {"abc1X", 5, "abc", 'X'},             // a digit ends it
        {"\r", 1, "", -1},                    // Enter at once: an empty name
        {"Ab\0H", 4, "Ab", 'H'},              // an arrow key: its 0 ends it, its scan code waits
        {"[`z@", 4, "[`z", -1},               // 65..122 includes six signs; '@' is 64
        {"A\x82", 2, "A", -1},                // accented letters end it
    };
    for (const NameCase& c : cases) {
        HeadlessReset();
        Type(std::string(c.keys, static_cast<size_t>(c.keyCount)));
        std::optional<std::string> kept;
        EXPECT_EQ(EnterName(kept), c.name) << c.keys;
        EXPECT_FALSE(kept) << c.keys;
        if (c.leftOver < 0) {
            EXPECT_FALSE(KeyWaiting()) << c.keys;
        } else {
            ASSERT_TRUE(KeyWaiting()) << c.keys;
            EXPECT_EQ(GetKey(), c.leftOver) << c.keys;
        }
    }
}

TEST_F(ScoreFile, NamePanelAndEchoArePixelExact) {
    LoadScoreFile();
    score = 5000;
    Type("ABCDEFGHI");
    const int level = pointerLevel;
    AddHighScore();
    EXPECT_EQ(pointerLevel, level);
    EXPECT_EQ(NameOf(1), "ABCDEFGH");
    // The panel, "VOTRE NOM :", and one glyph every 9 pixels from x = 529; the dropped ninth
    // key is not drawn.
    ASSERT_TRUE(SaveSurfaceInGameColours("name.png"));
    ExpectScreenAsReviewed(directory / "name.png", "fr", "name-nine-keys", home);
}

TEST_F(ScoreFile, SaveKeepsTheBytesAfterTheTenthSlot) {
    Bytes bytes = DefaultFile();
    const std::string tail = "notes\r\n\x1A\xFF";
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    Write(bytes);
    LoadScoreFile();
    // Bytes added to the tail after start-up are kept too: the tail is read at save time.
    bytes.push_back('!');
    Write(bytes);
    WriteBytes(SaveCopyName("scorzant.dta", 1), DefaultFile());
    WriteBytes("stray.txt", DefaultFile());
    score = 601;
    Type("Q\r");
    AddHighScore();
    Bytes expected = bytes;
    const Bytes slot = Slot("Qoto", 601);
    std::copy(slot.begin(), slot.end(), expected.begin() + 13 * 9);
    expected[13 * 9] = 1;
    EXPECT_EQ(Read(), expected);
    // Nothing of the save is left beside the file: not its new copy, and not the copy a save
    // killed before left there.
    EXPECT_EQ(Listing("."), "scorzant.dta stray.txt");
}

TEST_F(ScoreFile, FileRemovedSinceStartUpIsCreatedAgainAtSave) {
    LoadScoreFile();
    fs::remove("scorzant.dta");
    score = 2000;
    Type("Neo\r");
    AddHighScore();
    const Bytes saved = Read();
    ASSERT_EQ(saved.size(), 130u);
    Bytes first = Slot("Neoo", 2000);  // the last 'o' is left from "toto"
    first[0] = 3;
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 13), first);

    // The next start reads the new entry back.
    for (ScoreEntry& entry : scoreTable) entry = ScoreEntry{};
    LoadScoreFile();
    EXPECT_EQ(NameOf(1), "Neo");
    EXPECT_EQ(scoreTable[1].score, 2000);
}

TEST_F(ScoreFile, ScoreThatDoesNotBeatTheTenthChangesNothing) {
    LoadScoreFile();
    score = 600;
    Type("X\r");
    AddHighScore();
    EXPECT_EQ(Read(), DefaultFile());
    EXPECT_EQ(scoreTable[10].score, 600);
    EXPECT_TRUE(KeyWaiting());
}

TEST_F(ScoreFile, BestScoresScreenIsPixelExact) {
    Bytes bytes = DefaultFile();
    const Bytes empty = Slot("", 1150, 'Z');  // an empty name, whatever its bytes hold
    const Bytes negative = Slot("Moins", -250);
    std::copy(empty.begin(), empty.end(), bytes.begin() + 13 * 3);
    std::copy(negative.begin(), negative.end(), bytes.begin() + 13 * 9);
    Write(bytes);
    LoadScoreFile();
    SetFillColour(5);
    FillBar(0, 0, 639, 349);  // the menu bar rows stay; the work area is cleared
    const int level = pointerLevel;
    ShowHighScores();
    EXPECT_EQ(pointerLevel, level);
    // The menu bar rows stay; the work area is cleared; the empty name leaves its row blank
    // before its score, and the negative score shows its sign.
    ASSERT_TRUE(SaveSurfaceInGameColours("scores.png"));
    ExpectScreenAsReviewed(directory / "scores.png", "fr", "scores-edge-cases", home);
}

}  // namespace

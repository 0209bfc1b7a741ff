// Every game recorded as it is played, and a recording proved by playing it by the rules: the
// proof earns what the game showed, and refuses whatever is malformed or impossible.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "proof/proof.h"
#include "recorded_games.h"
#include "score_bytes.h"
#include "test_support.h"

namespace {

// Built from a range, not from a C string, so zero bytes inside the recording are kept.
std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The bytes with their checksum made right again, so that a fault behind it is reached.
std::vector<uint8_t> Resealed(std::vector<uint8_t> bytes) {
    // Below four bytes there is no checksum to replace, and the unsigned `size() - 4` would wrap
    // to a huge length.
    if (bytes.size() < 4) return bytes;
    // The sum covers everything but the last four bytes, which hold it with the lowest byte first.
    const uint32_t sum = RecordingChecksum(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
    return bytes;
}

// Overwrites four bytes, lowest first: 0x01020304 is stored as 04 03 02 01. Nothing grows or is
// checked, so `at + 4` must lie within the bytes.
void PutWordAt(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(RecordingFormat, ReadsBackWhatItWrote) {
    Recording written = PlannedRecording(123456, 40, 7);
    written.language = Language::English;
    written.events.back().playHundredths += 300000;  // a long last step: four bytes
    const std::vector<uint8_t> bytes = EncodeRecording(written);
    Recording read;
    std::string reason;
    ASSERT_EQ(ParseRecording(AsText(bytes), read, reason), RecordingFault::None) << reason;
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.language, Language::English);
    EXPECT_EQ(read.day, 0);
    // Fatal when the sizes differ, since the loop indexes both lists by one counter.
    ASSERT_EQ(read.events.size(), written.events.size());
    for (size_t i = 0; i < read.events.size(); ++i) {
        EXPECT_EQ(read.events[i].code, written.events[i].code) << i;
        EXPECT_EQ(read.events[i].playHundredths, written.events[i].playHundredths) << i;
    }
}

// `spoil` gets its own copy of the good bytes and either alters it or ignores it and builds a file
// afresh. `fault` is what ParseRecording should answer, except RefusedDrop, which marks a file
// that reads well and fails when its drops are played.
struct BadFile {
    const char* what;
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> spoil;
    RecordingFault fault;
};

// Each refused whole, by the reader and by the proof. The good recording: 12 drops, a pause
// after the fifth, the end.
TEST(RecordingFormat, RefusesEveryBadFile) {
    const Recording good = PlannedRecording(4242, 12, 6);
    const uint8_t first = good.events[0].code;
    // Planning left the globals as they were after its last drop. Starting again at the same seed
    // makes `nextPiece` the first piece once more, which is the one the search for `refused` has
    // to try.
    StartFieldGame(4242);
    uint8_t refused = 0;
    while (CanPlace(static_cast<int16_t>(refused), 0, nextPiece)) ++refused;  // one of the five rope ends refuses it
    const std::vector<uint8_t> bytes = EncodeRecording(good);
    const size_t events = recordingHeaderBytes;
    // Keeps the good header, with its seed 4242, and replaces the count at byte 16 and all that
    // follows. The count is given apart from the bytes so that the two can disagree, as in "more
    // events than bytes".
    auto withEvents = [&](std::vector<uint8_t> eventBytes, uint32_t count) {
        std::vector<uint8_t> b(bytes.begin(), bytes.begin() + static_cast<long>(events));
        PutWordAt(b, 16, count);
        b.insert(b.end(), eventBytes.begin(), eventBytes.end());
        // Room for the checksum, which Resealed then writes over these zeros.
        b.insert(b.end(), 4, 0);
        return Resealed(b);
    };
    // Encoded from a changed Recording, so the checksum is right and the day and seed are what
    // gets judged.
    auto dayRecording = [&](int32_t day, uint32_t seed) {
        Recording r = good;
        r.day = day;
        r.seed = seed;
        return EncodeRecording(r);
    };
    // Cases that change bytes without Resealed expect Damaged, unless size or signature is judged
    // first; the resealed ones reach the check behind. A time is spelt in groups of seven bits,
    // lowest first, with the high bit set when another byte follows: 0x85 0x00 means 5, which the
    // single byte 0x05 already says, so the longer spelling is refused.
    const BadFile cases[] = {
        {"empty", [](auto) { return std::vector<uint8_t>{}; }, RecordingFault::CutShort},
        {"header only", [&](auto b) { b.resize(recordingHeaderBytes); return b; }, RecordingFault::CutShort},
        {"last byte gone", [](auto b) { b.pop_back(); return b; }, RecordingFault::Damaged},
        {"last event gone", [](auto b) { b.erase(b.end() - 6, b.end() - 4); return b; }, RecordingFault::Damaged},
        {"last event gone, resealed", [](auto b) { b.erase(b.end() - 6, b.end() - 4); return Resealed(b); },
         RecordingFault::CutShort},
        {"too large", [](auto b) { b.resize(largestRecording + 1); return b; }, RecordingFault::TooLarge},
        {"a picture file", [](auto b) { b[0] = 'P'; return b; }, RecordingFault::NotARecording},
        {"version 2", [](auto b) { b[4] = 2; return Resealed(b); }, RecordingFault::UnknownVersion},
        {"one bit flipped", [](auto b) { b[30] ^= 4; return b; }, RecordingFault::Damaged},
        {"language 2", [](auto b) { b[5] = 2; return Resealed(b); }, RecordingFault::OutOfRange},
        {"flags set", [](auto b) { b[7] = 1; return Resealed(b); }, RecordingFault::OutOfRange},
        {"seed past the day's hundredths", [](auto b) { PutWordAt(b, 8, gameNumberLimit); return Resealed(b); },
         RecordingFault::OutOfRange},
        {"day 20260230", [&](auto) { return dayRecording(20260230, DailySeed(2026, 2, 28)); },
         RecordingFault::OutOfRange},
        {"day with another seed", [&](auto) { return dayRecording(20261218, DailySeed(2026, 12, 18) ^ 1); },
         RecordingFault::OutOfRange},
        {"no events", [&](auto) { return withEvents({}, 0); }, RecordingFault::OutOfRange},
        {"a million events", [&](auto) { return withEvents({endEvent, 0}, 1000000); }, RecordingFault::OutOfRange},
        {"more events than bytes", [&](auto) { return withEvents({endEvent, 0}, 2); }, RecordingFault::CutShort},
        {"unknown event 52", [&](auto) { return withEvents({52, 0, endEvent, 0}, 2); }, RecordingFault::OutOfRange},
        {"time spelt with a needless byte", [&](auto) { return withEvents({0, 0x85, 0x00, endEvent, 0}, 2); },
         RecordingFault::OutOfRange},
        {"time of five bytes", [&](auto) { return withEvents({0, 0x80, 0x80, 0x80, 0x80, 0x01, endEvent, 0}, 2); },
         RecordingFault::OutOfRange},
        {"time cut short", [&](auto) { return withEvents({0, 0x80}, 1); }, RecordingFault::CutShort},
        {"play clock past its range",
         [&](auto) {
             std::vector<uint8_t> e;
             // Each time is the largest that four bytes can spell, 268435455. Sixteen of them add
             // up to 4294967280, which still fits in 32 bits; the seventeenth carries the clock
             // past them.
             for (int i = 0; i < 17; ++i) e.insert(e.end(), {0, 0xFF, 0xFF, 0xFF, 0x7F});
             e.insert(e.end(), {endEvent, 0});
             // Seventeen drops and the end make 18. All the drops are on cell 0, which does not
             // matter here, as the reader does not play them.
             return withEvents(e, 18);
         },
         RecordingFault::OutOfRange},
        {"end before the last event", [&](auto) { return withEvents({endEvent, 0, 0, 0}, 2); },
         RecordingFault::OutOfOrder},
        {"no end", [&](auto) { return withEvents({0, 0}, 1); }, RecordingFault::OutOfOrder},
        {"two pauses in a row", [&](auto) { return withEvents({pauseEvent, 1, pauseEvent, 1, endEvent, 0}, 3); },
         RecordingFault::OutOfOrder},
        {"bytes after the end", [&](auto) { return withEvents({endEvent, 0, 0}, 1); }, RecordingFault::OutOfRange},
        {"a first piece against the rope ends", [&](auto) { return withEvents({refused, 0, endEvent, 0}, 2); },
         RecordingFault::RefusedDrop},
        {"two drops on one cell", [&](auto) { return withEvents({first, 0, first, 0, endEvent, 0}, 3); },
         RecordingFault::RefusedDrop},
    };
    for (const BadFile& bad : cases) {
        const std::vector<uint8_t> spoilt = bad.spoil(bytes);
        Recording read;
        std::string reason;
        const RecordingFault fault = ParseRecording(AsText(spoilt), read, reason);
        // The reader judges the form of a file and not the rules of the game, so an impossible
        // drop reads without fault and is left for ProveRecording to refuse.
        if (bad.fault == RecordingFault::RefusedDrop) {
            EXPECT_EQ(fault, RecordingFault::None) << bad.what << ": " << reason;
        } else {
            EXPECT_EQ(fault, bad.fault) << bad.what << ": " << reason;
            EXPECT_FALSE(reason.empty()) << bad.what;
        }
        const RecordingProof proof = ProveRecording(AsText(spoilt));
        EXPECT_FALSE(proof.valid) << bad.what;
        EXPECT_FALSE(proof.reason.empty()) << bad.what;
        // The reason has to stay on one line, because the verify tool prints it as the end of its
        // one-line answer.
        EXPECT_EQ(proof.reason.find('\n'), std::string::npos) << bad.what;
        // A refusal must not leave drawing suspended, or whatever runs next in this process would
        // inherit it.
        EXPECT_FALSE(drawingSuspended) << bad.what;
    }
}

// The last argument of ParseRecording does not make the end optional, it turns the rule round:
// with it a recording must have no end event, and without it the end must be there. Both
// mismatches give OutOfOrder.
TEST(RecordingFormat, AGameInProgressIsReadWithoutItsEnd) {
    Recording unfinished = PlannedRecording(99, 5);
    unfinished.events.pop_back();
    Recording read;
    std::string reason;
    EXPECT_EQ(ParseRecording(AsText(EncodeRecording(unfinished)), read, reason, true), RecordingFault::None)
        << reason;
    // Five drops and nothing else: no pauses were planned, and the end was taken off.
    EXPECT_EQ(read.events.size(), 5u);
    EXPECT_EQ(ParseRecording(AsText(EncodeRecording(unfinished)), read, reason), RecordingFault::OutOfOrder);
    EXPECT_EQ(ParseRecording(AsText(EncodeRecording(PlannedRecording(99, 5))), read, reason, true),
              RecordingFault::OutOfOrder);
}

// The numbers every player's game of the day depends on: they must never change.
TEST(DailySeed, TheSameNumberForADayEverywhere) {
    EXPECT_EQ(DailySeed(2026, 12, 18), DailySeed(2026, 12, 18));
    std::vector<uint32_t> seen;
    for (int day = 1; day <= 31; ++day) {
        const uint32_t seed = DailySeed(2027, 1, day);
        // The limit itself is already out of range for the reader, so a seed equal to it would
        // make that day's recordings unreadable.
        EXPECT_LT(seed, gameNumberLimit);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), seed), 0) << day;
        seen.push_back(seed);
    }
    // Fixed values catch a change of the formula, which the comparisons above would let through as
    // long as the seeds stayed distinct.
    EXPECT_EQ(DailySeed(2026, 12, 18), 1095336u);
    EXPECT_EQ(DailySeed(2000, 2, 29), 3219522u);
    // Days are written as year, month and day in one number. 2000 was a leap year because 400
    // divides it. The last day of 1969 is on the calendar and is still refused, so a real date
    // alone is not enough.
    EXPECT_TRUE(RealDay(20000229));
    EXPECT_FALSE(RealDay(19000229));
    EXPECT_FALSE(RealDay(20261301));
    EXPECT_FALSE(RealDay(19691231));
}

TEST(Proof, AGameOfTheDayNamesItsDay) {
    // The day may be set afterwards because the game was planned from that day's own seed; with a
    // different seed the reader would refuse the pair.
    Recording daily = PlannedRecording(DailySeed(2026, 12, 18), 20);
    daily.day = 20261218;
    const RecordingProof proof = ProveRecording(AsText(EncodeRecording(daily)));
    ASSERT_TRUE(proof.valid) << proof.reason;
    EXPECT_EQ(proof.day, 20261218);
    EXPECT_EQ(proof.seed, DailySeed(2026, 12, 18));
    EXPECT_EQ(proof.pieces, 20);
    EXPECT_EQ(proof.language, "fr");
}

// ---- Whole games in the game itself ---------------------------------------------------------

struct Session {
    const char* what;
    int pieces;
    // Handed to PlannedRecording, which counts drops from 0: with 45 pieces, 15 pauses before
    // drops 15 and 30, hence "paused twice". Zero plans no pause.
    int pauseEvery;
    Language language;
    bool visits;  // the rules and the best scores looked at in the middle of the game
};

class RecordedGame : public InFreshDirectory {
protected:
    // The base goes first, so that the picture file, named without a directory, is written into
    // the fresh one.
    void SetUp() override {
        InFreshDirectory::SetUp();
        HeadlessReset();
        WriteBytes("zantel.vmx", SmallPictureFile());
    }
    void TearDown() override {
        HeadlessReset();
        InFreshDirectory::TearDown();
    }
};

// The clock at the "Jeu" click, and so the game's number: 10:00:05.00 in hundredths.
constexpr uint32_t seedAtStart = (10 * 3600 + 5) * 100;

// The game's script for the planned events: a second of play before each drop, pauses that
// last three seconds, and the end by "Jeu"; then `after`, "Quitter" from the game-over screen
// unless told otherwise.
std::string Script(const Recording& planned, bool visits, const std::string& after = "click 560 9\n") {
    // The clock is set right before the click that starts the game. Input calls move it by a
    // millisecond each, so the click still falls in the same hundredth; a wait between the two
    // would give another seed, and other pieces than those planned.
    std::string script = "key 32\nmove 0 0\nclick 300 200\nclock 10 0 5 0\nclick 80 9\n";
    for (size_t i = 0; i < planned.events.size(); ++i) {
        const uint8_t code = planned.events[i].code;
        if (code == pauseEvent) {
            // The same spot pauses and resumes, and the three seconds between the clicks must not
            // reach the play clock.
            script += "click 440 9\nwait 3\nclick 440 9\n";
        } else if (code == endEvent) {
            script += "wait 1\nclick 80 9\n" + after;
        } else {
            // The inverse of the cell number, five to a row: code 13 is column 3 of row 2, so the
            // piece is dragged to 152, 112. This has to agree with DropOn, or the game would play
            // other cells than the plan.
            script += "wait 1\ndrag 410 160 " + std::to_string(32 + 40 * (code % 5)) + " " +
                      std::to_string(60 + 26 * (code / 5)) + "\n";
        }
        // Placed after the fourth event, with a two-second stay that the play clock should leave
        // out.
        if (visits && i == 3) script += "click 320 9\nwait 2\nclick 85 246\nclick 200 9\nclick 85 246\n";
    }
    return script;
}

TEST_F(RecordedGame, TheProofEarnsWhatTheGameShowed) {
    const Session sessions[] = {
        {"no piece at all", 0, 0, Language::French, false},
        {"a few pieces", 6, 0, Language::French, false},
        {"rows completed, in English", 60, 0, Language::English, false},
        {"paused twice", 45, 15, Language::French, false},
        {"the rules and scores looked at", 30, 0, Language::French, true},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.what);
        // Planned before the resets, because planning plays in the same globals that the game is
        // about to use.
        const Recording planned = PlannedRecording(seedAtStart, session.pieces, session.pauseEvery);
        HeadlessReset();
        ResetRecording();
        // Set in each round, so that the English session does not pass its language on to the
        // next.
        gameLanguage = session.language;
        std::string error;
        ASSERT_TRUE(HeadlessLoadScript(Script(planned, session.visits), error)) << error;
        ASSERT_EQ(RunGame(), 0);
        ASSERT_EQ(state, GameOverScreen);

        ASSERT_FALSE(recordingOpen);
        // The planned drops suit the pieces of this seed alone, so a different number here would
        // explain any mismatch in the events below.
        EXPECT_EQ(gameRecording.seed, seedAtStart);
        EXPECT_EQ(gameRecording.language, session.language);
        ASSERT_EQ(gameRecording.events.size(), planned.events.size());
        for (size_t i = 0; i < planned.events.size(); ++i) {
            EXPECT_EQ(gameRecording.events[i].code, planned.events[i].code) << i;
            if (i > 0) {
                EXPECT_GE(gameRecording.events[i].playHundredths, gameRecording.events[i - 1].playHundredths);
            }
        }
        // A second a drop, the pauses and visits not counted (a banked second may run ahead).
        const int drops = DropsIn(planned);
        // One second for each drop and one before the end: six drops must show at least 700
        // hundredths, and at most 1500 with the allowance in the next line.
        EXPECT_GE(gameRecording.events.back().playHundredths, 100u * static_cast<uint32_t>(drops + 1));
        EXPECT_LE(gameRecording.events.back().playHundredths, 100u * static_cast<uint32_t>(drops + 1 + 2 * 4));
        // What is on offer at the end is the encoding of the very events checked above, so the
        // proof below judges this game.
        EXPECT_EQ(recordingOnShow, EncodeRecording(gameRecording));
        EXPECT_TRUE(recordingFinished);

        // Copied before the proof plays the game again, so the comparison does not depend on what
        // that leaves in `score`.
        const int32_t shown = score;
        const RecordingProof proof = ProveRecording(AsText(recordingOnShow));
        ASSERT_TRUE(proof.valid) << proof.reason;
        EXPECT_EQ(proof.score, shown);
        EXPECT_EQ(proof.pieces, drops);
        // Ten points a drop and fifty a completed row: 60 drops with 4 rows make 800. A game
        // without a drop still earns 10.
        EXPECT_EQ(proof.score, drops == 0 ? 10 : 10 * drops + 50 * proof.rows);
        EXPECT_EQ(proof.language, session.language == Language::English ? "en" : "fr");
        // Makes sure the longest session really completes rows, since otherwise the fifty points a
        // row would go untested.
        if (session.pieces == 60) {
            EXPECT_GE(proof.rows, 4);
        }
    }
}

// The game-over screen of a game played, then watched again from the table at four times its
// pace: the same screen, and the table and its recordings as they were.
TEST_F(RecordedGame, WatchedAgainItShowsTheSameGameAndChangesNothing) {
    // Scores from 90 down to 0. Thirty drops earn at least 300 by the ten points a drop, so the
    // new game takes first place.
    std::vector<uint8_t> lowScores;
    for (int i = 0; i < 10; ++i) {
        const std::vector<uint8_t> slot = Slot("Anne", 90 - 10 * i);
        lowScores.insert(lowScores.end(), slot.begin(), slot.end());
    }
    const Recording planned = PlannedRecording(seedAtStart, 30, 12);
    std::string error;
    // A failed ASSERT leaves the lambda and not the test, which is why the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE.
    auto play = [&](const std::string& script) {
        HeadlessReset();
        ResetRecording();
        ASSERT_TRUE(HeadlessLoadScript(script, error)) << error;
        ASSERT_EQ(RunGame(), 0);
    };
    WriteBytes("scorzant.dta", lowScores);
    ASSERT_NO_FATAL_FAILURE(play(Script(planned, false)));
    ASSERT_EQ(state, GameOverScreen);
    // The picture of the first run, which quits straight from the game-over screen, is what the
    // watched game must reproduce. Adding `sizeof` to the pointer is right as long as a pixel is
    // one byte.
    const std::vector<uint8_t> played(&surfacePixels[0][0], &surfacePixels[0][0] + sizeof surfacePixels);
    const int32_t playedScore = score;

    // The table is put back and the recordings removed, so that the second run starts from the
    // same files as the first.
    WriteBytes("scorzant.dta", lowScores);
    std::filesystem::remove("scorzant.rec");
    // The same events again, and so the same score, but this time the player goes on to the table
    // and signs as AB before quitting.
    ASSERT_NO_FATAL_FAILURE(play(Script(planned, false, "click 320 200\ntext AB\nkey 13\nclick 560 9\n")));
    const std::vector<uint8_t> table = ReadBytes("scorzant.dta"), kept = ReadBytes("scorzant.rec");
    const std::vector<uint8_t> first = Slot("AB", playedScore);  // the name's own bytes, and the score
    // Bytes 3 to 8 of the slot are skipped: they lie beyond the two-letter name, and nothing is
    // promised about them.
    ASSERT_TRUE(std::equal(first.begin(), first.begin() + 3, table.begin()) &&
                std::equal(first.begin() + 9, first.end(), table.begin() + 9));

    // Emptied so that the recording has to come from the files and not from what the last game
    // left in memory.
    HeadlessReset();
    ResetRecording();
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(TableRecording(1, bytes, why)) << why;
    Recording recording;
    // Checked against the score in the table, so a recording that earns something else would not
    // be shown as this entry's.
    ASSERT_TRUE(CheckedRecording(bytes, playedScore, recording, why)) << why;
    EXPECT_FALSE(TableRecording(2, bytes, why));  // Anne's games were never recorded
    HeadlessReset();
    // No script is loaded after the reset: the recording supplies the play, and RunGame ends by
    // itself on the game-over screen.
    PrepareWatching(recording, 4);
    ASSERT_EQ(RunGame(), 0);
    EXPECT_EQ(state, GameOverScreen);
    EXPECT_EQ(score, playedScore);
    EXPECT_FALSE(mousePlayedBack);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), &surfacePixels[0][0]));
    // Byte for byte: watching reaches the same game over with the same high score, and must not
    // enter it in the table a second time.
    EXPECT_EQ(ReadBytes("scorzant.dta"), table);
    EXPECT_EQ(ReadBytes("scorzant.rec"), kept);
}

// ---- zantel-replay --verify --------------------------------------------------------------------

class VerifyTool : public InFreshDirectory {
protected:
    int Verify(const std::vector<uint8_t>& bytes, std::string& output) {
        WriteBytes(directory / "game.zrec", bytes);
        // The tool's path is quoted so that the shell keeps any spaces in it. The game is named
        // without its directory because the messages repeat the name as given.
        const std::string command = std::string("'") + ZANTEL_REPLAY_TOOL + "' --verify game.zrec > out.txt";
        const int result = std::system(command.c_str());
        std::ifstream in(directory / "out.txt");
        output.assign(std::istreambuf_iterator<char>(in), {});
        // `std::system` returns a wait status, not the exit code. A tool killed by a signal gives
        // -1, which matches neither expected code.
        return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
};

TEST_F(VerifyTool, PrintsWhatAGameEarnsOrWhyItIsRefused) {
    Recording daily = PlannedRecording(DailySeed(2027, 3, 1), 50, 20);
    daily.day = 20270301;
    // Proved in this process first, so the test compares the tool with the library and needs no
    // score written out by hand.
    const RecordingProof expected = ProveRecording(AsText(EncodeRecording(daily)));
    ASSERT_TRUE(expected.valid);
    std::string output;
    ASSERT_EQ(Verify(EncodeRecording(daily), output), 0);
    // The whole output is compared, so the order of the lines counts too. The day 20270301 is
    // printed with dashes, as 2027-03-01.
    EXPECT_EQ(output, "score " + std::to_string(expected.score) + "\nrows " + std::to_string(expected.rows) +
                          "\npieces " + std::to_string(DropsIn(daily)) + "\ngame " + std::to_string(daily.seed) + "\nlanguage fr\nday 2027-03-01\n");

    std::vector<uint8_t> cut = EncodeRecording(daily);
    // The last four bytes of the half are now ordinary data read as a checksum, so the damage is
    // noticed before any event is looked at.
    cut.resize(cut.size() / 2);
    EXPECT_EQ(Verify(cut, output), 1);
    EXPECT_EQ(output, "game.zrec: not a valid game: damaged or cut short: the checksum does not match\n");
    // 1048576 bytes that are no recording at all: the size is judged first, so the answer speaks
    // of the limit and not of the contents.
    EXPECT_EQ(Verify(std::vector<uint8_t>(1 << 20, 'Z'), output), 1);
    EXPECT_EQ(output, "game.zrec: not a valid game: larger than 65536 bytes\n");
}

}  // namespace

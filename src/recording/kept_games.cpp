// The recordings of the best games and the statistics of all of them, in one file beside the
// score file. The file is outside input like any recording: every length is checked before it
// is used, and a part that cannot be read is left out with a word, never stopping the game.
#include <cstdio>
#include <cstring>

#include "field/field.h"
#include "recording/recording.h"
#include "screens/screens.h"

// Keeps one file with two parts: running statistics, and the recordings that belong to entries of
// the score table. PackKeptGames and ReadKeptGames are the two directions of the format and must
// change together. KeepTableRecordings replaces the recordings and CountFinishedGame the
// statistics, but both read the whole file, change their part and write everything back, so the
// other part survives. A recording is tied to its table entry by name and score, not by a stored
// place. CountFinishedGame takes the hold on the score file itself; KeepTableRecordings takes
// none.
bool watchingGame = false;
// A flag of its own, because 0 is a valid game number and cannot stand for no choice.
bool gameNumberChosen = false;
uint32_t chosenGameNumber = 0;

void ResetKeptGames() {
    watchingGame = false;
    gameNumberChosen = false;
    chosenGameNumber = 0;
}

static constexpr char keptMagic[4] = {'Z', 'K', 'E', 'P'};
static constexpr uint8_t keptVersion = 1;
// The 8 are the signature and a version word; the 44 are eleven words of statistics, pointsScored
// taking two of them. A new statistic moves this and every offset after it.
static constexpr size_t statisticsEnd = 8 + 44;       // the header and the statistics
static constexpr size_t gamesStart = statisticsEnd + 1 + 4;  // the count, then the checksum
// Name length, eight name bytes, score and recording length, at offsets 0, 1, 9 and 13 of each
// game.
static constexpr size_t keptGameHeader = 1 + 8 + 4 + 4;
static constexpr size_t largestKeptFile = gamesStart + 10 * (keptGameHeader + largestRecording);
// The score file, whose hold the kept games share.
static const char* const scoreFile = "scorzant.dta";

// Both sentences are built, and the temporary strings behind the c_str() pointers live until
// fprintf has returned.
static void Say(const std::string& french, const std::string& english) {
    std::fprintf(stderr, "%s\n", InGameLanguage(("zantel : " + french).c_str(), ("zantel: " + english).c_str()));
}

static void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Does no bounds check: callers must first make sure that at + 4 bytes are there.
static uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// The same contents give the same bytes, which KeepTableRecordings relies on to see whether
// anything changed.
std::vector<uint8_t> PackKeptGames(const KeptGames& kept) {
    std::vector<uint8_t> out;
    out.reserve(gamesStart + kept.games.size() * (keptGameHeader + 1024));
    out.assign(keptMagic, keptMagic + 4);
    Put32(out, keptVersion);
    const GameStatistics& s = kept.statistics;
    Put32(out, s.gamesPlayed);
    Put32(out, s.rowsCompleted);
    Put32(out, static_cast<uint32_t>(s.pointsScored));
    Put32(out, static_cast<uint32_t>(s.pointsScored >> 32));
    for (const int32_t value : {s.bestScore, s.lastDailyDay}) Put32(out, static_cast<uint32_t>(value));
    Put32(out, s.dailyRun);
    Put32(out, s.longestDailyRun);
    for (const int32_t value : {s.dayBestDay, s.dayBestScore, s.dayBestRows}) Put32(out, static_cast<uint32_t>(value));
    // Games after the tenth are dropped, in step with the ten that ReadKeptGames accepts and
    // largestKeptFile allows for.
    const size_t count = kept.games.size() > 10 ? 10 : kept.games.size();
    out.push_back(static_cast<uint8_t>(count));
    // Covers the header, the statistics and the count only. Each recording ends with its own
    // checksum, so a damaged one costs that game and not the statistics.
    Put32(out, RecordingChecksum(out.data(), out.size()));
    for (size_t g = 0; g < count; ++g) {
        const KeptGame& game = kept.games[g];
        out.push_back(game.nameLength);
        out.insert(out.end(), game.name, game.name + 8);
        Put32(out, static_cast<uint32_t>(game.score));
        Put32(out, static_cast<uint32_t>(game.recording.size()));
        out.insert(out.end(), game.recording.begin(), game.recording.end());
    }
    return out;
}

// A missing file gives empty statistics and no games without a message. A bad start of the file
// gives the same result with one, and bad recordings are dropped while the statistics stay.
KeptGames ReadKeptGames() {
    KeptGames kept;
    const std::optional<std::vector<uint8_t>> read = ReadFileIfPresent(keptGamesFile, largestKeptFile);
    if (!read) return kept;
    const std::vector<uint8_t>& bytes = *read;
    // The size is tested first, as the other tests and all the fixed offsets below read within
    // gamesStart bytes.
    if (bytes.size() < gamesStart || std::memcmp(bytes.data(), keptMagic, 4) != 0 || bytes[4] != keptVersion ||
        Get32(bytes, gamesStart - 4) != RecordingChecksum(bytes.data(), gamesStart - 4)) {
        Say(std::string(keptGamesFile) + " illisible : les statistiques et les enregistrements repartent de zéro",
            std::string(keptGamesFile) + " cannot be read: the statistics and recordings start again");
        return kept;
    }
    GameStatistics& s = kept.statistics;
    s.gamesPlayed = Get32(bytes, 8);
    s.rowsCompleted = Get32(bytes, 12);
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    s.pointsScored = Get32(bytes, 16) | static_cast<uint64_t>(Get32(bytes, 20)) << 32;
    s.bestScore = static_cast<int32_t>(Get32(bytes, 24));
    s.lastDailyDay = static_cast<int32_t>(Get32(bytes, 28));
    s.dailyRun = Get32(bytes, 32);
    s.longestDailyRun = Get32(bytes, 36);
    s.dayBestDay = static_cast<int32_t>(Get32(bytes, 40));
    s.dayBestScore = static_cast<int32_t>(Get32(bytes, 44));
    s.dayBestRows = static_cast<int32_t>(Get32(bytes, 48));
    const size_t count = bytes[statisticsEnd];
    size_t at = gamesStart;
    for (size_t g = 1; g <= count && g <= 10; ++g) {
        KeptGame game;
        // The length is read only if the whole game header is in the file; the 0 is a filler, as
        // the next test then refuses the game anyway.
        const size_t length = at + keptGameHeader <= bytes.size() ? Get32(bytes, at + 13) : 0;
        // The order matters: once the header is known to fit, the subtraction cannot wrap. In a
        // file of 100 bytes with at = 57, the header ends at 74 and the recording may have at most
        // 26 bytes.
        if (at + keptGameHeader > bytes.size() || length > largestRecording || length > bytes.size() - at - keptGameHeader) {
            Say("enregistrements coupés dans " + std::string(keptGamesFile) + " : les suivants sont ignorés",
                "recordings cut short in " + std::string(keptGamesFile) + ": the rest are left out");
            // Without a usable length the start of the next game is unknown, so reading stops
            // here, keeping the games already read.
            break;
        }
        game.nameLength = bytes[at] > 8 ? 8 : bytes[at];
        std::memcpy(game.name, bytes.data() + at + 1, 8);
        game.score = static_cast<int32_t>(Get32(bytes, at + 9));
        game.recording.assign(bytes.begin() + static_cast<long>(at + keptGameHeader),
                              bytes.begin() + static_cast<long>(at + keptGameHeader + length));
        // Moves on before the recording is examined, so that leaving out a bad one still lands on
        // the next game.
        at += keptGameHeader + length;
        Recording recording;
        std::string reason;
        // The parsed form is thrown away and the bytes are kept. This checks the format only; the
        // drops are not played through the rules here.
        const RecordingFault fault =
            ParseRecording(std::string_view(reinterpret_cast<const char*>(game.recording.data()), length), recording,
                           reason);
        if (fault != RecordingFault::None) {
            const std::string who = std::string(game.name, game.nameLength) + " " + std::to_string(game.score);
            Say(std::string(keptGamesFile) + " : enregistrement de " + who + " ignoré : " + RecordingFaultText(fault),
                std::string(keptGamesFile) + ": recording of " + who + " left out: " + RecordingFaultText(fault));
            continue;
        }
        kept.games.push_back(std::move(game));
    }
    return kept;
}

static bool SameEntry(const KeptGame& game, const ScoreEntry& entry) {
    return game.score == entry.score && game.nameLength == entry.nameLength &&
           std::memcmp(game.name, entry.name, entry.nameLength) == 0;
}

// The n-th of equal entries takes the n-th recording kept for them.
static const KeptGame* KeptGameOf(const KeptGames& kept, int place, std::vector<bool>& taken) {
    // taken needs one flag for each kept game, and callers must go through the places from 1
    // upwards. If places 3 and 4 have the same name and score, place 3 takes the first match and
    // place 4 the second; without the flags both would get the first.
    for (size_t g = 0; g < kept.games.size(); ++g) {
        if (taken[g] || !SameEntry(kept.games[g], scoreTable[place])) continue;
        taken[g] = true;
        return &kept.games[g];
    }
    return nullptr;
}

std::vector<uint8_t> RecordingOfPlace(const KeptGames& kept, int place) {
    std::vector<bool> taken(kept.games.size(), false);
    // Starts at place 1 whichever place is wanted, so that equal entries higher up take their
    // recordings first. A place without a recording, or outside 1 to 10, gives an empty result.
    for (int i = 1; i <= 10; ++i) {
        const KeptGame* game = KeptGameOf(kept, i, taken);
        if (i == place) return game ? game->recording : std::vector<uint8_t>{};
    }
    return {};
}

static bool FinishedRecording() {
    return !recordingOpen && !recordingOverflowed && !gameRecording.events.empty() &&
           gameRecording.events.back().code == endEvent;
}

// The table must already contain the new entry at place, since its name and score are copied from
// there. The list is rebuilt in table order, so recordings whose entries have left the table drop
// out.
void KeepTableRecordings(int place) {
    KeptGames kept = ReadKeptGames();
    const std::vector<uint8_t> before = PackKeptGames(kept);
    std::vector<bool> taken(kept.games.size(), false);
    std::vector<KeptGame> games;
    for (int i = 1; i <= 10; ++i) {
        if (i == place) {
            // An unfinished or overflowed recording leaves the new entry with none. Going on
            // without a search also keeps it from taking an older recording with the same name and
            // score.
            if (!FinishedRecording()) continue;
            KeptGame game;
            game.nameLength = scoreTable[i].nameLength;
            std::memcpy(game.name, scoreTable[i].name, 8);
            game.score = scoreTable[i].score;
            game.recording = EncodeRecording(gameRecording);
            games.push_back(std::move(game));
        } else if (const KeptGame* game = KeptGameOf(kept, i, taken)) {
            games.push_back(*game);
        }
    }
    kept.games = std::move(games);
    // Nothing to keep and nothing kept: no file is made for it.
    const std::vector<uint8_t> after = PackKeptGames(kept);
    if (after != before) SaveFile(keptGamesFile, after, {LinkRule::AsTheKernel, 0, true});
}

// Takes and gives YYYYMMDD: 20240315 gives 20240314, and 20250101 gives 20241231.
static int32_t DayBefore(int32_t day) {
    int year = day / 10000, month = day / 100 % 100, date = day % 100 - 1;
    if (date == 0) {
        if (--month == 0) {
            month = 12;
            --year;
        }
        // Tries 31 and steps down to the month's real last day: from 20240301 it passes 31 and 30
        // and stops at 20240229.
        date = 31;
        while (!RealDay(year * 10000 + month * 100 + date)) --date;
    }
    return year * 10000 + month * 100 + date;
}

void CountFinishedGame() {
    if (watchingGame || gameRecording.events.empty()) return;
    int32_t pieces = 0;
    // Codes below pauseEvent are drops, so each comparison adds 1 for a piece placed and 0 for a
    // pause or the end.
    for (const RecordedEvent& event : gameRecording.events) pieces += event.code < pauseEvent;
    const int32_t points = score == 0 ? 10 : score;
    // Works the rows back from the score: 10 points for each piece, and 100 for each completion of
    // two rows. With 23 pieces and 430 points, (430 - 230) / 100 = 2 completions, so 4 rows.
    const int32_t rows = 2 * ((points - 10 * pieces) / 100);
    // Nothing is written beside the table without its hold: while another game keeps it, this
    // game goes uncounted rather than wait for ever or write over that game's save.
    if (!HoldDataFile(scoreFile, true)) {
        Say("statistiques non enregistrées : un autre jeu tient le fichier des scores",
            "statistics not saved: another game holds the score file");
        return;
    }
    // A RunTimeFailure is reported and goes no further, so the hold on the score file is still
    // released below.
    try {
        KeptGames kept = ReadKeptGames();
        GameStatistics& s = kept.statistics;
        ++s.gamesPlayed;
        // A negative value turned into an unsigned one would add a huge number to the total, so it
        // counts as 0.
        s.rowsCompleted += static_cast<uint32_t>(rows > 0 ? rows : 0);
        s.pointsScored += static_cast<uint64_t>(points > 0 ? points : 0);
        // The first game sets the best score whatever it is, with nothing earlier to beat.
        if (s.gamesPlayed == 1 || points > s.bestScore) s.bestScore = points;
        const int32_t day = gameRecording.day;
        if (day != 0) {
            // A second game on the same day neither lengthens the run nor restarts it. After
            // 20240229, a game on 20240301 adds one; a game on 20240302 starts again at 1.
            if (day != s.lastDailyDay) {
                // A day before the last (a clock put back) starts the run again.
                s.dailyRun = s.lastDailyDay == DayBefore(day) ? s.dailyRun + 1 : 1;
                s.lastDailyDay = day;
            }
            if (s.dailyRun > s.longestDailyRun) s.longestDailyRun = s.dailyRun;
            // A new day replaces the day's best even with a lower score; on the same day an equal
            // score leaves the earlier one in place.
            if (day != s.dayBestDay || points > s.dayBestScore) {
                s.dayBestDay = day;
                s.dayBestScore = points;
                s.dayBestRows = rows;
            }
        }
        SaveFile(keptGamesFile, PackKeptGames(kept), {LinkRule::AsTheKernel, 0, true});
    } catch (const RunTimeFailure& failure) {
        Say("statistiques non enregistrées : " + failure.message, "statistics not saved: " + failure.message);
    }
    ReleaseDataFile(scoreFile);
}

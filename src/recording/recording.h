// A game kept as what decided it: the seed of the menu click, then each accepted drop, each
// pause (which puts the seed back) and the end, each with the play clock's reading. Played
// through the rules again, it gives the same game. The file format is in docs/recordings.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

inline constexpr uint8_t recordingVersion = 1;
// The seeds the clock gives at a menu click: hundredths of a day. A game's number is its seed.
inline constexpr uint32_t gameNumberLimit = 24u * 60 * 60 * 100;
inline constexpr size_t recordingHeaderBytes = 20;
inline constexpr size_t recordingTrailerBytes = 4;
// Each event takes two bytes at least, so no more than this many fit in the largest recording.
inline constexpr uint32_t maxRecordedEvents = 30000;
inline constexpr size_t largestRecording = 64 * 1024;
// A time step is written in at most four bytes of seven bits: 31 days in hundredths.
inline constexpr uint32_t maxTimeStep = (1u << 28) - 1;

// An event's code: a drop's cell (column + row x 5), or one of these.
inline constexpr uint8_t pauseEvent = 50;
inline constexpr uint8_t endEvent = 51;

struct RecordedEvent {
    uint8_t code;
    uint32_t playHundredths;  // the play clock when it happened, from the game's start
};

struct Recording {
    Language language = Language::French;
    uint32_t seed = 0;
    int32_t day = 0;  // YYYYMMDD for a game of the day, else 0
    std::vector<RecordedEvent> events;
};

// What is wrong with a recording, for a message in the player's language.
enum class RecordingFault {
    None,
    TooLarge,
    CutShort,
    NotARecording,
    UnknownVersion,
    Damaged,
    OutOfRange,
    OutOfOrder,
    RefusedDrop,
};

std::vector<uint8_t> EncodeRecording(const Recording& recording);
// Checks the whole file before anything is kept: size, header, checksum, every event, and that
// the game ends once, last (or, for a game still in progress, not at all). `reason` says what is
// wrong in one line of English.
RecordingFault ParseRecording(std::string_view bytes, Recording& recording, std::string& reason,
                              bool inProgress = false);
// The fault as the player reads it, in the game's language.
std::string RecordingFaultText(RecordingFault fault);
uint32_t RecordingChecksum(const uint8_t* bytes, size_t size);

// ---- The game of the day --------------------------------------------------------------

// The game of the day's number for a date in UTC.
uint32_t DailySeed(int year, int month, int day);
// Whether YYYYMMDD is a real date of the years 1970 to 9999.
bool RealDay(int32_t day);

// ---- The game being recorded ------------------------------------------------------------

// The recording of the game in progress, or of the last game played.
extern Recording gameRecording;
// The game of the day being played: its date as YYYYMMDD; 0 for any other game. Set by the
// program before the game starts.
extern int32_t recordingDay;
// From the menu click to the end; a game left by "Quitter" or a closed window stays open.
extern bool recordingOpen;
// The recording grew too long to be kept; the game goes on unrecorded.
extern bool recordingOverflowed;

void RecordGameStart(uint32_t seed);
void RecordDrop(int16_t column, int16_t row);
void RecordPause();
void RecordGameEnd();
// The recordings' globals back to their first values, for one process that runs the game
// again from the start (the tests): ResetRecording calls ResetKeptGames and ResetResume, each
// beside its own.
void ResetRecording();
void ResetKeptGames();
void ResetResume();
// The recording goes on from a game in progress brought back (ResumeRecordedGame).
void ContinueRecording(const Recording& recording);

// ---- Playing a recording by the rules ---------------------------------------------------

struct RulesOutcome {
    int32_t score = 0;  // as it enters the best scores: a game with no points counts 10
    int32_t rows = 0;   // rows completed, two at each completion
    int32_t pieces = 0;
};
// Plays the events through the rules of play from a new game at the recording's seed; false,
// with the reason, at the first drop the rules refuse. It draws nothing and uses the game's
// globals: nothing of the game in progress survives it.
bool PlayByTheRules(const Recording& recording, RulesOutcome& outcome, std::string& reason);

// ---- Kept beside the best scores ----------------------------------------------------------
// "scorzant.rec", beside the score file and written under the same hold: the recording of each
// game of the best-score table, and the statistics of every game played. The score file
// itself never changes shape.

inline constexpr char keptGamesFile[] = "scorzant.rec";

struct GameStatistics {
    uint32_t gamesPlayed = 0;
    uint32_t rowsCompleted = 0;
    uint64_t pointsScored = 0;
    int32_t bestScore = 0;
    int32_t lastDailyDay = 0;  // the last day whose game of the day was played, YYYYMMDD
    uint32_t dailyRun = 0;     // days in a row, to that day, on which it was played
    uint32_t longestDailyRun = 0;
    int32_t dayBestDay = 0;  // the game of the day's best result, kept apart from the table
    int32_t dayBestScore = 0;
    int32_t dayBestRows = 0;
};

struct KeptGame {
    uint8_t nameLength = 0;
    char name[8] = {};
    int32_t score = 0;
    std::vector<uint8_t> recording;
};

struct KeptGames {
    GameStatistics statistics;
    std::vector<KeptGame> games;  // at most ten, in no particular order
};

// Reads the file as it is now. What cannot be read is left out and said on the error output,
// in the player's language; nothing here stops the game.
KeptGames ReadKeptGames();
std::vector<uint8_t> PackKeptGames(const KeptGames& kept);
// The recording kept for place 1..10 of the best-score table, matched by its name and score
// (the n-th of equal entries takes the n-th recording); empty when there is none.
std::vector<uint8_t> RecordingOfPlace(const KeptGames& kept, int place);
// Under the score file's hold, once the table in memory holds the finished game at `place`
// (0 for none): the recordings of the games still in the table are kept, the finished game's
// added, and the file written before the table is.
void KeepTableRecordings(int place);
// At the end of each game played (not watched): the statistics brought up to date, under the
// hold. A failure to write them is said and the game goes on.
void CountFinishedGame();
// A game watched again changes neither the table nor the statistics.
extern bool watchingGame;
// Set by the program: every new game is this game number, else one from the clock.
extern bool gameNumberChosen;
extern uint32_t chosenGameNumber;

// ---- Watching a recording again -------------------------------------------------------------

// The mouse readings that play the recorded game again from the title screen, `speed` times
// faster than it was played, ending a while after its game-over screen shows. The program
// chooses the recording's number and language and sets watchingGame before the game starts.
std::vector<PlayedReading> WatchingReadings(const Recording& recording, int speed);
// Reads a recording from outside (a file, the table) and checks it by the rules: the game it
// plays, or false with why in the player's language. `score`, when not 0, is the score the
// table gives it, which the rules must earn.
bool CheckedRecording(const std::vector<uint8_t>& bytes, int32_t score, Recording& recording, std::string& why);
// The recording of place 1..10 of the best-score table as its files hold it; false, with why,
// when there is none or it is not the game the table says. Loads the score file as start-up does.
bool TableRecording(int place, std::vector<uint8_t>& bytes, std::string& why);
// Everything the game needs to play the recording again with its screens, `speed` times faster:
// its number, language and day, the gestures, and the notice passed over.
void PrepareWatching(const Recording& recording, int speed);
// Before RunGame, in a program that reads its recordings from its working directory: when
// `path` holds a valid game, the run plays it back `speed` times faster, in the language the
// run has; one that is not is said on the error output, in the player's language, and the run
// starts as ever. True when it is watched.
bool WatchGameFrom(const std::string& path, int speed);

// ---- A game in progress brought back ------------------------------------------------------

// Set by the program before the game starts: the start-up ends in this game, rebuilt from its
// recording (read as a game in progress), instead of on the title.
extern bool resumeKeptGame;
extern Recording keptGameInProgress;
// The game of the recording, on screen and played on: its board, score, next piece and play
// clock, and its recording going on. False, the menu on screen, when the rules refuse it.
bool ResumeRecordedGame(const Recording& recording);

// The desktop program's part of recordings: passing one on, watching one, the game of a
// number or of the day, and the statistics. Every message is in the player's language.
#include "desktop/recordings.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "recording/recording.h"

// Packs the date into one decimal number, year first, so 5 March 2024 becomes 20240305 and later
// days compare greater. tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
static int32_t TodayInUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

// Takes the packed day apart again: 20240305 gives 2024, then 202403 % 100 = 3, then 5, printed as
// 2024-03-05.
static std::string DayText(int32_t day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
    return text;
}

// The returned 1 is the exit status, so the two commands can return this call directly; ChooseGame
// ignores it and answers false.
static int Refuse(const std::string& why) {
    std::fprintf(stderr, "zantel: %s\n", why.c_str());
    return 1;
}

int ExportRecording(const CommandLine& line, bool french) {
    // main returns from this command before its own assignments to gameLanguage, so it is set
    // here, ahead of the first message.
    gameLanguage = french ? Language::French : Language::English;
    std::vector<uint8_t> bytes;
    std::string why;
    try {
        // Fetched before the output file is opened, so a failure here leaves an existing file of
        // that name untouched.
        if (!TableRecording(line.exportPlace, bytes, why)) return Refuse(why);
    } catch (const RunTimeFailure& failure) {
        return Refuse(failure.message);
    }
    std::ofstream file(line.exportFile, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Tested only after close, which flushes the last buffered bytes: this one check covers a
    // failed open, write or flush.
    if (!file) return Refuse(InGameLanguage("impossible d'écrire ", "cannot write ") + line.exportFile);
    return 0;
}

int ShowStatistics(bool french) {
    gameLanguage = french ? Language::French : Language::English;
    GameStatistics s;
    try {
        s = ReadKeptGames().statistics;
    } catch (const RunTimeFailure& failure) {
        return Refuse(failure.message);
    }
    // A run that missed a day is over: it goes on only from today or yesterday.
    const int32_t today = TodayInUtc();
    // Subtracting 1 can leave the calendar: 20240301 gives 20240300, and the loop steps down
    // through the unreal numbers to 20240229. The lower bound guarantees that it ends.
    int32_t yesterday = today - 1;
    while (!RealDay(yesterday) && yesterday > 19700101) --yesterday;
    const uint32_t run = s.lastDailyDay == today || s.lastDailyDay == yesterday ? s.dailyRun : 0;
    // Integer division drops the fraction, so 250 points over 3 games show as 83; no games played
    // shows 0 instead of dividing by zero.
    const uint64_t average = s.gamesPlayed == 0 ? 0 : s.pointsScored / s.gamesPlayed;
    std::string text = InGameLanguage("Parties jouées : ", "Games played: ") + std::to_string(s.gamesPlayed) + "\n";
    text += InGameLanguage("Meilleur score : ", "Best score: ") + std::to_string(s.bestScore) + "\n";
    text += InGameLanguage("Score moyen : ", "Average score: ") + std::to_string(average) + "\n";
    text += InGameLanguage("Rangées complétées : ", "Rows completed: ") + std::to_string(s.rowsCompleted) + "\n";
    text += InGameLanguage("Partie du jour, jours de suite : ", "Game of the day, days in a row: ") +
            std::to_string(run) + InGameLanguage(" (record : ", " (longest: ") + std::to_string(s.longestDailyRun) +
            ")\n";
    // Day 0 stands for no result yet, and the line is left out.
    if (s.dayBestDay != 0)
        text += InGameLanguage("Meilleur résultat du ", "Best result of ") + DayText(s.dayBestDay) + InGameLanguage(" : ", ": ") +
                std::to_string(s.dayBestScore) + InGameLanguage(" points, ", " points, ") +
                std::to_string(s.dayBestRows) + InGameLanguage(" rangées\n", " rows\n");
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A place of the table is a number from 1 to 10; anything else names a file.
static bool IsPlace(const std::string& text, int& place) {
    // Two digits at most, and nothing else, so stoi can neither throw nor overflow. "07" is place
    // 7, while "0" and "11" fail the range below and are taken as file names.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    place = std::stoi(text);
    return place >= 1 && place <= 10;
}

static bool ReadRecordingFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = InGameLanguage("impossible de lire ", "cannot read ") + path;
        return false;
    }
    // Never more than one byte past the largest recording is read.
    bytes.assign(largestRecording + 1, 0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the stream's fail state, which is expected here; gcount
    // tells how much really arrived. An oversized file keeps its extra byte, so its length still
    // gives it away.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return true;
}

bool ChooseGame(const CommandLine& line) {
    // Watching takes precedence over the game of the day, and that over a numbered game. With none
    // of them, nothing is changed and the answer is true.
    if (!line.watch.empty()) {
        std::vector<uint8_t> bytes;
        std::string why;
        int place = 0;
        Recording recording;
        try {
            const bool read = IsPlace(line.watch, place) ? TableRecording(place, bytes, why)
                                                         : ReadRecordingFile(line.watch, bytes, why);
            // The check runs only on bytes that were read, so `why` still holds the reading error
            // when that came first.
            if (!read || !CheckedRecording(bytes, 0, recording, why)) {
                Refuse(why);
                return false;
            }
        } catch (const RunTimeFailure& failure) {
            Refuse(failure.message);
            return false;
        }
        // Saved so that a language given on the line survives whatever PrepareWatching does to
        // gameLanguage.
        const Language language = gameLanguage;
        PrepareWatching(recording, line.speed);
        if (line.language) gameLanguage = language;  // the line's language wins
        return true;
    }
    if (line.daily) {
        const int32_t today = TodayInUtc();
        // With this set, each menu click seeds the game from chosenGameNumber rather than from the
        // clock, so later games of the same run repeat the number.
        gameNumberChosen = true;
        chosenGameNumber = DailySeed(today / 10000, today / 100 % 100, today % 100);
        recordingDay = today;
        std::printf("%s %s%s%u\n", InGameLanguage("Partie du jour", "Game of the day"), DayText(today).c_str(),
                    InGameLanguage(" : n° ", ": number "), chosenGameNumber);
    } else if (line.gameNumber) {
        gameNumberChosen = true;
        chosenGameNumber = *line.gameNumber;
        std::printf("%s %u\n", InGameLanguage("Partie n°", "Game number"), chosenGameNumber);
    }
    // Redirected output is buffered, and without this the line could stay unseen until the game
    // ends.
    std::fflush(stdout);
    return true;
}

// A recording watched again through the game itself: the gestures that made its events are
// made again, on the clock, from the title screen to the game-over screen. What the game does
// with them is what it did then, since the same drops on the same deal give the same game.
#include <cstdio>

#include "recording/recording.h"
#include "screens/screens.h"

namespace {

struct Gestures {
    std::vector<PlayedReading> readings;
    int speed;

    void Reading(int16_t buttons, int x, int y, uint32_t after) {
        readings.push_back({buttons, static_cast<int16_t>(x), static_cast<int16_t>(y), after / speed});
    }
    void Click(int x, int y, uint32_t after) {
        Reading(0, x, y, after);
        Reading(1, x, y, 8);
        Reading(0, x, y, 8);
    }
    // The piece taken from its box and carried to the cell in a few steps, released so that its
    // corner lies on the cell's, over `time` hundredths.
    void Drag(int x, int y, uint32_t before, uint32_t time) {
        const int fromX = 410, fromY = 160;
        Reading(0, fromX, fromY, before);
        Reading(1, fromX, fromY, 4);
        for (int step = 1; step <= 4; ++step)
            Reading(1, fromX + (x - fromX) * step / 4, fromY + (y - fromY) * step / 4, time / 4);
        Reading(0, x, y, 4);
    }
};

}  // namespace

std::vector<PlayedReading> WatchingReadings(const Recording& recording, int speed) {
    Gestures gestures{{}, speed < 1 ? 1 : speed};
    gestures.Click(300, 200, 100);  // the title: the menu
    gestures.Click(80, 9, 100);     // "Jeu": the recording's game, from its number
    uint32_t before = 0;
    for (const RecordedEvent& event : recording.events) {
        const uint32_t gap = event.playHundredths - before;
        before = event.playHundredths;
        if (event.code == pauseEvent) {
            gestures.Click(440, 9, gap);  // "Pause", a moment, and back
            gestures.Click(440, 9, 150);
        } else if (event.code == endEvent) {
            gestures.Click(80, 9, gap);  // "Jeu": the game is over
            gestures.Reading(0, 80, 9, 400);  // its board and result shown a while
        } else {
            // The carrying takes half the time since the last event, at most half a second.
            const uint32_t carry = gap / 2 < 50 ? gap / 2 : 50;
            gestures.Drag(32 + 40 * (event.code % 5), 60 + 26 * (event.code / 5), gap - carry, carry);
        }
    }
    return gestures.readings;
}

bool CheckedRecording(const std::vector<uint8_t>& bytes, int32_t score, Recording& recording, std::string& why) {
    std::string reason;
    const RecordingFault fault =
        ParseRecording(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), recording, reason);
    if (fault != RecordingFault::None) {
        why = RecordingFaultText(fault) + " (" + reason + ")";
        return false;
    }
    RulesOutcome outcome;
    if (!PlayByTheRules(recording, outcome, reason)) {
        why = RecordingFaultText(RecordingFault::RefusedDrop) + " (" + reason + ")";
        return false;
    }
    if (score != 0 && outcome.score != score) {
        why = InGameLanguage("l'enregistrement ne fait pas ce score : ", "the recording does not earn that score: ") +
              std::to_string(outcome.score);
        return false;
    }
    return true;
}

bool TableRecording(int place, std::vector<uint8_t>& bytes, std::string& why) {
    if (place < 1 || place > 10) {
        why = InGameLanguage("la place doit aller de 1 à 10", "the place must be 1 to 10");
        return false;
    }
    // No table, no recording: none is made for asking.
    if (!ReadFileIfPresent("scorzant.dta", 0)) {
        why = InGameLanguage("aucun enregistrement pour la place ", "no recording for place ") + std::to_string(place);
        return false;
    }
    LoadScoreFile();
    bytes = RecordingOfPlace(ReadKeptGames(), place);
    if (bytes.empty()) {
        why = InGameLanguage("aucun enregistrement pour la place ", "no recording for place ") + std::to_string(place);
        return false;
    }
    Recording recording;
    return CheckedRecording(bytes, scoreTable[place].score, recording, why);
}

void PrepareWatching(const Recording& recording, int speed) {
    gameLanguage = recording.language;
    gameNumberChosen = true;
    chosenGameNumber = recording.seed;
    recordingDay = recording.day;
    watchingGame = true;
    PlayBackMouse(WatchingReadings(recording, speed));
    PushKey(' ');  // the notice goes at once
}

bool WatchGameFrom(const std::string& path, int speed) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileIfPresent(path, largestRecording + 1);
    if (!bytes) return false;
    Recording recording;
    std::string why;
    if (!CheckedRecording(*bytes, 0, recording, why)) {
        std::fprintf(stderr, "%s%s\n", InGameLanguage("zantel : partie à regarder refusée : ",
                                                      "zantel: game to watch refused: "), why.c_str());
        return false;
    }
    const Language language = gameLanguage;
    PrepareWatching(recording, speed);
    gameLanguage = language;
    return true;
}

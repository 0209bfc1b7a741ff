// Recording the game as it is played: the game's own hooks call these at each event that
// changes the game, and the bytes so far are reported after each, so that a backend may keep
// them as they grow.
#include <cmath>

#include "field/field.h"
#include "frame/frame.h"
#include "recording/recording.h"

Recording gameRecording;
int32_t recordingDay = 0;
bool recordingOpen = false;
bool recordingOverflowed = false;

// What the bytes so far take, to stop before the largest recording a reader accepts.
static size_t encodedBytes = 0;

void ResetRecording() {
    gameRecording = Recording{};
    recordingDay = 0;
    recordingOpen = false;
    recordingOverflowed = false;
    encodedBytes = 0;
    ResetKeptGames();
    ResetResume();
}

// The play clock, to the hundredth: what was banked when play was last left, and the time
// since play came back. Never less than the last event's, so a reader finds them in order.
static uint32_t PlayHundredths() {
    const double elapsed =
        ElapsedSince(segmentStart.hour, segmentStart.minute, segmentStart.second, segmentStart.hundredths);
    const double hundredths = std::round((bankedSeconds + elapsed) * 100);
    uint32_t now = hundredths >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(hundredths);
    if (!gameRecording.events.empty()) {
        const uint32_t last = gameRecording.events.back().playHundredths;
        if (now < last) now = last;
        if (now - last > maxTimeStep) now = last + maxTimeStep;
    }
    return now;
}

static size_t StepBytes(uint32_t step) {
    size_t bytes = 1;
    while (step >= 0x80) {
        step >>= 7;
        ++bytes;
    }
    return bytes;
}

static void Append(uint8_t code) {
    if (!recordingOpen || recordingOverflowed) return;
    const uint32_t now = PlayHundredths();
    const uint32_t last = gameRecording.events.empty() ? 0 : gameRecording.events.back().playHundredths;
    const size_t bytes = 1 + StepBytes(now - last);
    // Room is always left for the end, the longest event.
    const bool roomLeft = gameRecording.events.size() + 2 <= maxRecordedEvents &&
                          encodedBytes + bytes + 5 <= largestRecording;
    if (code != endEvent && !roomLeft) {
        recordingOverflowed = true;
        return;
    }
    gameRecording.events.push_back({code, now});
    encodedBytes += bytes;
    ReportGameRecording(EncodeRecording(gameRecording), code == endEvent);
}

void RecordGameStart(uint32_t seed) {
    gameRecording = Recording{};
    gameRecording.language = gameLanguage;
    gameRecording.seed = seed;
    gameRecording.day = recordingDay;
    recordingOpen = true;
    recordingOverflowed = false;
    encodedBytes = recordingHeaderBytes + recordingTrailerBytes;
    ReportGameRecording(EncodeRecording(gameRecording), false);
}

void ContinueRecording(const Recording& recording) {
    gameRecording = recording;
    recordingOpen = true;
    recordingOverflowed = false;
    const std::vector<uint8_t> bytes = EncodeRecording(gameRecording);
    encodedBytes = bytes.size();
    ReportGameRecording(bytes, false);
}

void RecordDrop(int16_t column, int16_t row) { Append(static_cast<uint8_t>(column + row * 5)); }

// A second pause before any drop changes nothing: the seed is back already.
void RecordPause() {
    if (!gameRecording.events.empty() && gameRecording.events.back().code == pauseEvent) return;
    Append(pauseEvent);
}

void RecordGameEnd() {
    if (!recordingOpen) return;
    Append(endEvent);
    recordingOpen = false;
    // As the game-over screen counts it.
    ReportGameScore(score == 0 ? 10 : score);
    CountFinishedGame();
}

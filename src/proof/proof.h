#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Larger recordings are refused before they are read.
inline constexpr std::size_t maxRecordingBytes = 64 * 1024;

struct RecordingProof {
    bool valid = false;
    std::string reason;    // why it is refused, one line of English, when !valid
    uint32_t seed = 0;     // the game's number
    int32_t day = 0;       // YYYYMMDD when it is that day's game of the day (its seed checked), else 0
    int32_t score = 0;     // the score the game earns, as it would enter the best scores
    int32_t rows = 0;      // rows completed
    int32_t pieces = 0;    // pieces placed
    std::string language;  // "fr" or "en"
};

// Plays the recording through the game's own rules with the headless backend, in this
// process. It uses the game's global state: one call at a time (callers serialise).
RecordingProof ProveRecording(std::string_view bytes);

// The game of the day's number for a date in UTC.
uint32_t DailySeed(int year, int month, int day);

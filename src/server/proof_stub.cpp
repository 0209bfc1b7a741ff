// A stand-in for the recordings' proof until the real one is built: it reads a small text
// format of the server tests' own ("zantel-test-recording" then "KEY VALUE" lines).
#include <charconv>
#include <string>

#include "proof/proof.h"

// Packs the date as decimal digits, so 2024, 3, 9 becomes 20240309, then multiplies in unsigned
// arithmetic, which wraps modulo 2^32.
uint32_t DailySeed(int year, int month, int day) {
    return static_cast<uint32_t>(year * 10000 + month * 100 + day) * 2654435761u;
}

// Each refusal returns early with its reason; valid is set only once every line has been read.
RecordingProof ProveRecording(std::string_view bytes) {
    RecordingProof proof;
    if (bytes.size() > maxRecordingBytes) {
        proof.reason = "the recording is too large";
        return proof;
    }
    constexpr std::string_view magic = "zantel-test-recording\n";
    if (bytes.substr(0, magic.size()) != magic) {
        proof.reason = "not a recording";
        return proof;
    }
    bytes.remove_prefix(magic.size());
    int64_t day = 0;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        // A last line without a newline gives npos: substr then took all that was left, and the
        // whole remainder is dropped, which ends the loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        const auto space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, space), value = line.substr(space + 1);
        if (key == "language") {
            proof.language = std::string(value);
            continue;
        }
        int64_t number = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The whole value must be digits, so "12x" is refused. This holds for unknown keys too,
        // though their numbers are then ignored.
        if (error != std::errc() || rest != value.data() + value.size() || number < 0 || number > 0xffffffffLL) {
            proof.reason = "a number out of range";
            return proof;
        }
        if (key == "seed") proof.seed = static_cast<uint32_t>(number);
        if (key == "score") proof.score = static_cast<int32_t>(number);
        if (key == "rows") proof.rows = static_cast<int32_t>(number);
        if (key == "pieces") proof.pieces = static_cast<int32_t>(number);
        if (key == "day") day = number;
        if (key == "cheat") {
            proof.reason = "a drop the rules refuse";
            return proof;
        }
    }
    // Tested after the loop so that the seed and day lines may come in either order. 20240309
    // splits into 2024, 3 and 9; when the seed is not that date's, the recording stays valid but
    // the day is not set.
    if (day != 0 && proof.seed == DailySeed(int(day / 10000), int(day / 100 % 100), int(day % 100)))
        proof.day = static_cast<int32_t>(day);
    // An unknown language becomes French rather than a refusal.
    if (proof.language != "fr" && proof.language != "en") proof.language = "fr";
    proof.valid = true;
    return proof;
}

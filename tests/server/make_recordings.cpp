// Recordings of real games for the server's tests and load measurements, played by the tests'
// own player (recorded_games.h) and checked by the proof the server runs.
//
//   zantel-server-recordings GAMES [PIECES] [KIND [DAY]]
//
// Prints one line a game: its recording in base64, as the API carries it, then the score,
// rows and pieces the proof gives it. KIND:
//   plain    GAMES games of numbers of their own, PIECES drops at most each (the default)
//   day      GAMES games of the day DAY (YYYYMMDD), each with other times between its events
//   liar     a game that claims the day DAY with another day's number
//   cheat    a game with a drop the rules refuse, its checksum made good
//   variants GAMES recordings from a few games, each with other times: as many distinct
//            recordings as asked, made quickly, for a load
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "proof/proof.h"
#include "recorded_games.h"

namespace {

std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += i + 1 < bytes.size() ? alphabet[group >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

// The recording with `step` hundredths between its events.
Recording Retimed(Recording recording, uint32_t step) {
    uint32_t clock = 0;
    for (RecordedEvent& event : recording.events) event.playHundredths = clock += step;
    return recording;
}

void Print(const Recording& recording) {
    const std::vector<uint8_t> bytes = EncodeRecording(recording);
    const RecordingProof proof = ProveRecording(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::printf("%s %d %d %d\n", Base64(bytes).c_str(), proof.score, proof.rows, proof.pieces);
}

uint32_t DaySeed(int32_t day) {
    return DailySeed(day / 10000, day / 100 % 100, day % 100);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: zantel-server-recordings GAMES [PIECES] [plain|day|liar|cheat|variants [DAY]]\n", stderr);
        return 2;
    }
    const int games = std::atoi(argv[1]);
    const int pieces = argc > 2 ? std::atoi(argv[2]) : 30;
    const std::string_view kind = argc > 3 ? argv[3] : "plain";
    const int32_t day = argc > 4 ? std::atoi(argv[4]) : 20261218;
    HeadlessReset();
    if (kind == "plain") {
        for (int n = 0; n < games; ++n) Print(PlannedRecording((uint32_t(n) * 104729u + 17u) % gameNumberLimit, pieces));
    } else if (kind == "day") {
        Recording daily = PlannedRecording(DaySeed(day), pieces);
        daily.day = day;
        for (int n = 0; n < games; ++n) Print(Retimed(daily, 100 + uint32_t(n)));
    } else if (kind == "liar") {
        Recording liar = PlannedRecording(DaySeed(day) + 1, pieces);
        liar.day = day;
        Print(liar);
    } else if (kind == "cheat") {
        Recording cheat = PlannedRecording(4242, pieces);
        // The second drop on the first one's cell, taken already.
        cheat.events[1].code = cheat.events[0].code;
        Print(cheat);
    } else if (kind == "variants") {
        std::vector<Recording> few;
        for (int n = 0; n < 20; ++n) few.push_back(PlannedRecording(uint32_t(n) * 7919u + 5u, pieces / 2 + n * pieces / 40));
        for (int n = 0; n < games; ++n) Print(Retimed(few[size_t(n) % few.size()], 100 + uint32_t(n) / uint32_t(few.size())));
    } else {
        return 2;
    }
    return 0;
}

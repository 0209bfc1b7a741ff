// What recordings cost: proving a 200-piece game, as the server does for every game it is
// sent, and reporting the recording after a drop, as the game does while it is played.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/recorded_games.h"
#include "proof/proof.h"

// A game of 200 pieces, paused where it helped: the first seed on which the planned player
// lasts that long.
static std::string LongGame() {
    for (uint32_t seed = 2;; ++seed) {
        const Recording recording = PlannedRecording(seed, 200, whenItHelps);
        if (DropsIn(recording) == 200) {
            const std::vector<uint8_t> bytes = EncodeRecording(recording);
            return std::string(bytes.begin(), bytes.end());
        }
    }
}

static void VerifyGameOf200Pieces(benchmark::State& run) {
    const std::string bytes = LongGame();
    RecordingProof proof;
    for (auto _ : run) {
        proof = ProveRecording(bytes);
        benchmark::DoNotOptimize(proof.score);
    }
    if (!proof.valid || proof.pieces != 200) run.SkipWithError(("not a 200-piece game: " + proof.reason).c_str());
    run.counters["bytes"] = static_cast<double>(bytes.size());
    run.counters["score"] = proof.score;
    run.counters["rows"] = proof.rows;
}
BENCHMARK(VerifyGameOf200Pieces)->Unit(benchmark::kMicrosecond);

// The bytes made again after a drop, at the 200th drop of a game.
static void ReportAfterADrop(benchmark::State& run) {
    const Recording recording = PlannedRecording(2, 200, whenItHelps);
    for (auto _ : run) {
        std::vector<uint8_t> bytes = EncodeRecording(recording);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(ReportAfterADrop)->Unit(benchmark::kMicrosecond);

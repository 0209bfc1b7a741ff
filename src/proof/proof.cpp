// Proving a recording: read it whole, then play it through the game's own rules. Nothing in it
// is taken on trust, the score least of all.
#include "proof/proof.h"

#include "recording/recording.h"

static_assert(maxRecordingBytes == largestRecording, "the proof and the game read the same recordings");

RecordingProof ProveRecording(std::string_view bytes) {
    RecordingProof proof;
    if (bytes.size() > maxRecordingBytes) {
        proof.reason = "larger than " + std::to_string(maxRecordingBytes) + " bytes";
        return proof;
    }
    Recording recording;
    if (ParseRecording(bytes, recording, proof.reason) != RecordingFault::None) return proof;
    RulesOutcome outcome;
    if (!PlayByTheRules(recording, outcome, proof.reason)) return proof;
    proof.valid = true;
    proof.seed = recording.seed;
    proof.day = recording.day;
    proof.score = outcome.score;
    proof.rows = outcome.rows;
    proof.pieces = outcome.pieces;
    proof.language = LanguageName(recording.language);
    return proof;
}

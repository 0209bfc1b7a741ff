// Feeds arbitrary bytes to the proof as a recording, once as they are and once with their
// checksum made right, so that the fuzzer reaches the events and the rules behind it. A game
// proved must read back to the same bytes and earn what its drops and rows add up to.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "proof/proof.h"
#include "recording/recording.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStart(argc, argv);
    return 0;
}

static void Prove(const std::string& bytes) {
    const RecordingProof proof = ProveRecording(bytes);
    if (!proof.valid) {
        if (proof.reason.empty() || proof.reason.find('\n') != std::string::npos) __builtin_trap();
        return;
    }
    Recording recording;
    std::string reason;
    if (ParseRecording(bytes, recording, reason) != RecordingFault::None) __builtin_trap();
    const std::vector<uint8_t> again = EncodeRecording(recording);
    if (std::string(again.begin(), again.end()) != bytes) __builtin_trap();
    const int32_t earned = proof.pieces == 0 ? 10 : 10 * proof.pieces + 50 * proof.rows;
    if (proof.score != earned || proof.pieces >= static_cast<int32_t>(recording.events.size())) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzResetMachine();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Prove(bytes);
    if (size >= 4 && size <= maxRecordingBytes) {
        const uint32_t sum = RecordingChecksum(data, size - 4);
        for (size_t i = 0; i < 4; ++i) bytes[size - 4 + i] = static_cast<char>(sum >> (8 * i));
        Prove(bytes);
    }
    return 0;
}

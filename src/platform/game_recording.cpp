// The game's recording as the game last reported it, for the backends that keep it.
#include "platform/backend.h"
#include "platform/platform.h"

std::vector<uint8_t> recordingOnShow;
bool recordingFinished = false;
uint32_t recordingGeneration = 0;
int32_t recordingScore = 0;

void ReportGameRecording(std::vector<uint8_t> bytes, bool finished) {
    recordingOnShow = std::move(bytes);
    recordingFinished = finished;
    if (!finished) recordingScore = 0;
    ++recordingGeneration;
}

void ReportGameScore(int32_t points) { recordingScore = points; }

// No recording, and whatever a backend kept of the last one is stale.
void ResetGameRecording() { ReportGameRecording({}, false); }

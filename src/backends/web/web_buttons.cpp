// What the page learns of the game, only from here, as the game reports it through the
// platform layer: its active buttons, around which the page widens a finger's tap to a size a
// finger can hit; whether the play field is on show, which the page may lay out in parts; whether a game is in progress, while which the page asks before the tab
// closes; whether starting again loses nothing, where the page takes a switch of language; and
// the game's recording.
#include <algorithm>

#include "backends/web/web_backend.h"
#include "platform/platform.h"

static constexpr int numbersPerButton = 5;
static int32_t handedOver[maxButtonsOnShow * numbersPerButton];
static int handedOverCount = -1;  // nothing handed over yet

void HandOverButtons() {
    // The text screen has no buttons, whatever the last graphics screen had.
    const int count = surfaceOpen ? buttonsOnShowCount : 0;
    int32_t areas[maxButtonsOnShow * numbersPerButton];
    for (int i = 0; i < count; ++i) {
        const ButtonArea& area = buttonsOnShow[i];
        int32_t* numbers = areas + i * numbersPerButton;
        numbers[0] = area.x1;
        numbers[1] = area.y1;
        numbers[2] = area.x2;
        numbers[3] = area.y2;
        numbers[4] = area.drawn ? 1 : 0;
    }
    const int used = count * numbersPerButton;
    if (count == handedOverCount && std::equal(areas, areas + used, handedOver)) return;
    std::copy(areas, areas + used, handedOver);
    handedOverCount = count;
    zantel_web_buttons(areas, count);
}

static int handedOverPlayField = -1;  // nothing handed over yet

// The play field on show, so that a page laid out for a phone held upright can arrange the
// play screen's parts; the text screen has none.
void HandOverPlayField() {
    const int shown = surfaceOpen && playFieldShown ? 1 : 0;
    if (shown == handedOverPlayField) return;
    handedOverPlayField = shown;
    zantel_web_play_field(shown != 0);
}

static bool handedOverInProgress = false;  // as a fresh page has it

void HandOverGameInProgress() {
    if (gameInProgress == handedOverInProgress) return;
    handedOverInProgress = gameInProgress;
    zantel_web_in_progress(gameInProgress);
}

static bool handedOverRestart = true;  // as a fresh page has it

void HandOverRestartLosesNothing() {
    if (restartLosesNothing == handedOverRestart) return;
    handedOverRestart = restartLosesNothing;
    zantel_web_restart_loses_nothing(restartLosesNothing);
}

static uint32_t handedOverGeneration = 0;  // as a fresh page has it: nothing reported

// The page keeps the recording of the game in progress, so that a reload brings the game back,
// and the finished game's, to watch, share or send.
void HandOverRecording() {
    if (recordingGeneration == handedOverGeneration) return;
    handedOverGeneration = recordingGeneration;
    zantel_web_recording(recordingOnShow.data(), static_cast<int32_t>(recordingOnShow.size()), recordingFinished,
                         recordingScore);
}

void ForgetHandedOverRecording() { handedOverGeneration = 0; }

// A fresh start: the page knows nothing yet.
void ForgetHandedOver() {
    handedOverCount = -1;
    handedOverPlayField = -1;
    handedOverInProgress = false;
    handedOverRestart = true;
}

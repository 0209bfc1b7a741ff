// A game brought back from its recording: a page reloaded, or closed and opened again, in the
// middle of a game finds it as it was left, in place of the title. The recording holds every
// event that changed the game, so playing it through the rules again gives the same board,
// score and next piece; the play clock takes the last event's reading.
#include <cstdio>

#include "field/field.h"
#include "frame/frame.h"
#include "recording/recording.h"
#include "render/render.h"
#include "screens/screens.h"

bool resumeKeptGame = false;
Recording keptGameInProgress;

void ResetResume() {
    resumeKeptGame = false;
    keptGameInProgress = Recording{};
}

bool ResumeRecordedGame(const Recording& recording) {
    // The menu as its click leaves it, then the game of that click.
    state = MenuScreen;
    SetActiveButtons(MenuScreen);
    EnterScreen(MenuScreen);
    RulesOutcome outcome;
    std::string reason;
    const Language language = gameLanguage;
    if (!PlayByTheRules(recording, outcome, reason)) {
        // Not a game these rules can bring back: the menu stays, as after a game ended.
        StartNewGame();
        score = 0;
        state = MenuScreen;
        previousState = MenuScreen;
        SetActiveButtons(MenuScreen);
        EnterScreen(MenuScreen);
        return false;
    }
    gameLanguage = language;
    const uint32_t played = recording.events.empty() ? 0 : recording.events.back().playHundredths;
    bankedSeconds = played / 100.0;
    playSeconds = bankedSeconds;
    ContinueRecording(recording);
    state = PlayScreen;
    previousState = PlayScreen;
    DrawButton(2, true);
    SetActiveButtons(PlayScreen);
    EnterScreen(PlayScreen);
    ReportGameInProgress(outcome.pieces > 0);
    return true;
}

void ResumeGameFrom(const std::string& path) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileIfPresent(path, largestRecording + 1);
    if (!bytes) return;
    Recording recording;
    std::string reason;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const RecordingFault fault = ParseRecording(text, recording, reason, true);
    if (fault != RecordingFault::None) {
        std::fprintf(stderr, "%s%s (%s)\n",
                     InGameLanguage("zantel : partie en cours non reprise : ", "zantel: game in progress not resumed: "),
                     RecordingFaultText(fault).c_str(), reason.c_str());
        return;
    }
    keptGameInProgress = std::move(recording);
    resumeKeptGame = true;
    PushKey(' ');  // the notice goes at once; the surface's start forgets the key
}

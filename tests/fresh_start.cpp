#include "fresh_start.h"

#include <gtest/gtest.h>

#include "field/field.h"
#include "frame/frame.h"
#include "recording/recording.h"
#include "render/render.h"
#include "screens/screens.h"

void ResetGameGlobals() {
    // frame/
    state = previousState = 0;
    savedSeed = 0;
    rulesPage = 0;
    quitRequested = false;
    pointerButtons = pointerX = pointerY = 0;
    pressButtons = lastX = lastY = 0;
    segmentStart = {};
    playSeconds = bankedSeconds = 0;
    // field/
    for (Piece& cell : boardCells) cell = {};
    for (int16_t& colour : topColours) colour = 0;
    nextPiece = {};
    columnCount = rowCount = cellWidth = cellHeight = 0;
    score = 0;
    for (int32_t& count : kindCounters) count = 0;
    rowsCleared = 0;
    patternPeriod = 0;
    // render/
    saveUnder.clear();
    dragActive = -1;
    levelShown = 0;
    // screens/
    for (MenuButton& button : buttonTable) button = {};
    for (ScoreEntry& entry : scoreTable) entry = {};
    for (std::vector<uint8_t>& picture : pictures) picture.clear();
    // recording/
    ResetRecorder();
}

namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStart(void (*reset)()) : resetBackend(reset) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetGameGlobals();
        resetBackend();
    }

private:
    void (*resetBackend)();
};

}  // namespace

void StartEveryTestAfresh(void (*resetBackend)()) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart(resetBackend));
}

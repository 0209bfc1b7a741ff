/*
 * Registers a GoogleTest listener that, as each test starts, resets the game's globals and then
 * the backend. This happens before the test's fixture is built, so whatever a fixture sets up
 * survives. GoogleTest owns the appended listener and deletes it.
 */
#include "fresh_start.h"

#include <gtest/gtest.h>

#include "field/field.h"
#include "frame/frame.h"
#include "recording/recording.h"
#include "render/render.h"
#include "screens/screens.h"

// One reset for each folder of the game, written beside the globals it covers.
void ResetGameGlobals() {
    ResetFrame();
    ResetField();
    ResetRender();
    ResetScreens();
    ResetRecording();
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

// zantel-tests: the game with the headless backend, and the code the window backends share.
#include <gtest/gtest.h>

#include "backends/headless/headless.h"
#include "backends/sdl/sdl_settings.h"
#include "backends/shared/key_wait.h"
#include "backends/shared/mouse_changes.h"
#include "fresh_start.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    StartEveryTestAfresh([] {
        HeadlessReset();
        // Tested here on their own, without a window backend to reset them.
        ResetKeyWait();
        ResetMouseChanges();
        ResetWindowSettings();
    });
    return RUN_ALL_TESTS();
}

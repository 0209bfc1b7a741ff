// The headless backend: input comes from a script, the clock is the script's, and the
// screen is only written out when a script asks for a shot. Every input call first plays
// the lines up to the next mouse reading, so a script reads in the order things happen.
#include <algorithm>
#include <cstdio>
#include <deque>

#include "backends/headless/headless.h"
#include "backends/headless/script.h"
#include "backends/shared/keyboard_play.h"
#include "backends/shared/png_writer.h"
#include "platform/backend.h"

namespace {

constexpr int64_t millisecondsPerDay = 24LL * 60 * 60 * 1000;
constexpr int64_t startOfDay = 10LL * 60 * 60 * 1000;  // 10:00:00.00

std::deque<ScriptStep> steps;
int64_t clockMilliseconds = startOfDay;
int16_t lastX = 0, lastY = 0, lastButtons = 0;
// The game waits for a key (a name for the best scores): the keys of keyboard play type.
bool waitingForKey = false;
int bandSteps = 0;
int failedShots = 0;
int keysTyped = 0;

void Advance(int64_t milliseconds) {
    clockMilliseconds = (clockMilliseconds + milliseconds) % millisecondsPerDay;
}

void TypeKeys(const std::string& bytes) {
    for (const char c : bytes) PushKey(static_cast<uint8_t>(c));
    keysTyped += static_cast<int>(bytes.size());
}

// A key as the keyboard gives it: while the game reads the mouse, keyboard play turns it into
// the readings that come next; otherwise it is typed.
void PressKey(PlayKey key) {
    const PlayKeyGesture gesture = PressPlayKey(keyboardPlay, key, false, surfaceOpen && !waitingForKey,
                                                false, lastX, lastY, lastButtons);
    for (int i = gesture.count - 1; i >= 0; --i) {
        ScriptStep reading(ScriptStep::Mouse);
        reading.buttons = gesture.steps[i].buttons;
        reading.x = gesture.steps[i].x;
        reading.y = gesture.steps[i].y;
        steps.push_front(reading);
    }
    if (gesture.taken) return;
    uint8_t bytes[2];
    const int count = KeyBytes(key, bytes);
    TypeKeys(std::string(bytes, bytes + count));
}

void CarryOut(const ScriptStep& step) {
    switch (step.kind) {
    case ScriptStep::Keys:
        TypeKeys(step.text);
        break;
    case ScriptStep::KeyboardKey:
        PressKey(step.key);
        break;
    case ScriptStep::Wait:
        Advance(step.milliseconds);
        break;
    case ScriptStep::Shot:
        if (!SaveScreenPng(step.text)) {
            ++failedShots;
            std::fprintf(stderr, "zantel-replay: cannot write the shot %s\n", step.text.c_str());
        }
        break;
    case ScriptStep::SetClock:
        HeadlessSetClock(step.clock);
        break;
    case ScriptStep::Mouse:
        lastX = step.x;
        lastY = step.y;
        lastButtons = step.buttons;
        break;
    }
}

// Plays the lines up to the next mouse reading. For a look at the keys, a key pressed after
// one already typed in this look comes when the game next asks: what it does depends on what
// the game is doing then (typing a name, or reading the mouse again after it).
void CarryOutUntilMouse(bool forKeys = false) {
    const int before = keysTyped;
    while (!steps.empty() && steps.front().kind != ScriptStep::Mouse) {
        if (forKeys && steps.front().kind == ScriptStep::KeyboardKey && keysTyped != before) return;
        const ScriptStep step = steps.front();
        steps.pop_front();
        CarryOut(step);
    }
}

}  // namespace

void HeadlessReset() {
    ResetPlatform();
    steps.clear();
    clockMilliseconds = startOfDay;
    lastX = 0;
    lastY = 0;
    lastButtons = 0;
    waitingForKey = false;
    keyboardPlay = {};
    bandSteps = 0;
    failedShots = 0;
    keysTyped = 0;
}

bool HeadlessLoadScript(const std::string& script, std::string& error) {
    return ParseScript(script, steps, error);
}

void HeadlessSetClock(ClockReading reading) {
    const int64_t milliseconds =
        ((reading.hour * 60LL + reading.minute) * 60 + reading.second) * 1000 + reading.hundredths * 10LL;
    clockMilliseconds = milliseconds % millisecondsPerDay;
}

int HeadlessBandSteps() { return bandSteps; }
bool HeadlessScriptUsedUp() { return steps.empty(); }
int HeadlessFailedShots() { return failedShots; }

void BackendOpenSurface() {}
void BackendCloseSurface() {}

void BackendReadMouse(int16_t& buttons, int16_t& x, int16_t& y) {
    Advance(1);
    CarryOutUntilMouse();
    buttons = 0;
    if (steps.empty() && mousePlayedBack) {
        // A game watched again: the script's time stands still no longer, it runs to the
        // next reading due.
        Advance(std::max<int32_t>(PlayedReadingDueInMilliseconds(), 9));
    } else if (steps.empty()) {
        closeRequested = true;
    } else {
        buttons = steps.front().buttons;
        CarryOut(steps.front());
        steps.pop_front();
    }
    x = lastX;
    y = lastY;
}

void BackendPollKeys() {
    Advance(1);
    if (steps.empty() && !mousePlayedBack) closeRequested = true;
    CarryOutUntilMouse(true);
}

void BackendWaitKey() {
    Advance(1);
    const int before = keysTyped;
    waitingForKey = true;
    CarryOutUntilMouse(true);
    // Nothing typed before the next reading: the script goes on, readings included, until a
    // key comes, as a player would move the mouse about before typing.
    while (keysTyped == before && !steps.empty()) {
        const ScriptStep step = steps.front();
        steps.pop_front();
        CarryOut(step);
    }
    if (keysTyped == before) closeRequested = true;
    waitingForKey = false;
}

ClockReading BackendReadClock() {
    const int64_t hundredths = clockMilliseconds / 10;
    return {static_cast<uint16_t>(hundredths / 360000), static_cast<uint16_t>(hundredths / 6000 % 60),
            static_cast<uint16_t>(hundredths / 100 % 60), static_cast<uint16_t>(hundredths % 100)};
}

void BackendBandStepShown() { ++bandSteps; }

// A script's files are the working directory's own: nothing to bring in or keep.
void BackendHoldFile(const std::string&) {}
void BackendReleaseFile(const std::string&) {}

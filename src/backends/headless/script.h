// A replay script read into the steps the headless backend plays back.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "backends/shared/keyboard_play.h"
#include "platform/platform.h"

struct ScriptStep {
    enum Kind { Keys, Wait, Shot, SetClock, Mouse, KeyboardKey };
    explicit ScriptStep(Kind what) : kind(what) {}
    Kind kind;
    std::string text;  // the key bytes, or the file name of a shot
    int64_t milliseconds = 0;
    ClockReading clock = {};
    int16_t buttons = 0, x = 0, y = 0;
    PlayKey key = PlayKey::Enter;  // a key of keyboard play, by name
};

// Appends the steps of a whole script, or nothing at all when a line is malformed; the
// error then starts with "line N:".
bool ParseScript(const std::string& script, std::deque<ScriptStep>& steps, std::string& error);

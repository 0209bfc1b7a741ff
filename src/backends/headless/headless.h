// The headless backend's own controls, for tests and zantel-replay: input comes from a
// script of lines (see zantel-replay), the clock is the script's.
#pragma once

#include <string>

#include "platform/platform.h"

// Back to a fresh state: the platform layer as the program starts (ResetPlatform: no keys,
// pointer hidden, window open, surface closed), no script, clock 10:00:00.00, pointer at
// (0, 0) with no button.
void HeadlessReset();
// Parses a whole script and queues it after what is left. On a malformed line nothing is
// queued and the message names the line number.
bool HeadlessLoadScript(const std::string& script, std::string& error);
void HeadlessSetClock(ClockReading reading);
// Band-scroll steps shown since the last reset.
int HeadlessBandSteps();
// True once every line queued so far has been played.
bool HeadlessScriptUsedUp();
// Shots that could not be written since the last reset (each one is reported on stderr).
int HeadlessFailedShots();

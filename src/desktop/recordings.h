// What the desktop program does with recordings before, or instead of, a game in the window.
#pragma once

#include "desktop/command_line.h"

// --export PLACE FILE: the exit status; no window is opened.
int ExportRecording(const CommandLine& line, bool french);
// --stats: the exit status.
int ShowStatistics(bool french);
// --game, --daily and --watch: the game chosen for the run. False, with the reason said, when a
// recording to watch cannot be watched.
bool ChooseGame(const CommandLine& line);

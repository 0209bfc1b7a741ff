// How the window looks at start and how the player left it: full screen, square pixels and
// its size. Filled from the settings file and the command line before the game starts; the
// window reads it when it opens and keeps it up to date, and it is written back at the end.
#pragma once

#include "backends/shared/settings_file.h"

extern WindowSettings windowSettings;

// Writes windowSettings to the player's settings file. Best effort: a failure is never fatal.
void SaveWindowSettings();

// Reads the player's settings file into windowSettings, then applies the command line's
// choices (true means asked for), which hold for this run only. Best effort, like the save.
void LoadWindowSettings(bool fullScreen, bool squarePixels);

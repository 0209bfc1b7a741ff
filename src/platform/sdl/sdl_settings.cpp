// The player's window settings, kept from one run to the next.
#include "platform/sdl/sdl_settings.h"

WindowSettings windowSettings;

void SaveWindowSettings() {}

// The player's window settings, kept from one run to the next in the settings file.
#include "backends/sdl/sdl_settings.h"

#include <cstdlib>
#include <string>

#include "backends/shared/settings_file.h"

WindowSettings windowSettings;

namespace {
std::string settingsPath;
std::string textRead;  // the file as it was read, so an unchanged one is not written again
WindowSettings fromFile, atStart;
}  // namespace

void LoadWindowSettings(bool fullScreen, bool squarePixels) {
    settingsPath = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    fromFile = WindowSettings{};
    if (!settingsPath.empty() && ReadSettingsFile(settingsPath, textRead)) ParseSettings(textRead, fromFile);
    windowSettings = fromFile;
    if (fullScreen) windowSettings.fullScreen = true;
    if (squarePixels) windowSettings.squarePixels = true;
    atStart = windowSettings;
}

void SaveWindowSettings() {
    if (settingsPath.empty()) return;
    const std::string text = FormatSettings(SettingsToKeep(fromFile, atStart, windowSettings));
    if (text != textRead && WriteSettingsFile(settingsPath, text)) textRead = text;
}

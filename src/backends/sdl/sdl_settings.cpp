// The player's window settings, kept from one run to the next in the settings file.
#include "backends/sdl/sdl_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

WindowSettings windowSettings;

namespace {
std::string settingsPath;
std::string textRead;  // the file as it was read, its other lines kept when it is written
WindowSettings fromFile, atStart;
bool fileOurs = false;  // read, or not there yet: the file may be written
}  // namespace

void LoadWindowSettings(bool fullScreen, bool squarePixels) {
    settingsPath = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    fromFile = WindowSettings{};
    textRead.clear();
    if (!settingsPath.empty()) RemoveSettingsStrays(settingsPath);
    struct stat status {};
    // A file that could not be read (too large, not a file) is never written over.
    fileOurs = false;
    if (!settingsPath.empty() && ReadSettingsFile(settingsPath, textRead)) {
        ParseSettings(textRead, fromFile);
        fileOurs = true;
    } else if (!settingsPath.empty() && lstat(settingsPath.c_str(), &status) != 0 && errno == ENOENT) {
        fileOurs = true;
    }
    windowSettings = fromFile;
    if (fullScreen) windowSettings.fullScreen = true;
    if (squarePixels) windowSettings.squarePixels = true;
    atStart = windowSettings;
}

void SaveWindowSettings() {
    if (settingsPath.empty() || !fileOurs) return;
    // Written only when a setting changed.
    const WindowSettings kept = SettingsToKeep(fromFile, atStart, windowSettings);
    if (kept == fromFile) return;
    const std::string text = UpdateSettings(textRead, kept);
    if (!WriteSettingsFile(settingsPath, text)) return;
    textRead = text;
    fromFile = kept;
}

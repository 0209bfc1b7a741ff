// The player's window settings, kept from one run to the next in the settings file.
#include "backends/sdl/sdl_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

WindowSettings windowSettings;

namespace {
std::string settingsPath;
WindowSettings atStart;
bool fileOurs = false;  // read, or not there yet: the file may be written

// Nothing at all at the file's name, not even a link: a file made there is the player's.
bool NothingThere(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}
}  // namespace

void ResetWindowSettings() {
    windowSettings = {};
    settingsPath.clear();
    atStart = {};
    fileOurs = false;
}

void LoadWindowSettings(bool fullScreen, bool squarePixels) {
    settingsPath = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    WindowSettings fromFile;
    // A file that could not be read (too large, not a file) is never written over.
    fileOurs = false;
    if (!settingsPath.empty()) {
        RemoveSettingsStrays(settingsPath);
        std::string text;
        const SettingsRead read = ReadSettingsFile(settingsPath, text);
        if (read == SettingsRead::Read) ParseSettings(text, fromFile);
        fileOurs = read == SettingsRead::Read || (read == SettingsRead::Missing && NothingThere(settingsPath));
        // Settings the player wrote must not be lost without a word.
        if (read == SettingsRead::TooLarge)
            std::fprintf(stderr,
                         InGameLanguage("zantel: %s : fichier des réglages de plus de %zu octets, ni lu ni réécrit\n",
                                        "zantel: %s: settings file larger than %zu bytes, neither read nor written\n"),
                         settingsPath.c_str(), largestSettingsFile);
    }
    windowSettings = fromFile;
    if (fullScreen) windowSettings.fullScreen = true;
    if (squarePixels) windowSettings.squarePixels = true;
    atStart = windowSettings;
}

void SaveWindowSettings() {
    if (settingsPath.empty() || !fileOurs) return;
    // Written only when the player changed a setting, and then into the file as it is now:
    // someone may have changed it during the game.
    const ChangedSettings changed = SettingsChanged(atStart, windowSettings);
    if (changed == ChangedSettings{}) return;
    std::string text;
    const SettingsRead read = ReadSettingsFile(settingsPath, text);
    if (read != SettingsRead::Read && !(read == SettingsRead::Missing && NothingThere(settingsPath))) return;
    const std::string updated = UpdateSettings(text, windowSettings, changed);
    if (updated != text && WriteSettingsFile(settingsPath, updated)) atStart = windowSettings;
}

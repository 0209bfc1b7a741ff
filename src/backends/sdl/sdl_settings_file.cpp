// The settings file's format and its safe reading and writing.
#include "backends/sdl/sdl_settings.h"

#include <sys/stat.h>

#include <cerrno>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace {

// No screen is wider or taller than this; a larger size can only be damage.
constexpr int largestSide = 16384;

// Strips \r as well, so a file with CRLF line ends parses like any other; a blank text gives an
// empty view. The result points into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Matches exact lower-case words only: "True" or "yes" returns false and leaves `result` alone.
// ParseSettings ignores the return value and relies on that to keep the earlier setting.
bool ParseSwitch(std::string_view value, bool& result) {
    if (value == "true" || value == "1") {
        result = true;
        return true;
    }
    if (value == "false" || value == "0") {
        result = false;
        return true;
    }
    return false;
}

bool ParseSide(std::string_view value, int& result) {
    // Five digits at most keep the sum below 100000, so `side` cannot overflow before the range
    // check. "00640" passes as 640; "+640" and "-1" fail on their sign.
    if (value.empty() || value.size() > 5) return false;
    int side = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '9') return false;
        side = side * 10 + (digit - '0');
    }
    if (side < 1 || side > largestSide) return false;
    result = side;
    return true;
}

// Makes each missing directory on the way to `directory`, private to the player as the
// configuration directories are meant to be.
void MakeDirectories(const std::string& directory) {
    // Starting at 1 skips the root's slash. For "/a/b" the first pass makes "/a"; the next finds
    // no slash, so substr takes the whole path, makes "/a/b" and returns.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        // The result is ignored because mkdir also fails on a directory that already exists.
        mkdir(directory.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

}  // namespace

std::string SettingsPath(const char* configHome, const char* home) {
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/zantel/zantel.conf";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/zantel/zantel.conf";
    return {};
}

void ParseSettings(const std::string& text, WindowSettings& settings) {
    // Held apart from `settings` until the whole text is read: 0 means no such line, -1 that the
    // last one was invalid. "width=800" followed by "width=abc" ends at -1, so the size is
    // dropped, while a later valid line would restore it.
    int width = 0, height = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = Trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string_view::npos) continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        // Everything after the first '=' is the value, so a note at the end of a line spoils it:
        // "fullscreen=true # mine" is not a valid switch.
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == "fullscreen") ParseSwitch(value, settings.fullScreen);
        if (key == "square-pixels") ParseSwitch(value, settings.squarePixels);
        if (key == "width" && !ParseSide(value, width)) width = -1;
        if (key == "height" && !ParseSide(value, height)) height = -1;
        if (key == "lang")
            if (const std::optional<Language> language = LanguageNamed(value)) settings.language = language;
    }
    if (width > 0 && height > 0) {
        settings.width = width;
        settings.height = height;
    }
}

std::string FormatSettings(const WindowSettings& settings) {
    std::string text = "# Zantel : la fenêtre telle que le joueur l'a laissée / the window as it was left\n";
    text += std::string("fullscreen=") + (settings.fullScreen ? "true" : "false") + "\n";
    text += std::string("square-pixels=") + (settings.squarePixels ? "true" : "false") + "\n";
    // A size never set is left out, since ParseSide would refuse a 0 on the next reading.
    if (settings.width > 0 && settings.height > 0) {
        text += "width=" + std::to_string(settings.width) + "\n";
        text += "height=" + std::to_string(settings.height) + "\n";
    }
    if (settings.language) text += std::string("lang=") + LanguageName(*settings.language) + "\n";
    return text;
}

// A size counts as changed only when both sides are positive, so a window that never had one
// cannot put zeros in the file.
ChangedSettings SettingsChanged(const WindowSettings& atStart, const WindowSettings& atEnd) {
    return {atEnd.fullScreen != atStart.fullScreen, atEnd.squarePixels != atStart.squarePixels,
            atEnd.width > 0 && atEnd.height > 0 && (atEnd.width != atStart.width || atEnd.height != atStart.height)};
}

std::string UpdateSettings(const std::string& text, const WindowSettings& settings,
                           const ChangedSettings& changed) {
    const std::string_view keys[] = {"fullscreen", "square-pixels", "width", "height"};
    const std::string values[] = {settings.fullScreen ? "true" : "false",
                                  settings.squarePixels ? "true" : "false", std::to_string(settings.width),
                                  std::to_string(settings.height)};
    // Runs parallel to `keys` and `values`, so the order must match. Width and height share one
    // flag and are always written as a pair.
    const bool owned[] = {changed.fullScreen, changed.squarePixels, changed.size, changed.size};
    constexpr int known = 4;
    bool written[known] = {};
    std::string result =
        text.empty() ? "# Zantel : la fenêtre telle que le joueur l'a laissée / the window as it was left\n" : "";
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The text is cut at \n only, so a CRLF line still ends in \r here; it is noted so that a
        // rewritten line keeps its ending.
        const bool crlf = line.ends_with('\r');
        const std::string_view trimmed = Trimmed(line);
        const size_t equals = trimmed.find('=');
        const std::string_view key = trimmed.empty() || trimmed[0] == '#' || equals == std::string_view::npos
                                         ? ""
                                         : Trimmed(trimmed.substr(0, equals));
        // Stops only at a key that is both known and changed. Otherwise k reaches `known` and the
        // line is copied untouched, as are comments, whose key is empty.
        int k = 0;
        while (k < known && (keys[k] != key || !owned[k])) ++k;
        // A setting's every line takes its new value, so that none of them says otherwise.
        if (k < known) {
            // The line is rebuilt, not patched: "  width = 640" becomes "width=800", without its
            // spacing.
            result += std::string(keys[k]) + "=" + values[k] + (crlf ? "\r" : "");
            written[k] = true;
        } else {
            result += line;
        }
        if (end != std::string_view::npos) result += '\n';
    }
    // Ends an unfinished last line first, or an added setting would run into it, as in
    // "lang=frwidth=800".
    if (!result.empty() && !result.ends_with('\n')) result += '\n';
    for (int k = 0; k < known; ++k)
        if (owned[k] && !written[k]) result += std::string(keys[k]) + "=" + values[k] + "\n";
    return result;
}

SettingsRead ReadSettingsFile(const std::string& path, std::string& text) {
    // Whatever else stops the reading gives the defaults, silently.
    try {
        // The limit is one byte over the largest size allowed, so a file of exactly 65536 bytes is
        // accepted and a larger one can be told from it.
        const std::optional<std::vector<uint8_t>> bytes =
            ReadFileIfPresent(path, largestSettingsFile + 1, false, LinkRule::PlayersOwn);
        // errno must be read before any other call can change it. The difference matters to the
        // save: Missing may lead to a new file, NotAFile never does. `text` stays as it was unless
        // the result is Read.
        if (!bytes) return errno == ENOENT ? SettingsRead::Missing : SettingsRead::NotAFile;
        if (bytes->size() > largestSettingsFile) return SettingsRead::TooLarge;
        text.assign(bytes->begin(), bytes->end());
        return SettingsRead::Read;
    } catch (const RunTimeFailure&) {
        return SettingsRead::NotAFile;
    }
}

bool WriteSettingsFile(const std::string& path, const std::string& text) {
    const size_t slash = path.rfind('/');
    // A bare file name, or a file directly under the root, has no directory to make.
    if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash));
    try {
        SaveFile(path, std::vector<uint8_t>(text.begin(), text.end()),
                 {LinkRule::PlayersOwn, 0, true});
        return true;
    } catch (const RunTimeFailure&) {
        // SaveWindowSettings then leaves atStart alone, so the change still counts as unsaved.
        return false;
    }
}

// Runs before the settings are read at start, so a failed clean-up is swallowed rather than
// allowed to stop the loading.
void RemoveSettingsStrays(const std::string& path) {
    try {
        RemoveStrays(path, LinkRule::PlayersOwn);
    } catch (const RunTimeFailure&) {
    }
}

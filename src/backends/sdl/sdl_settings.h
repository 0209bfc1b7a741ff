// The player's window settings, kept from one run to the next in a settings file of a few
// `key=value` lines. Reading and writing it is best effort: a file that is missing, damaged or
// of the wrong kind gives the defaults, and a failed write only means the next run starts as
// this one did. sdl_settings_file.cpp holds the file's format and its safe reading and
// writing, sdl_settings.cpp the run's settings.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

// How the window looks: full screen, square pixels and its size; and the game's language.
struct WindowSettings {
    bool fullScreen = false;
    bool squarePixels = false;
    int width = 0, height = 0;  // the window's size in window units; 0 when never set
    // lang=en or lang=fr, written by the player; the game never changes it.
    std::optional<Language> language;
    bool operator==(const WindowSettings&) const = default;
};

// $XDG_CONFIG_HOME/zantel/zantel.conf, or ~/.config/zantel/zantel.conf when XDG_CONFIG_HOME is
// unset, empty or relative; empty when neither gives a place.
std::string SettingsPath(const char* configHome, const char* home);

// Reads the lines it knows over `settings`; a line that is unknown or does not hold a valid
// value is skipped, and a size is taken only when both of its halves are valid.
void ParseSettings(const std::string& text, WindowSettings& settings);
std::string FormatSettings(const WindowSettings& settings);
// Which settings the player changed during this run: only those are written back, so that a
// command-line option holds for one run only, and whatever else changed in the file meanwhile
// (by hand, or by another game) stays as it is.
struct ChangedSettings {
    bool fullScreen = false, squarePixels = false, size = false;
    bool operator==(const ChangedSettings&) const = default;
};
ChangedSettings SettingsChanged(const WindowSettings& atStart, const WindowSettings& atEnd);

// The file's text with the lines of the `changed` settings set to `settings`, a missing one
// added at the end; every other line, comments, the language and lines of other versions,
// stays as it was. An empty text becomes a new file of those settings.
std::string UpdateSettings(const std::string& text, const WindowSettings& settings,
                           const ChangedSettings& changed);

// A settings file is a few dozen bytes; one of a player who keeps notes in it may be a few
// kilobytes. One larger than this is not read, and never written.
inline constexpr size_t largestSettingsFile = 64 * 1024;
enum class SettingsRead { Read, Missing, TooLarge, NotAFile };
// Reading and writing follow the same links: the player's own, wherever they lead (a link
// into a dotfiles folder is read and written through); a link of anyone else is neither.
//
// The file's text, when it is Read: not when it is missing, not a regular file, unreadable or
// behind a link the player did not make (NotAFile), or larger than largestSettingsFile. Never
// waits on a FIFO.
SettingsRead ReadSettingsFile(const std::string& path, std::string& text);
// Replaces the file by `text` as a data file is saved (a fresh file put in its place in one
// step, keeping the old file's owner, group and mode; in place where no new file can be made),
// making the missing directories. The file is only ever the player's own: a file of another
// user (root's game too) is never written. False, with nothing written, otherwise or on any
// failure.
bool WriteSettingsFile(const std::string& path, const std::string& text);
// Removes the copies that killed saves left beside the file.
void RemoveSettingsStrays(const std::string& path);

// ---- This run's settings ------------------------------------------------------------

// How the window looks at start and how the player left it: filled from the settings file and
// the command line before the game starts; the window reads it when it opens and keeps it up
// to date, and it is written back at the end.
extern WindowSettings windowSettings;

// Writes the settings the player changed during this run into the player's settings file, as
// it is now. Best effort: a failure is never fatal.
void SaveWindowSettings();

// Reads the player's settings file into windowSettings, then applies the command line's
// choices (true means asked for), which hold for this run only. Best effort, like the save; a
// file too large to be one is said in one line on the error output, in the game's language.
void LoadWindowSettings(bool fullScreen, bool squarePixels);
// As before the settings were loaded, with no file to write: for one process that starts again
// (the tests).
void ResetWindowSettings();

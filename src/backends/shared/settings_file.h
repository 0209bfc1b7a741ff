// The player's settings file: a few `key=value` lines kept from one run to the next. Reading
// and writing it is best effort: a file that is missing, damaged or of the wrong kind gives the
// defaults, and a failed write only means the next run starts as this one did.
#pragma once

#include <string>

// How the window looks: full screen, square pixels and its size.
struct WindowSettings {
    bool fullScreen = false;
    bool squarePixels = false;
    int width = 0, height = 0;  // the window's size in window units; 0 when never set
};


// $XDG_CONFIG_HOME/zantel/zantel.conf, or ~/.config/zantel/zantel.conf when XDG_CONFIG_HOME is
// unset, empty or relative; empty when neither gives a place.
std::string SettingsPath(const char* configHome, const char* home);

// Reads the lines it knows over `settings`; a line that is unknown or does not hold a valid
// value is skipped, and a size is taken only when both of its halves are valid.
void ParseSettings(const std::string& text, WindowSettings& settings);
std::string FormatSettings(const WindowSettings& settings);

// What to keep for the next run: the window's size as it was left; full screen and square
// pixels as they were left when the player changed them during this run, otherwise as the file
// had them, so that a command-line option holds for one run only.
WindowSettings SettingsToKeep(const WindowSettings& fromFile, const WindowSettings& atStart,
                              const WindowSettings& atEnd);

// The file's text; false when it is missing, unreadable, not a regular file or larger than a
// settings file ever is. Never waits on a FIFO.
bool ReadSettingsFile(const std::string& path, std::string& text);
// Replaces the file by `text` in one step (a fresh temporary file renamed over it, as a data
// file is saved, keeping the old file's owner, group and mode), through a symbolic link to its
// target, making the missing directories. A directory or anything else but a plain file in
// its place is left alone. False on any failure, with nothing left behind.
bool WriteSettingsFile(const std::string& path, const std::string& text);

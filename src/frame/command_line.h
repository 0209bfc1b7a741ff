// The program's options, read before anything else starts.
#pragma once

#include <string>

enum class CommandLineAction { Play, Help, Version, Mistake };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Play;
    bool fullScreen = false;       // --fullscreen
    bool squarePixels = false;     // --square-pixels
    std::string mistake;           // the first argument not understood
    bool mistakeIsOption = false;  // it came before "--" and looks like an option
};

// A mistake anywhere wins over --help, and --help over --version.
CommandLine ParseCommandLine(int argumentCount, const char* const* arguments);

// Whether the player reads French, from the usual locale variables in their order of
// precedence (each may be null).
bool FrenchLocale(const char* lcAll, const char* lcMessages, const char* lang);

std::string HelpText(bool french);
// The message for an argument not understood, for the error output: an unknown option, or an
// argument the game does not take.
std::string MistakeText(const std::string& mistake, bool option, bool french);

// The program's options, read before anything else starts.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

enum class CommandLineAction { Play, Help, Version, Mistake, Export, Statistics };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Play;
    bool fullScreen = false;           // --fullscreen
    bool squarePixels = false;         // --square-pixels
    std::optional<Language> language;  // --lang en, --lang fr (or --lang=en, --lang=fr)
    std::string mistake;               // the first argument not understood
    bool mistakeIsOption = false;      // it came before "--" and looks like an option
    bool languageMistake = false;      // it is a language --lang does not know, or none
    std::string valueMistakeOf;        // the option whose value it is: out of range, or none
    std::optional<uint32_t> gameNumber;  // --game NUMBER
    bool daily = false;                  // --daily
    std::string watch;                   // --watch PLACE|FILE
    int speed = 1;                       // --speed N, 1 to 16
    int exportPlace = 0;                 // --export PLACE FILE
    std::string exportFile;
};

// A mistake anywhere wins over --help, and --help over --version.
CommandLine ParseCommandLine(int argumentCount, const char* const* arguments);

// The language of the game: the command line's choice, else the settings file's, else the
// locale's (LocaleLanguage); French, the game's own, when none of them names one.
Language ChooseLanguage(std::optional<Language> commandLine, std::optional<Language> settingsFile,
                        std::optional<Language> locale);

std::string HelpText(bool french);
// The message for the argument not understood, for the error output: an unknown option, an
// argument the game does not take, or a language it does not speak.
std::string MistakeText(const CommandLine& line, bool french);

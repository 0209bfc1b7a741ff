// The desktop program: its options first, then the game in a window.
#include <cstdio>
#include <cstdlib>

#include "version.h"

#include "backends/sdl/sdl_settings.h"
#include "frame/command_line.h"
#include "frame/frame.h"

// Turns the parsed command line into a printed text with exit status 0, 1 or 2, or, for Play
// alone, into a game whose result becomes the status.
int main(int argumentCount, char** arguments) {
    const CommandLine line = ParseCommandLine(argumentCount, arguments);
    // getenv gives null for an unset variable.
    const bool french = FrenchLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    switch (line.action) {
    case CommandLineAction::Help:
        std::fputs(HelpText(french).c_str(), stdout);
        // Buffered text may fail to be written only here, as on a full disk, so the flush decides
        // the status.
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLineAction::Version:
        std::fputs("zantel " ZANTEL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLineAction::Mistake:
        std::fputs(MistakeText(line.mistake, french).c_str(), stderr);
        return 2;
    case CommandLineAction::Play:
        break;
    }
    LoadWindowSettings(line.fullScreen, line.squarePixels);
    return RunGame();
}

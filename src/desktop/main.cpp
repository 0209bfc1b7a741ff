// The desktop program: its options first, then the game in a window.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "version.h"

#include "backends/sdl/sdl_settings.h"
#include "desktop/command_line.h"
#include "desktop/recordings.h"
#include "frame/frame.h"

// A closed terminal (SIGHUP) or SIGQUIT ends the game as SIGTERM does: the window's library
// turns that one into a request to close, so a name being typed is kept. Ignored ones (nohup)
// stay ignored.
static void AsTermination(int) { kill(getpid(), SIGTERM); }

static void EndOnHangUpAsOnTermination() {
    for (const int number : {SIGHUP, SIGQUIT}) {
        struct sigaction action {};
        struct sigaction previous {};
        action.sa_handler = AsTermination;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (sigaction(number, &action, &previous) == 0 && previous.sa_handler == SIG_IGN)
            sigaction(number, &previous, nullptr);
    }
}

int main(int argumentCount, char** arguments) {
    const CommandLine line = ParseCommandLine(argumentCount, arguments);
    const std::optional<Language> locale =
        LocaleLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    // The help and the messages speak the language asked for on the line, else the locale's.
    const bool french = ChooseLanguage(line.language, std::nullopt, locale) == Language::French;
    switch (line.action) {
    case CommandLineAction::Help:
        std::fputs(HelpText(french).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLineAction::Version:
        std::fputs("zantel " ZANTEL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLineAction::Mistake:
        std::fputs(MistakeText(line, french).c_str(), stderr);
        return 2;
    case CommandLineAction::Export:
        return ExportRecording(line, french);
    case CommandLineAction::Statistics:
        return ShowStatistics(french);
    case CommandLineAction::Play:
        break;
    }
    EndOnHangUpAsOnTermination();
    // The settings file's own line cannot choose the language of what is said about reading it.
    gameLanguage = ChooseLanguage(line.language, std::nullopt, locale);
    LoadWindowSettings(line.fullScreen, line.squarePixels);
    gameLanguage = ChooseLanguage(line.language, windowSettings.language, locale);
    if (!ChooseGame(line)) return 1;
    return RunGame();
}

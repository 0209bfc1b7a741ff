// The program in the browser: the page has put the data files in the working directory and
// chosen the game's language, and handed over a game to watch or a game left in progress; when
// the game ends, the canvas shows our end screen (or, after an error, the text screen as the game
// left it) and the page offers another game.
#include "backends/web/web_end_screen.h"
#include "backends/web/web_backend.h"
#include "frame/frame.h"
#include "recording/recording.h"

int main() {
    gameLanguage = zantel_web_english() ? Language::English : Language::French;
    // The page puts here the recording of a game to watch, or of a game left in progress (a
    // reload, a closed tab).
    const bool watching = WatchGameFrom("partie-a-regarder.zrec", zantel_web_watch_speed());
    zantel_web_watching(watching);
    if (!watching) ResumeGameFrom("partie-en-cours.zrec");
    const int status = RunGame();
    // The game's last report (its end) may have come with no sleep after it.
    HandOverRecording();
    if (status == 0) WriteEndScreen();
    PresentIfChanged();
    zantel_web_ended(status);
    return status;
}

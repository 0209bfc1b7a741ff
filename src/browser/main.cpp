// The program in the browser: the page has put the data files in the working directory and
// chosen the game's language; when the game ends, the canvas shows our end screen (or, after an
// error, the text screen as the game left it) and the page offers another game.
#include "backends/web/web_end_screen.h"
#include "backends/web/web_backend.h"
#include "frame/frame.h"

int main() {
    gameLanguage = zantel_web_english() ? Language::English : Language::French;
    const int status = RunGame();
    if (status == 0) WriteEndScreen();
    PresentIfChanged();
    zantel_web_ended(status);
    return status;
}

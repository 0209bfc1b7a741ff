// The program in the browser: the page has put the data files in the working directory;
// when the game ends, the canvas keeps the text screen and the page offers another game.
#include <cstdio>

#include "frame/frame.h"
#include "platform/web/web_backend.h"

int main() {
    NoteStoredFiles();
    int status = RunGame();
    // The game polls between saving and ending, so this finds nothing new unless the game
    // stopped on an error right after a save.
    try {
        StoreChangedFiles();
    } catch (const RunTimeFailure& failure) {
        std::fprintf(stderr, "zantel: erreur d'exécution : %s\n", failure.message.c_str());
        status = 1;
    }
    PresentIfChanged();
    zantel_web_ended(status);
    return status;
}

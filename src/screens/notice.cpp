// The notice shown in text mode before graphics start: what the game is, its version and
// its licence, for a few seconds or until a key is pressed. ZANTEL_VERSION comes from the
// build.
#include <iterator>

#include "frame/frame.h"
#include "screens/screens.h"
#include "version.h"

namespace {

// Rows 8 to 22 of the text screen, one line each; accents are code page 437 bytes.
// clang-format off
const char* const frenchLines[] = {
    "ZANTEL",
    "Un jeu de r\x82" "flexion : prolongez les cordes qui pendent au-dessus du plateau.",
    "",
    "Version " ZANTEL_VERSION,
    "Logiciel libre, licence MIT",
    "",
    "Faites glisser les morceaux de corde sur le plateau avec la souris :",
    "chaque morceau doit continuer les cordes au-dessus et au-dessous de lui.",
    "Les deux rang\x82" "es du haut, une fois pleines, s'en vont et rapportent 100 points.",
    "Les r\x8A" "gles compl\x8A" "tes sont dans le menu \xAER\x8A" "gles\xAF.",
    "",
    "\x90" "chap, sur l'\x82" "cran titre, quitte le jeu.",
    "",
    "",
    "Appuyez sur une touche pour continuer",
};
const char* const englishLines[] = {
    "ZANTEL",
    "A puzzle game: continue the ropes that hang above the board.",
    "",
    ("Version " ZANTEL_VERSION),  // one line, however the compiler reads the pair
    "Free software, MIT licence",
    "",
    "Drag the pieces of rope onto the board with the mouse:",
    "each piece must continue the ropes above and below it.",
    "The two top rows, once full, slide away and score 100 points.",
    "The full rules are in the \"Rules\" menu.",
    "",
    "Escape, on the title screen, quits the game.",
    "",
    "",
    "Press a key to continue",
};
static_assert(std::size(frenchLines) == std::size(englishLines));
// clang-format on

}  // namespace

void ShowNotice() {
    ClearTextScreen();
    MarkSegmentStart();
    SetTextCursor(1, 8);
    for (size_t row = 0; row < std::size(frenchLines); ++row)
        WriteTextLine(InGameLanguage(frenchLines[row], englishLines[row]));
    // The key that ends the wait stays in the buffer for the title screen, where Escape
    // ends the program. A closed window ends the wait too: nobody is left to read it.
    while (!KeyWaiting() && !closeRequested &&
           ElapsedSince(segmentStart.hour, segmentStart.minute, segmentStart.second,
                        segmentStart.hundredths) <= 10.0) {
    }
}

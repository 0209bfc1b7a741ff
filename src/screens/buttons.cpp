// The ten buttons: the menu bar along the top edge, the push buttons of the rules and
// best-scores panels, and two invisible hit areas for the title and game-over screens.
#include <string>

#include "platform/platform.h"
#include "render/render.h"
#include "screens/screens.h"

// Rectangles and codes never change; only the active flags of buttonTable do.
extern const MenuButton buttonDefaults[11];
const MenuButton buttonDefaults[11] = {
    {0, 0, 0, 0, 0, false},          // index 0 is not used
    {0, 0, 638, 348, 2, false},      // the whole screen (title)
    {30, 4, 130, 14, 4, false},      // Jeu
    {150, 4, 250, 14, 7, false},     // Scores
    {270, 4, 370, 14, 5, false},     // Règles
    {390, 4, 490, 14, 9, false},     // Pause
    {510, 4, 610, 14, 11, false},    // Quitter
    {0, 20, 638, 348, 7, false},     // everything below the menu bar (game over)
    {50, 240, 120, 252, 2, false},   // O.K.
    {130, 240, 200, 252, 3, false},  // Suivant
    {210, 240, 280, 252, 4, false},  // Précéd.
};

// The captions in each language. Each fits its face: eleven characters on a menu-bar button,
// seven on a push button.
// clang-format off
static const char* const frenchLabels[11] = {
    "", "", "Jeu", "Scores", "R\x8Agles", "Pause", "Quitter", "", "  O.K.", "Suivant", "Pr\x82" "c\x82" "d.",
};
static const char* const englishLabels[11] = {
    "", "", "Game", "Scores", "Rules", "Pause", "Quit", "", "  O.K.", "Next", "Prev.",
};
// clang-format on

static const char* ButtonLabel(int index) {
    return InGameLanguage(frenchLabels[index], englishLabels[index]);
}

MenuButton buttonTable[11];

void ResetScreens() {
    for (MenuButton& button : buttonTable) button = {};
    ResetScoreTable();
    ResetPictures();
}

void InitButtonTable() {
    for (int index = 1; index <= 10; ++index) {
        buttonTable[index] = buttonDefaults[index];
        buttonTable[index].active = false;
    }
}

bool PointInButton(int16_t x, int16_t y, int index) {
    const MenuButton& button = buttonTable[index];
    return button.x1 <= x && x <= button.x2 && button.y1 <= y && y <= button.y2;
}

// Where active buttons overlap, the lowest index wins: on the title screen the whole-screen
// button shadows "Quitter".
int16_t HitTestButtons(int16_t x, int16_t y) {
    for (int index = 1; index <= 10; ++index)
        if (PointInButton(x, y, index) && buttonTable[index].active) return buttonTable[index].code;
    return -1;
}

void DrawButton(int index, bool pressed) {
    const MenuButton& button = buttonTable[index];
    HidePointer();
    DrawPanel(button.x1, button.y1, button.x2, button.y2, 2, 0, pressed);
    SetDrawColour(0);
    const std::string caption = ButtonLabel(index);
    if (!caption.empty()) DrawText(button.x1 + 8, button.y1 + 2, caption);
    ShowPointer();
}

// In the game's order, but "Quitter" last: the keys walk the buttons in this order, and a
// player tabbing to the screen's own button ("O.K.") must never meet "Quitter" first. It
// overlaps no button after it, so the order the game tests the others in stands.
void ReportActiveButtons() {
    static constexpr int quitButton = 6;
    ButtonArea areas[maxButtonsOnShow];
    int count = 0;
    const auto add = [&](int index) {
        const MenuButton& button = buttonTable[index];
        if (button.active)
            areas[count++] = {button.x1, button.y1, button.x2, button.y2, ButtonLabel(index)[0] != '\0'};
    };
    for (int index = 1; index <= 10; ++index)
        if (index != quitButton) add(index);
    add(quitButton);
    ReportButtonsOnShow(areas, count);
}

// Nothing is erased: a button switched off stays on screen until its area is cleared.
void DrawActiveButtons() {
    for (int index = 1; index <= 10; ++index)
        if (buttonTable[index].active) DrawButton(index, false);
}

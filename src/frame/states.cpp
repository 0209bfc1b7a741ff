// The screens' state machine: each finished gesture becomes a change of screen or a
// command, and each screen is set up on entry.
#include "field/field.h"
#include "frame/frame.h"
#include "recording/recording.h"
#include "render/render.h"
#include "screens/screens.h"

// The menu-bar button of the screen that a code opens: "Jeu", "Scores", "Règles", "Pause".
static int MenuButtonOf(int16_t code) {
    switch (code) {
    case PlayScreen:
        return 2;
    case ScoresScreen:
        return 3;
    case RulesScreen:
        return 4;
    case PauseScreen:
        return 5;
    default:
        return 0;
    }
}

bool HandleClick(int16_t x, int16_t y) {
    const int16_t code = HitTestButtons(x, y);
    if (code == QuitRequest) return true;

    switch (state) {
    case TitleScreen:
        if (code == MenuScreen) state = MenuScreen;
        break;
    case MenuScreen:
        // Every click here takes a fresh seed and keeps it, so a pause can put it back; a game
        // chosen by its number takes that number instead.
        SeedFromClock();
        if (gameNumberChosen) randomSeed = chosenGameNumber;
        savedSeed = randomSeed;
        if (MenuButtonOf(code) != 0) {
            state = code;
            DrawButton(MenuButtonOf(code), true);
        }
        break;
    case PlayScreen:
        if (code == -1) return false;  // a drop on the board was already handled by the drag
        if (code == PlayScreen) {
            RecordGameEnd();
            DrawButton(2, false);
            state = GameOverScreen;
            previousState = MenuScreen;
        } else if (code == ScoresScreen || code == RulesScreen || code == PauseScreen) {
            state = code;
            DrawButton(MenuButtonOf(code), true);
        }
        break;
    case RulesScreen:
        if (code == 2) {
            ClearWorkArea();
            DrawButton(4, false);
            state = previousState;
            rulesPage = 1;
        } else if (code == 3) {
            ++rulesPage;
        } else if (code == 4) {
            --rulesPage;
        }
        break;
    case GameOverScreen:
        if (code > 0) state = ScoresScreen;
        break;
    case ScoresScreen:
        if (code > 0) {
            ClearWorkArea();
            DrawButton(3, false);
            state = previousState;
        }
        break;
    case PauseScreen:
        if (code > 0) {
            ClearWorkArea();
            DrawButton(5, false);
            state = previousState;
        }
        break;
    default:
        break;
    }

    // A click on no button sets the same screen up again.
    SetActiveButtons(state);
    EnterScreen(state);
    return false;
}

void SetActiveButtons(GameState screen) {
    bool active[11] = {};
    switch (screen) {
    case TitleScreen:
        active[1] = true;
        break;
    case MenuScreen:
    case PlayScreen:
        active[2] = active[3] = active[4] = active[5] = true;
        break;
    case RulesScreen:
    case ScoresScreen:
        active[8] = true;
        break;
    case GameOverScreen:
        active[2] = active[3] = active[7] = true;
        break;
    case PauseScreen:
        active[2] = active[5] = true;
        break;
    default:
        break;
    }
    active[6] = true;  // "Quitter" answers on every screen
    for (int index = 1; index <= 10; ++index) buttonTable[index].active = active[index];
    ReportActiveButtons();
    ReportPlayFieldOnShow(screen == PlayScreen);
    // Only the title's loop reads the keyboard; elsewhere keys wait for the name entry.
    ReportKeysRead(screen == TitleScreen);
    ReportRestartLosesNothing(screen == TitleScreen || screen == MenuScreen);
}

// A finished game qualifies for the best scores when it beats the tenth entry.
static bool BeatsTenthScore() { return score > scoreTable[10].score; }

static void EnterMenuScreen() {
    ReportGameInProgress(false);
    ClearWorkArea();
    DrawActiveButtons();
    score = 0;
    previousState = MenuScreen;
}

static void EnterPlayScreen() {
    if (previousState == MenuScreen) {
        StartNewGame();
        RecordGameStart(savedSeed);
    }
    DrawBoard();
    playSeconds = bankedSeconds;
    MarkSegmentStart();
    previousState = PlayScreen;
    DrawStatusPanel();
}

static void EnterRulesScreen() {
    bankedSeconds = playSeconds;
    ShowRulesPage(rulesPage);
    DrawActiveButtons();
}

static void EnterGameOverScreen() {
    ReportGameInProgress(false);
    previousState = MenuScreen;
    if (score == 0) score = 10;
    // The board of the finished game stays on screen around the result picture.
    // A picture shorter than its own header announces is not pasted.
    const std::vector<uint8_t>& picture = pictures[BeatsTenthScore() ? 4 : 5];
    if (PictureIsWhole(picture.data(), picture.size())) PasteImage(460, 260, picture.data());
}

static void EnterScoresScreen() {
    // A game watched again never enters the table.
    if (BeatsTenthScore() && previousState == MenuScreen && !watchingGame) {
        AddHighScore();
        score = 10;
    }
    ShowHighScores();
    bankedSeconds = playSeconds;
    DrawActiveButtons();
}

static void EnterPauseScreen() {
    // Back to the seed of the menu click that started the game.
    if (previousState == PlayScreen) RecordPause();
    randomSeed = savedSeed;
    bankedSeconds = playSeconds;
    ClearWorkArea();
}

void EnterScreen(GameState screen) {
    HidePointer();
    switch (screen) {
    case TitleScreen:
        LoadPictures();
        break;
    case MenuScreen:
        EnterMenuScreen();
        break;
    case PlayScreen:
        EnterPlayScreen();
        break;
    case RulesScreen:
        EnterRulesScreen();
        break;
    case GameOverScreen:
        EnterGameOverScreen();
        break;
    case ScoresScreen:
        EnterScoresScreen();
        break;
    case PauseScreen:
        EnterPauseScreen();
        break;
    default:
        break;
    }
    ShowPointer();
}

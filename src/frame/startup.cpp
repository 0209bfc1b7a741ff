// Bringing the program up in its fixed order, and taking it down again.
#include <cstdio>
#include <new>

#include "field/field.h"
#include "frame/frame.h"
#include "recording/recording.h"
#include "render/render.h"
#include "screens/screens.h"

const PaletteEntry gamePalette[16] = {
    {0, 0, 0},  {0, 0, 30}, {0, 0, 40},  {0, 0, 63},   {30, 0, 0},   {40, 0, 0},   {63, 0, 0},   {0, 30, 0},
    {0, 50, 0}, {0, 60, 0}, {35, 20, 0}, {45, 30, 10}, {55, 40, 20}, {20, 20, 20}, {40, 40, 40}, {60, 60, 60},
};

GameState state = 0;
GameState previousState = 0;
uint32_t savedSeed = 0;
int16_t rulesPage = 0;
bool quitRequested = false;
int16_t levelShown = 0;

void ResetFrame() {
    state = previousState = 0;
    savedSeed = 0;
    rulesPage = 0;
    quitRequested = false;
    levelShown = 0;
    ResetMainLoop();
    ResetGameClock();
}

void StartUp() {
    // Early initialisation, still in text mode.
    ShowNotice();
    MouseReset();
    InitButtonTable();
    cellWidth = 40;
    cellHeight = 26;
    rowCount = 10;

    OpenSurface();
    ClearWorkArea();
    for (int colour = 0; colour < 16; ++colour)
        SetPaletteEntry(colour, gamePalette[colour].red, gamePalette[colour].green, gamePalette[colour].blue);
    saveUnder.assign(static_cast<size_t>(ImageBytes(0, 0, 2 * cellWidth, cellHeight)), 0);
    SeedFromClock();
    MouseReset();  // now the driver reports graphics-screen pixels
    quitRequested = false;
    levelShown = 31;
    savedSeed = randomSeed;
    score = 0;
    rowCount = 10;
    columnCount = 5;
    rulesPage = 1;
    LoadScoreFile();
    ShowPointer();
    state = TitleScreen;
    EnterScreen(TitleScreen);
    SetActiveButtons(TitleScreen);
    quitRequested = false;
    if (resumeKeptGame) {
        resumeKeptGame = false;
        // The key that passed the notice was the title's to read, and the title is passed over:
        // left in the buffer, it would end the name entry of a best score.
        ClearKeyBuffer();
        ResumeRecordedGame(keptGameInProgress);
    }
}

void ShutDown() {
    HidePointer();
    saveUnder.clear();
    saveUnder.shrink_to_fit();
    CloseSurface();
}

void ReportRunTimeError(const std::string& reason) {
    std::fprintf(stderr, "zantel: erreur d'exécution : %s\n", reason.c_str());
}

int RunGame() {
    try {
        StartUp();
        MainLoop();
        ShutDown();
        return 0;
    } catch (const RunTimeFailure& failure) {
        if (surfaceOpen) CloseSurface();
        ReportRunTimeError(failure.message);
    } catch (const std::bad_alloc&) {
        if (surfaceOpen) CloseSurface();
        ReportRunTimeError("mémoire insuffisante");
    }
    return 1;
}

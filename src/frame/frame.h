// Start-up, the main loop, the screens' state machine and the game clock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

using GameState = int16_t;
inline constexpr GameState TitleScreen = 1;
inline constexpr GameState MenuScreen = 2;
inline constexpr GameState PlayScreen = 4;
inline constexpr GameState RulesScreen = 5;
inline constexpr GameState GameOverScreen = 6;
inline constexpr GameState ScoresScreen = 7;
inline constexpr GameState PauseScreen = 9;
inline constexpr int16_t QuitRequest = 11;

extern GameState state;
extern GameState previousState;
extern uint32_t savedSeed;
extern int16_t rulesPage;
extern bool quitRequested;

extern int16_t pointerButtons, pointerX, pointerY;
extern int16_t pressButtons, lastX, lastY;

bool HandleClick(int16_t x, int16_t y);
void SetActiveButtons(GameState screen);
void EnterScreen(GameState screen);

extern ClockReading segmentStart;
extern double playSeconds;
extern double bankedSeconds;
void MarkSegmentStart();
double ElapsedSince(uint16_t hour, uint16_t minute, uint16_t second, uint16_t hundredths);
void ClockTick();

extern const PaletteEntry gamePalette[16];

// The frame's globals back to their first values, for one process that runs the game again
// from the start (the tests); ResetFrame calls the other two, each beside its own globals.
void ResetFrame();
void ResetMainLoop();
void ResetGameClock();

// The whole run: start-up, the main loop, shutdown. Returns the exit status.
int RunGame();
// Before RunGame: when `path` holds the recording of a game in progress, the start-up passes
// the notice and ends in that game, rebuilt from it, instead of on the title. A file that is
// not such a recording is said on the error output and changes nothing.
void ResumeGameFrom(const std::string& path);
// The message a run-time error leaves on the error output.
void ReportRunTimeError(const std::string& reason);
void StartUp();
void MainLoop();
void ShutDown();

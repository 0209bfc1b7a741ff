// What the parts of the SDL window backend share: the window and its picture, the pointer
// as the window follows it, and the keys.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "backends/shared/keyboard_play.h"
#include "backends/shared/window_pointer.h"

// Opens SDL and the window if they are not open yet; every backend call starts here, so the
// window is there for the text screen before graphics start.
void EnsureWindow();
// Takes the window down and leaves SDL.
void DestroyWindow();

// Shows the screen (and the pointer over it) when anything on show has changed since the
// last time. PresentDue is true when a display frame has passed since the last picture.
void PresentIfChanged();
bool PresentDue();
// The display's refresh rate, in frames a second (60 when it gives none).
int DisplayFrameRate();
// The time of day in milliseconds since 1970.
int64_t MillisecondsNow();
// The window must be drawn again though nothing of the game changed (exposed, moved).
void InvalidatePicture();
// The window has a new size, in window units: drawn again, and the size kept for next time.
void WindowResized(int width, int height);

// Window keys.
void ToggleFullScreen();
void ToggleSquarePixels();
void SaveScreenshot();

// The screen pixel under a window position, with the window as it is now.
void MapWindowPosition(int windowX, int windowY, int16_t& x, int16_t& y);

// A key of keyboard play: true when it became a gesture of the pointer (or was swallowed)
// rather than a key for the keyboard buffer.
bool PlayKeyPressed(PlayKey key, bool repeat);

// Keys from the window into the game's keyboard buffer; keysArrived counts them.
void HandleKeyDown(const SDL_KeyboardEvent& key);
void HandleTextInput(const char* text);

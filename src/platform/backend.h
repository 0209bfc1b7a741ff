// What a backend supplies to the platform layer. Exactly one backend is linked in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// Graphics mode on and off (the text screen shows before and after).
void BackendOpenSurface();
void BackendCloseSurface();

// A mouse status reading. A backend that finds nothing new presents the screen and waits
// for the next event instead of spinning.
void BackendReadMouse(int16_t& buttons, int16_t& x, int16_t& y);

// Called by KeyWaiting when the buffer is empty: take in what has arrived, waiting a while
// when nothing is new.
void BackendPollKeys();

// Called by GetKey while the buffer is empty: block until a key arrives or the window is
// closed.
void BackendWaitKey();

ClockReading BackendReadClock();

// Whether the game has announced that it is ending.
bool EndingAnnounced();
// Everything the platform layer keeps back as it is when the program starts: the surface
// closed and black, no palette, no keys, the text screen empty, the pointer hidden, the
// window open, no ending announced, the game in French. For a backend's reset, so that one
// process can run the game again from the start (the tests).
void ResetPlatform();
// The same for the globals of one file each, which ResetPlatform calls in turn: the surface,
// the input (keys, pointer, and what the game reports on show), the text screen, the
// language, the random generator, the recording on show and the mouse played back.
void ResetSurface();
void ResetInput();
void ResetTextScreen();
void ResetLanguage();
void ResetRandom();
void ResetGameRecording();
void ResetMousePlayback();

// One step of the band scroll has been drawn: show it, paced so the slide is seen.
void BackendBandStepShown();

// A data file is held for a read-insert-write and released after it: a backend whose files
// live elsewhere brings in the freshest stored copy when it is held and keeps it there until it
// is released. The others do nothing.
void BackendHoldFile(const std::string& path);
void BackendReleaseFile(const std::string& path);

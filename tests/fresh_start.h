// Every test starts where a new program starts, whatever ran before it in the same process
// and in whatever order: tests share one process, and a global left set by one must not
// decide another.
#pragma once

// The game's globals (frame, field, render, screens, recording) back to their first values,
// through each folder's own reset.
void ResetGameGlobals();

// Before every test of this program: ResetGameGlobals, then resetBackend, the backend's own
// reset (which resets the platform layer under it). Called from main, before the tests run.
void StartEveryTestAfresh(void (*resetBackend)());

// X errors the window can live through.
#pragma once

// From now on, a wake-up that SDL sent to a window already gone is no reason to stop. SDL
// wakes its own waiting through a second connection to the X server; the server may take
// that message after the window's destruction, which came on the first connection, and the
// answer, BadWindow, reaches the program as the connection closes, where Xlib's default is
// to end the program with status 1. Every other error still goes where it went before.
// Called before SDL's video starts, since SDL puts back the handling it found as it stops,
// before it closes those connections. Nothing changes where SDL shows no X11 window.
void SurviveLateWakeUps();

// Stand-ins until the state machine, clock, panels and buttons are written.
#include "frame/frame.h"
#include "render/render.h"
#include "screens/screens.h"

// Lets the program link without buttons or panels: clicks are refused and nothing is drawn. Only
// MarkSegmentStart does any work, storing a clock reading.
bool HandleClick(int16_t, int16_t) { return false; }
void SetActiveButtons(GameState) {}
void EnterScreen(GameState) {}

ClockReading segmentStart = {};
double playSeconds = 0;
double bankedSeconds = 0;
void MarkSegmentStart() { segmentStart = ReadClock(); }
// Zero whatever the readings, so time added up from it does not grow.
double ElapsedSince(uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }
void ClockTick() {}

void DrawPanel(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, bool) {}
void ClearWorkArea() {}
void DrawStatusPanel() {}
void RefreshStatus() {}

MenuButton buttonTable[11];
void InitButtonTable() {}
bool PointInButton(int16_t, int16_t, int) { return false; }
// The answer for a point on no button.
int16_t HitTestButtons(int16_t, int16_t) { return -1; }
void DrawButton(int, bool) {}
void DrawActiveButtons() {}

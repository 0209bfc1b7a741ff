// Drawing the play field, dragging the next piece, the band scroll, panels and status.
#pragma once

#include <cstdint>
#include <vector>

#include "field/field.h"

void DrawPiece(int16_t x, int16_t y, const Piece& piece);
void DrawCell(const Piece& cell, int16_t index);
void DrawTopColours();
void DrawBoardFrame();
void DrawNextPieceBox();
void DrawBoard();

extern std::vector<uint8_t> saveUnder;
extern int16_t dragActive;
// The drawing's globals back to their first values, for one process that runs the game again
// from the start (the tests).
void ResetRender();
int16_t HitNextPieceBox(int16_t x, int16_t y);
// Tells the platform layer where the board and the next-piece box lie, or that they are gone.
void ReportPlayFieldOnShow(bool shown);
void StartDrag(int16_t pressButtons, int16_t x, int16_t y);
void MoveDrag(int16_t pressButtons, int16_t oldX, int16_t oldY, int16_t newX, int16_t newY);
void EndDrag(int16_t pressButtons, int16_t x, int16_t y);

void ScrollBand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dy);

extern int16_t levelShown;
void DrawPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t bevel, int16_t margin, bool sunken);
void ClearWorkArea();
void DrawStatusPanel();
void RefreshStatus();

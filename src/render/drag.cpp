// Carrying the next piece under the pointer: the screen under the piece is kept in one
// buffer and put back before every move and at the release.
#include <algorithm>

#include "field/field.h"
#include "frame/frame.h"
#include "render/render.h"

std::vector<uint8_t> saveUnder;
int16_t dragActive = -1;

// The only globals of the drawing; nothing carried.
void ResetRender() {
    saveUnder.clear();
    dragActive = -1;
}

int16_t HitNextPieceBox(int16_t x, int16_t y) {
    // Two cells wide whatever the piece, so a Straight can be taken by its empty half too.
    if (state == PlayScreen && x >= 400 && x <= 400 + 2 * cellWidth && y >= 150 && y <= 150 + cellHeight)
        return 1;
    return -1;
}

void ReportPlayFieldOnShow(bool shown) {
    const int16_t boxRight = static_cast<int16_t>(400 + 2 * cellWidth);
    const int16_t boxBottom = static_cast<int16_t>(150 + cellHeight);
    ReportPlayField(
        shown, {32, 60, cellWidth, cellHeight, columnCount, rowCount, {400, 150, boxRight, boxBottom, true}});
}

// Only a gesture begun in the box during a game, without the right button, carries a piece.
static bool Dragging(int16_t buttons) { return state == PlayScreen && (buttons & 2) == 0 && dragActive >= 0; }

// The capture never passes the screen's last column, so the paste that restores it is never
// refused; rows below the screen are kept black and dropped again by the paste.
static void CaptureUnder(int16_t x, int16_t y) {
    const int right = std::min(x + 2 * cellWidth, static_cast<int>(ScreenMaxX()));
    CaptureImage(x, y, right, y + cellHeight, saveUnder.data());
}

// Where the carried piece is drawn now, for a backend that shows it lifted.
static void ReportCarriedAt(int16_t x, int16_t y) {
    const int width = nextPiece.kind == Crossing ? 2 * cellWidth : cellWidth;
    ReportCarriedPiece({x, y, static_cast<int16_t>(x + width - 1), static_cast<int16_t>(y + cellHeight), true});
}

void StartDrag(int16_t buttons, int16_t x, int16_t y) {
    dragActive = HitNextPieceBox(x, y);
    if (!Dragging(buttons)) return;
    HidePointer();
    CaptureUnder(x, y);
    ShowPointer();
    DrawPiece(x, y, nextPiece);
    ReportCarriedAt(x, y);
}

void MoveDrag(int16_t buttons, int16_t oldX, int16_t oldY, int16_t newX, int16_t newY) {
    if (!Dragging(buttons)) return;
    HidePointer();
    PasteImage(oldX, oldY, saveUnder.data());
    CaptureUnder(newX, newY);
    ShowPointer();
    DrawPiece(newX, newY, nextPiece);
    ReportCarriedAt(newX, newY);
}

void EndDrag(int16_t buttons, int16_t x, int16_t y) {
    if (!Dragging(buttons)) return;
    ReportCarriedPiece({});
    HidePointer();
    PasteImage(x, y, saveUnder.data());
    ShowPointer();
    // The release is the top-left corner of the dragged piece; it decides the cell.
    PlacePiece(x, y);
}

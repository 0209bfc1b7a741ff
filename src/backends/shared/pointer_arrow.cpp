// The pointer as the window and the page draw it over the picture.
#include "backends/shared/pointer_arrow.h"

#include <algorithm>

#include "platform/platform.h"

// Our own arrow: '#' white, 'X' its black outline, '.' lets the screen show through.
static const char* const pointerArrow[pointerArrowHeight] = {
    "X..........", "XX.........", "X#X........", "X##X.......", "X###X......", "X####X.....",
    "X#####X....", "X######X...", "X#######X..", "X########X.", "X#####XXXXX", "X##X##X....",
    "X#X.X##X...", "XX..X##X...", ".....X##X..", "......XX...",
};

void DrawPointerArrowRow(uint32_t* row, int frameY, int x, int y, uint32_t white, uint32_t black) {
    const int arrowRow = frameY - y;
    if (arrowRow < 0 || arrowRow >= pointerArrowHeight) return;
    for (int column = 0; column < pointerArrowWidth; ++column) {
        const int frameX = x + column;
        const char dot = pointerArrow[arrowRow][column];
        if (dot == '.' || frameX < 0 || frameX >= screenWidth) continue;
        row[frameX] = dot == '#' ? white : black;
    }
}

void DrawPointerArrow(uint32_t* frame, int x, int y) {
    for (int frameY = std::max(y, 0); frameY < std::min(y + pointerArrowHeight, screenHeight); ++frameY)
        DrawPointerArrowRow(frame + frameY * screenWidth, frameY, x, y, 0xFFFFFFFFu, 0xFF000000u);
}

bool PointerOnShow(bool overPicture, int16_t heldButtons) {
    return surfaceOpen && pointerLevel == 0 && (overPicture || heldButtons != 0);
}

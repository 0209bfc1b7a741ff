// The 80 x 25 text screen that shows before graphics start.
#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

uint8_t textCells[textRows][textColumns];
int textCursorColumn = 1, textCursorRow = 1;

// As at start: every cell zero, not yet cleared to spaces.
void ResetTextScreen() {
    std::memset(textCells, 0, sizeof textCells);
    textCursorColumn = 1;
    textCursorRow = 1;
}

void ClearTextScreen() {
    std::memset(textCells, ' ', sizeof textCells);
    textCursorColumn = 1;
    textCursorRow = 1;
}

// The cursor stays on the screen, as the BIOS keeps it: a place beyond the edges goes to
// the nearest cell instead of writing outside the 80 x 25 cells.
void SetTextCursor(int column, int row) {
    textCursorColumn = std::clamp(column, 1, textColumns);
    textCursorRow = std::clamp(row, 1, textRows);
}

static void ScrollTextUp() {
    std::memmove(textCells[0], textCells[1], sizeof textCells - textColumns);
    std::memset(textCells[textRows - 1], ' ', textColumns);
}

void WriteTextLine(const std::string& text) {
    for (const char character : text) {
        if (textCursorColumn > textColumns) {
            textCursorColumn = 1;
            ++textCursorRow;
        }
        if (textCursorRow > textRows) {
            ScrollTextUp();
            textCursorRow = textRows;
        }
        textCells[textCursorRow - 1][textCursorColumn - 1] = static_cast<uint8_t>(character);
        ++textCursorColumn;
    }
    textCursorColumn = 1;
    if (++textCursorRow > textRows) {
        ScrollTextUp();
        textCursorRow = textRows;
    }
}

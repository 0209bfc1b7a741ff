// The 80 x 25 text screen that shows before graphics start.
#include <cstring>

#include "platform/platform.h"

uint8_t textCells[textRows][textColumns];
int textCursorColumn = 1, textCursorRow = 1;

void ClearTextScreen() {
    std::memset(textCells, ' ', sizeof textCells);
    textCursorColumn = 1;
    textCursorRow = 1;
}

void SetTextCursor(int column, int row) {
    textCursorColumn = column;
    textCursorRow = row;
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

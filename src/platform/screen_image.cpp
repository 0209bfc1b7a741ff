// Turning what is on show (graphics surface or text screen) into true-colour pixels.
#include "platform/platform.h"

uint32_t PaletteToRgb(const PaletteEntry& entry) {
    auto eight = [](uint8_t six) { return static_cast<uint32_t>((six * 255 + 31) / 63); };
    return 0xFF000000u | eight(entry.red) << 16 | eight(entry.green) << 8 | eight(entry.blue);
}

// Text cells are 8 x 14 pixels, the 8 x 8 glyph in the middle, so 80 x 25 fill the screen.
static void ConvertTextScreen(uint32_t* frame) {
    const uint32_t background = 0xFF000000u;
    const uint32_t foreground = 0xFFAAAAAAu;
    for (int i = 0; i < screenWidth * screenHeight; ++i) frame[i] = background;
    for (int row = 0; row < textRows; ++row)
        for (int column = 0; column < textColumns; ++column) {
            const uint8_t* glyph = Glyph(textCells[row][column]);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (glyph[y] & (0x80 >> x))
                        frame[(row * 14 + 3 + y) * screenWidth + column * 8 + x] = foreground;
        }
}

void ConvertScreenToFrame(uint32_t* frame) {
    if (!surfaceOpen) {
        ConvertTextScreen(frame);
        return;
    }
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = PaletteToRgb(surfacePalette[i]);
    const uint8_t* pixel = &surfacePixels[0][0];
    for (int i = 0; i < screenWidth * screenHeight; ++i) frame[i] = colours[pixel[i]];
}

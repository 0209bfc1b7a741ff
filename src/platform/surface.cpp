// The 640 x 350 screen in plain memory: every drawing operation works on colour indices
// and is clipped to the screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

// Drawing calls write one colour index per byte into a shared pixel array, and a separate 16-entry
// palette gives those indices their colours. Lines, bars, text and pasted pictures go into the
// array, while captures read it back out in a bit-plane layout that pasting understands. Changes
// to pixels or palette advance a generation counter, which a window backend can compare with the
// value it last showed. Opening blanks the pixels and restores the default colours but leaves the
// palette alone; closing keeps both pixels and palette.
uint8_t surfacePixels[screenHeight][screenWidth];
PaletteEntry surfacePalette[16];
// Code that changes surfacePixels or surfacePalette must advance this, because a backend may take
// an equal value to mean that nothing changed and skip comparing the pixels.
uint32_t surfaceGeneration = 0;
bool surfaceOpen = false;
// While true, drawing, pasting and capturing return at once; the colour and palette setters still
// take effect.
bool drawingSuspended = false;

static uint8_t drawColour = 15;
static uint8_t fillColour = 15;

static void PutPixel(int x, int y, uint8_t colour) {
    if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight) surfacePixels[y][x] = colour;
}

// Stays set after CloseSurface; only OpenSurface and ResetSurface clear it.
static bool endingAnnounced = false;

void AnnounceEnding() { endingAnnounced = true; }
bool EndingAnnounced() { return endingAnnounced; }

void OpenSurface() {
    std::memset(surfacePixels, 0, sizeof surfacePixels);
    drawColour = 15;
    fillColour = 15;
    surfaceOpen = true;
    ++surfaceGeneration;
    endingAnnounced = false;  // a new run
    BackendOpenSurface();
}

void ResetSurface() {
    std::memset(surfacePixels, 0, sizeof surfacePixels);
    std::memset(surfacePalette, 0, sizeof surfacePalette);
    ++surfaceGeneration;  // whatever a backend showed is stale
    surfaceOpen = false;
    drawingSuspended = false;
    drawColour = 15;
    fillColour = 15;
    endingAnnounced = false;
}

// One call for each file of the platform layer that keeps globals; each reset stands beside
// the globals it covers, so that a new one is reset where it is written.
void ResetPlatform() {
    ResetSurface();
    RestoreAdapterDefaults();
    ResetInput();
    ResetTextScreen();
    ResetLanguage();
    ResetRandom();
    ResetGameRecording();
    ResetMousePlayback();
    ResetHoldWait();
}

void CloseSurface() {
    surfaceOpen = false;
    ++surfaceGeneration;
    BackendCloseSurface();
}

int16_t ScreenMaxX() { return screenWidth - 1; }
int16_t ScreenMaxY() { return screenHeight - 1; }

void SetPaletteEntry(int colour, int red, int green, int blue) {
    // Out-of-range values wrap instead of being clamped: colour 17 sets entry 1, and a component
    // of 64 becomes 0.
    surfacePalette[colour & 15] = {static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                                   static_cast<uint8_t>(blue & 63)};
    ++surfaceGeneration;
}

void SetDrawColour(int colour) { drawColour = static_cast<uint8_t>(colour & 15); }
void SetFillColour(int colour) { fillColour = static_cast<uint8_t>(colour & 15); }

void FillBar(int x1, int y1, int x2, int y2) {
    if (drawingSuspended) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Clipping comes after the swaps, so each lower bound is the smaller one. A bar from x = -5 to
    // 3 becomes 0 to 3, four pixels, as both edges are included.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, screenWidth - 1);
    y2 = std::min(y2, screenHeight - 1);
    // A bar wholly off the screen ends up with crossed bounds here; going on would give memset a
    // negative length.
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) std::memset(&surfacePixels[y][x1], fillColour, x2 - x1 + 1);
    ++surfaceGeneration;
}

void DrawRectangle(int x1, int y1, int x2, int y2) {
    if (drawingSuspended) return;
    DrawLine(x1, y1, x2, y1);
    DrawLine(x1, y2, x2, y2);
    DrawLine(x1, y1, x1, y2);
    DrawLine(x2, y1, x2, y2);
}

void DrawLine(int x1, int y1, int x2, int y2) {
    if (drawingSuspended) return;
    // Bresenham from the first end point to the second; both ends are drawn. A line that
    // lies wholly on the screen (all of the board's ropes) skips the per-pixel clip.
    const bool onScreen = x1 >= 0 && x2 >= 0 && y1 >= 0 && y2 >= 0 && x1 < screenWidth && x2 < screenWidth &&
                          y1 < screenHeight && y2 < screenHeight;
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    // The error term weighs the two axes against each other. From (0,0) to (3,1), dx is 3, dy is
    // -1 and error starts at 2, which draws (0,0), (1,0), (2,1) and (3,1).
    int error = dx + dy;
    for (;;) {
        if (onScreen)
            surfacePixels[y1][x1] = drawColour;
        else
            PutPixel(x1, y1, drawColour);
        if (x1 == x2 && y1 == y2) break;
        // Taken once before both tests, so the x step cannot sway the y decision; when both pass,
        // the step is diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y1 += stepY;
        }
    }
    ++surfaceGeneration;
}

void DrawText(int x, int y, const std::string& text) {
    if (drawingSuspended) return;
    for (const char character : text) {
        const uint8_t* glyph = Glyph(static_cast<uint8_t>(character));
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (glyph[row] & (0x80 >> column)) PutPixel(x + column, y + row, drawColour);
        x += 8;
    }
    ++surfaceGeneration;
}

// Pictures and captures share one layout: width - 1 and height - 1 as little-endian words,
// then for each row the four bit-plane rows of (width + 7) / 8 bytes, plane 3 first.
static int PlaneRowBytes(int width) { return (width + 7) / 8; }

int32_t ImageBytes(int x1, int y1, int x2, int y2) {
    const int width = std::abs(x2 - x1) + 1;
    const int height = std::abs(y2 - y1) + 1;
    return 4 + height * 4 * PlaneRowBytes(width);
}

void CaptureImage(int x1, int y1, int x2, int y2, uint8_t* buffer) {
    if (drawingSuspended) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    const int rowBytes = PlaneRowBytes(width);
    buffer[0] = static_cast<uint8_t>(width - 1);
    buffer[1] = static_cast<uint8_t>((width - 1) >> 8);
    buffer[2] = static_cast<uint8_t>(height - 1);
    buffer[3] = static_cast<uint8_t>((height - 1) >> 8);
    uint8_t* out = buffer + 4;
    // The loop below only sets bits, so the buffer must start at zero; this also makes off-screen
    // pixels colour 0.
    std::memset(out, 0, static_cast<size_t>(height) * 4 * rowBytes);
    // The output pointer advances in the loop header, so a row skipped by continue still takes up
    // its space.
    for (int row = 0; row < height; ++row, out += 4 * rowBytes) {
        const int y = y1 + row;
        if (y < 0 || y >= screenHeight) continue;  // off-screen rows are kept black
        for (int column = 0; column < width; ++column) {
            const int x = x1 + column;
            if (x < 0 || x >= screenWidth) continue;
            const uint8_t colour = surfacePixels[y][x];
            // The leftmost pixel is the highest bit: column 10 goes to byte 1, mask 0x20. Colour
            // 10 sets that bit in the first and third plane rows, for the values 8 and 2.
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (column & 7));
            for (int plane = 0; plane < 4; ++plane)
                if (colour & (8 >> plane)) out[plane * rowBytes + column / 8] |= bit;
        }
    }
}

bool PictureIsWhole(const uint8_t* picture, size_t size) {
    if (size < 4) return false;
    // 64-bit sums are needed because the largest header, 65536 by 65536, asks for 2^31 bytes of
    // planes, one more than an int can hold.
    const int64_t width = (picture[0] | picture[1] << 8) + 1;
    const int64_t height = (picture[2] | picture[3] << 8) + 1;
    return 4 + height * 4 * PlaneRowBytes(static_cast<int>(width)) <= static_cast<int64_t>(size);
}

// Takes no size, so the buffer must hold everything its header promises, which PictureIsWhole can
// check beforehand. Colour 0 is written like any other and is not transparent.
void PasteImage(int x, int y, const uint8_t* buffer) {
    if (drawingSuspended) return;
    const int width = (buffer[0] | buffer[1] << 8) + 1;
    const int height = (buffer[2] | buffer[3] << 8) + 1;
    // A picture crossing the left, top or right edge is dropped whole; only the bottom is cut off,
    // by the row limit below.
    if (x < 0 || y < 0 || x + width - 1 > screenWidth - 1) return;
    const int rowBytes = PlaneRowBytes(width);
    const uint8_t* in = buffer + 4;
    // Zero or negative when y lies below the screen, in which case no row is copied.
    const int shownRows = std::min(height, screenHeight - y);
    for (int row = 0; row < shownRows; ++row, in += 4 * rowBytes) {
        uint8_t* line = surfacePixels[y + row] + x;
        for (int column = 0; column < width; ++column) {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (column & 7));
            uint8_t colour = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (in[plane * rowBytes + column / 8] & bit) colour |= static_cast<uint8_t>(8 >> plane);
            line[column] = colour;
        }
    }
    ++surfaceGeneration;
}

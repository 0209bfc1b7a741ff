// Moving a band of the screen a few rows, eight pixels (one adapter byte) at a time, as
// the latch copy of the 16-colour mode did.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "render/render.h"

void ScrollBand(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dy) {
    if (drawingSuspended) return;  // nor is a step shown, or paced
    const int bytesPerLine = (ScreenMaxX() + 1) / 8;
    SetAdapterWriteMode(1);
    const int firstByte = std::max(x1 / 8, 0);
    const int lastByte = std::min((x2 + 7) / 8, bytesPerLine - 1);
    if (firstByte <= lastByte) {
        const size_t width = static_cast<size_t>(lastByte - firstByte + 1) * 8;
        for (int y = y1; y <= y2; ++y) {
            const int target = y + dy;
            if (y < 0 || y >= screenHeight || target < 0 || target >= screenHeight) continue;
            std::memmove(&surfacePixels[target][firstByte * 8], &surfacePixels[y][firstByte * 8], width);
        }
        ++surfaceGeneration;
    }
    RestoreAdapterDefaults();
    ShowBandStep();
}

// Where the screen sits in the window and which screen pixel lies under the pointer.
#include "backends/shared/window_area.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"

void InitialWindowSize(int usableWidth, int usableHeight, int& width, int& height) {
    // Room left for the title bar and the borders the window manager adds.
    const int decoration = 40;
    static const int sizes[][2] = {{1280, 960}, {1024, 768}, {800, 600}};
    for (const auto& size : sizes)
        if (size[0] <= usableWidth && size[1] + decoration <= usableHeight) {
            width = size[0];
            height = size[1];
            return;
        }
    width = 640;
    height = 480;
}

bool KeptSizeFits(int width, int height, int usableWidth, int usableHeight) {
    // A window of 1920 x 1200 keeps the program under 24 MB; a larger one the player makes
    // by hand, but no file brings it back.
    const bool known = usableWidth > 0 && usableHeight > 0;
    return width > 0 && height > 0 && width <= 1920 && height <= 1200 &&
           (!known || (width <= usableWidth && height <= usableHeight));
}

static ScreenArea Centred(int outputWidth, int outputHeight, int width, int height) {
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

// The largest area of the given proportions that fits, rounded to whole pixels.
static ScreenArea Fitted(int outputWidth, int outputHeight, int across, int down) {
    if (outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
    const int64_t wide = static_cast<int64_t>(outputWidth) * down;
    const int64_t tall = static_cast<int64_t>(outputHeight) * across;
    if (wide >= tall) {
        const int width = static_cast<int>((tall + down / 2) / down);
        return Centred(outputWidth, outputHeight, std::min(width, outputWidth), outputHeight);
    }
    const int height = static_cast<int>((wide + across / 2) / across);
    return Centred(outputWidth, outputHeight, outputWidth, std::min(height, outputHeight));
}

ScreenArea AspectArea(int outputWidth, int outputHeight) { return Fitted(outputWidth, outputHeight, 4, 3); }

ScreenArea SquarePixelArea(int outputWidth, int outputHeight) {
    const int scale = std::min(outputWidth / screenWidth, outputHeight / screenHeight);
    if (scale < 1) return Fitted(outputWidth, outputHeight, screenWidth, screenHeight);
    return Centred(outputWidth, outputHeight, screenWidth * scale, screenHeight * scale);
}

// One axis of the mapping: window pixel -> its centre in output pixels -> screen pixel.
static int16_t ToScreen(int window, int windowSize, int outputSize, int areaStart, int areaSize,
                        int screenSize) {
    if (areaSize <= 0) return 0;
    const double ratio = windowSize > 0 ? static_cast<double>(outputSize) / windowSize : 1.0;
    const double output = (window + 0.5) * ratio;
    const double pixel = std::floor((output - areaStart) * screenSize / areaSize);
    return static_cast<int16_t>(std::clamp(pixel, 0.0, static_cast<double>(screenSize - 1)));
}

void WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int outputWidth,
                    int outputHeight, const ScreenArea& area, int16_t& x, int16_t& y) {
    x = ToScreen(windowX, windowWidth, outputWidth, area.x, area.width, screenWidth);
    y = ToScreen(windowY, windowHeight, outputHeight, area.y, area.height, screenHeight);
}

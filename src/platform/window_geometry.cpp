// Where the screen sits in the window and which screen pixel lies under the pointer.
#include "platform/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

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

bool IsWholeMultiple(const ScreenArea& area) {
    return area.width > 0 && area.width % screenWidth == 0 && area.height % screenHeight == 0 &&
           area.width / screenWidth == area.height / screenHeight;
}

int TargetScale(const ScreenArea& area, int maxTextureWidth, int maxTextureHeight) {
    const int across = (area.width + screenWidth - 1) / screenWidth;
    const int down = (area.height + screenHeight - 1) / screenHeight;
    int scale = std::max({across, down, 1});
    if (maxTextureWidth > 0 && maxTextureHeight > 0)
        scale = std::min({scale, maxTextureWidth / screenWidth, maxTextureHeight / screenHeight});
    return std::max(scale, 1);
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

int TextScreenWaitMs(int64_t nowMs, int64_t firstClockMs) {
    if (firstClockMs < 0 || nowMs < firstClockMs) return 500;
    // A wait of N hundredths from a reading in hundredth h0 is over at the start of hundredth
    // h0 + N + 1 (the elapsed time must be more than N): with N a multiple of 50, those starts.
    const int64_t first = (firstClockMs / 10 + 1) * 10;
    if (nowMs < first) return static_cast<int>(first - nowMs);
    const int64_t next = first + ((nowMs - first) / 500 + 1) * 500;
    return static_cast<int>(next - nowMs);
}

std::string ScreenshotName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "zantel-%04d.png", number);
    return name;
}

int FirstFreeScreenshotNumber(const std::string& directory) {
    int number = 1;
    for (;; ++number) {
        // Any entry takes the name, even a link to nowhere: a screenshot never writes
        // through a link.
        std::error_code error;
        const auto status =
            std::filesystem::symlink_status(std::filesystem::path(directory) / ScreenshotName(number), error);
        if (!std::filesystem::exists(status)) return number;
    }
}

// The window and its picture. The 640 x 350 screen is enlarged with hard edges to a whole
// multiple of its size, then smoothed down into the 4:3 area, so that it stays sharp at any
// window size without uneven pixels; with square pixels it is only enlarged whole.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window_geometry.h"

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* screenTexture = nullptr;  // the screen as it is, 640 x 350
static SDL_Texture* enlarged = nullptr;       // the screen enlarged a whole number of times
static int enlargedScale = 0;
static bool squarePixels = false;
static uint32_t frame[screenHeight * screenWidth];

// What the window shows now, to tell when it must be drawn again.
static struct {
    bool valid;
    uint32_t generation;
    bool graphics, pointer, square;
    int16_t pointerX, pointerY;
    int outputWidth, outputHeight;
} shown;
static uint8_t shownText[textRows][textColumns];
static uint8_t shownPixels[screenHeight][screenWidth];
static PaletteEntry shownPalette[16];
static uint64_t lastPresentTicks = 0;

// Without a window there is nothing to play in: the program stops as on a file error.
[[noreturn]] static void WindowFailure() {
    const std::string reason = SDL_GetError();
    DestroyWindow();
    RunTimeError("fenêtre", reason);
}

static void CreateTextures() {
    screenTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      screenWidth, screenHeight);
    if (screenTexture == nullptr) WindowFailure();
    SDL_SetTextureScaleMode(screenTexture, SDL_ScaleModeNearest);
}

void EnsureWindow() {
    if (window != nullptr) return;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) WindowFailure();
    int width = 640, height = 480;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) InitialWindowSize(usable.w, usable.h, width, height);
    window = SDL_CreateWindow("Zantel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) WindowFailure();
    SDL_SetWindowMinimumSize(window, 320, 240);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) WindowFailure();
    CreateTextures();
    // Our own arrow stands for the pointer inside the window.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    shown.valid = false;
}

void DestroyWindow() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_StopTextInput();
    if (enlarged != nullptr) SDL_DestroyTexture(enlarged);
    if (screenTexture != nullptr) SDL_DestroyTexture(screenTexture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    enlarged = nullptr;
    enlargedScale = 0;
    screenTexture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

void RecreateTextures() {
    if (enlarged != nullptr) SDL_DestroyTexture(enlarged);
    enlarged = nullptr;
    enlargedScale = 0;
    if (screenTexture != nullptr) SDL_DestroyTexture(screenTexture);
    CreateTextures();
    shown.valid = false;
}

void InvalidatePicture() { shown.valid = false; }

static ScreenArea CurrentArea(int outputWidth, int outputHeight) {
    return squarePixels ? SquarePixelArea(outputWidth, outputHeight) : AspectArea(outputWidth, outputHeight);
}

void MapWindowPosition(int windowX, int windowY, int16_t& x, int16_t& y) {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    WindowToScreen(windowX, windowY, windowWidth, windowHeight, outputWidth, outputHeight,
                   CurrentArea(outputWidth, outputHeight), x, y);
}

static bool PointerOnShow() {
    return surfaceOpen && pointerLevel == 0 && (pointerInWindow || heldButtons != 0);
}

static bool Changed() {
    if (!shown.valid || shown.graphics != surfaceOpen || shown.square != squarePixels) return true;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    if (outputWidth != shown.outputWidth || outputHeight != shown.outputHeight) return true;
    const bool pointer = PointerOnShow();
    if (pointer != shown.pointer) return true;
    if (pointer && (pointerScreenX != shown.pointerX || pointerScreenY != shown.pointerY)) return true;
    // The text screen has no change counter; it is small enough to compare.
    if (!surfaceOpen) return std::memcmp(shownText, textCells, sizeof shownText) != 0;
    if (shown.generation == surfaceGeneration) return false;
    // Some drawing only writes again what is there (the play clock's status refresh, every
    // second): no picture is made unless a pixel or a colour really changed.
    if (std::memcmp(shownPixels, surfacePixels, sizeof shownPixels) != 0 ||
        std::memcmp(shownPalette, surfacePalette, sizeof shownPalette) != 0)
        return true;
    shown.generation = surfaceGeneration;
    return false;
}

// The render target for the enlarged screen, made again when the scale changes; none when
// the renderer cannot draw into textures.
static SDL_Texture* EnlargedFor(const ScreenArea& area) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0)
        return nullptr;
    const int scale = TargetScale(area, info.max_texture_width, info.max_texture_height);
    if (scale != enlargedScale || enlarged == nullptr) {
        if (enlarged != nullptr) SDL_DestroyTexture(enlarged);
        enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     screenWidth * scale, screenHeight * scale);
        enlargedScale = scale;
        if (enlarged != nullptr) SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    }
    return enlarged;
}

static void Present() {
    const bool pointer = PointerOnShow();
    ConvertScreenToFrame(frame);
    if (pointer) DrawPointerArrow(frame, pointerScreenX, pointerScreenY);
    SDL_UpdateTexture(screenTexture, nullptr, frame, screenWidth * 4);

    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const ScreenArea area = CurrentArea(outputWidth, outputHeight);
    const SDL_Rect place = {area.x, area.y, area.width, area.height};
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Texture* target = IsWholeMultiple(area) ? nullptr : EnlargedFor(area);
    if (target != nullptr && SDL_SetRenderTarget(renderer, target) == 0) {
        SDL_RenderCopy(renderer, screenTexture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, target, nullptr, &place);
    } else {
        SDL_RenderCopy(renderer, screenTexture, nullptr, &place);
    }
    SDL_RenderPresent(renderer);

    shown = {true,           surfaceGeneration, surfaceOpen, pointer,     squarePixels,
             pointerScreenX, pointerScreenY,    outputWidth, outputHeight};
    std::memcpy(shownText, textCells, sizeof shownText);
    std::memcpy(shownPixels, surfacePixels, sizeof shownPixels);
    std::memcpy(shownPalette, surfacePalette, sizeof shownPalette);
    lastPresentTicks = SDL_GetTicks64();
}

void PresentIfChanged() {
    if (Changed()) Present();
}

bool PresentDue() { return SDL_GetTicks64() - lastPresentTicks >= 16 && Changed(); }

void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    shown.valid = false;
}

void ToggleSquarePixels() { squarePixels = !squarePixels; }

void SaveScreenshot() {
    const std::string name = ScreenshotName(FirstFreeScreenshotNumber("."));
    if (SaveScreenPng(name)) {
        std::printf("zantel: écran enregistré dans %s\n", name.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "zantel: %s n'a pas pu être enregistré : %s\n", name.c_str(), SDL_GetError());
    }
}

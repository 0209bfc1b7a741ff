// The window and its picture, drawn by us straight into the window's own pixels: the
// 640 x 350 screen enlarged with hard edges to a whole multiple of its size, then smoothed
// down into the 4:3 area (in one pass, see DrawScaled), so that it stays sharp at any window
// size without uneven pixels; with square pixels it is only enlarged whole. No OpenGL: on
// machines without a graphics driver it costs a slow start, a lot of memory and several cores
// during a drag, and SDL would make the window again to give it OpenGL, losing a key pressed
// on the first one.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/sdl_screenshots.h"
#include "backends/sdl/sdl_server_size.h"
#include "backends/sdl/sdl_settings.h"
#include "backends/sdl/sdl_x_errors.h"
#include "backends/shared/lifted_piece.h"
#include "backends/shared/png_writer.h"
#include "backends/shared/pointer_arrow.h"
#include "backends/shared/screen_image.h"
#include "backends/shared/shown_screen.h"
#include "backends/shared/window_area.h"
#include "platform/platform.h"

static SDL_Window* window = nullptr;
static bool squarePixels = false;
static ScalePlan plan;
static bool planSquare = false;

// What the window shows now, to tell when it must be drawn again and what of it: the
// screen, and the shape it was drawn for.
static ShownScreen shown;
static bool shownSquare = false;
static int shownOutputWidth = 0, shownOutputHeight = 0;
static uint64_t lastPresentTicks = 0;

// Without a window there is nothing to play in: the program stops as on a file error.
[[noreturn]] static void WindowFailure(const std::string& reason) {
    DestroyWindow();
    RunTimeError("fenêtre", reason);
}

static bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// SDL falls back to drivers that show nothing when there is no display; the game would then
// run unseen for ever.
static void CheckDisplay() {
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER"))
        WindowFailure("aucun écran (ni DISPLAY ni WAYLAND_DISPLAY)");
    const char* driver = SDL_GetCurrentVideoDriver();
    static const char* const unseen[] = {"offscreen", "dummy", "evdev"};
    for (const char* name : unseen)
        if (driver != nullptr && std::strcmp(driver, name) == 0)
            WindowFailure(std::string("aucun écran (le pilote vidéo \"") + driver + "\" ne montre rien)");
}

void EnsureWindow() {
    if (window != nullptr) return;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    CheckDisplay();
    // Before SDL's video starts: SDL puts back, as it stops, the handling it found.
    SurviveLateWakeUps();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) WindowFailure(SDL_GetError());
    CheckDisplay();
    // The window's own pixels, not put on screen through OpenGL by SDL either, where the
    // system gives a window its pixels (X11, Windows). Elsewhere (Wayland) SDL can only show
    // them through a renderer of its own; it is left to choose.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "windows") == 0))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int width = windowSettings.width, height = windowSettings.height;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    if (!KeptSizeFits(width, height, usable.w, usable.h)) {
        width = 640;
        height = 480;
        if (usable.w > 0 && usable.h > 0) InitialWindowSize(usable.w, usable.h, width, height);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (windowSettings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Zantel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) WindowFailure(SDL_GetError());
    SDL_SetWindowMinimumSize(window, 320, 240);
    FollowServerSize(window);
    squarePixels = windowSettings.squarePixels;
    // Our own arrow stands for the pointer inside the window.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    shown.valid = false;
}

void DestroyWindow() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (window != nullptr) {
        SaveWindowSettings();
        SDL_StopTextInput();
        SDL_DestroyWindow(window);
    }
    window = nullptr;
    plan = ScalePlan{};
    SDL_Quit();
}

void InvalidatePicture() { shown.valid = false; }

void WindowResized(int width, int height) {
    // Only a size the window truly has is kept: SDL also reports the size it merely assumes.
    int serverWidth = 0, serverHeight = 0;
    const bool truly = !ServerWindowSize(window, serverWidth, serverHeight) ||
                       (serverWidth == width && serverHeight == height);
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0 && truly) {
        windowSettings.width = width;
        windowSettings.height = height;
    }
    shown.valid = false;
}

static ScreenArea CurrentArea(int outputWidth, int outputHeight) {
    return squarePixels ? SquarePixelArea(outputWidth, outputHeight) : AspectArea(outputWidth, outputHeight);
}

// The window's pixels, in pixels (more than its size in window units on a HiDPI display):
// no more than the display server last reported for the window, however large SDL believes
// it is. Read on every present and pointer move, so it asks the server nothing.
static void OutputSize(int& width, int& height) {
    SDL_GetWindowSizeInPixels(window, &width, &height);
    int serverWidth = 0, serverHeight = 0;
    if (ReportedWindowSize(serverWidth, serverHeight)) {
        width = std::min(width, serverWidth);
        height = std::min(height, serverHeight);
    }
}

void MapWindowPosition(int windowX, int windowY, int16_t& x, int16_t& y) {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    OutputSize(outputWidth, outputHeight);
    // Where the server's size is known (X11), window units are pixels: the smaller is real.
    windowWidth = std::min(windowWidth, outputWidth);
    windowHeight = std::min(windowHeight, outputHeight);
    WindowToScreen(windowX, windowY, windowWidth, windowHeight, outputWidth, outputHeight,
                   CurrentArea(outputWidth, outputHeight), x, y);
}

// The carried piece, shown lifted while the keys hold it.
static ButtonArea Lifted() { return LiftedPiece(KeyboardButtons(keyboardPlay) != 0); }

static bool Changed() {
    if (!shown.valid || shown.graphics != surfaceOpen || shownSquare != squarePixels) return true;
    int outputWidth = 0, outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    if (outputWidth != shownOutputWidth || outputHeight != shownOutputHeight) return true;
    return ScreenChanged(shown, PointerOnShow(pointerInWindow, heldButtons), pointerScreenX, pointerScreenY,
                         Lifted());
}

// ---- Screen rows in the window's pixel format ---------------------------------------

static uint32_t rowColours[16];
static uint32_t arrowWhite, arrowBlack, shadowColour;
static bool arrowShown;
static int16_t arrowX, arrowY;
static ButtonArea liftShown;
static uint32_t textFrame[screenHeight * screenWidth];

static void GraphicsRow(int y, uint32_t* pixels) {
    ConvertPixelRow(surfacePixels[y], pixels, screenWidth, rowColours);
    DrawLiftedPieceRow(pixels, y, liftShown, rowColours, shadowColour);
    if (arrowShown) DrawPointerArrowRow(pixels, y, arrowX, arrowY, arrowWhite, arrowBlack);
}

static void TextRow(int y, uint32_t* pixels) {
    std::memcpy(pixels, textFrame + y * screenWidth, sizeof(uint32_t) * screenWidth);
}

static uint32_t Colour(const SDL_PixelFormat* format, uint32_t argb) {
    return SDL_MapRGB(format, static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                      static_cast<uint8_t>(argb));
}

// The screen rows that differ from what is shown, and the rows the arrow and a lifted piece
// cover now and covered before; the whole screen when anything else changed.
static void RowsToDraw(bool pointer, const ButtonArea& lifted, int& first, int& last) {
    first = 0;
    last = screenHeight - 1;
    if (!shown.valid || !surfaceOpen || !shown.graphics || shownSquare != squarePixels ||
        std::memcmp(shown.palette, surfacePalette, sizeof shown.palette) != 0)
        return;
    int outputWidth = 0, outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    if (outputWidth != shownOutputWidth || outputHeight != shownOutputHeight) return;
    first = screenHeight;
    last = -1;
    for (int y = 0; y < screenHeight; ++y)
        if (std::memcmp(shown.pixels[y], surfacePixels[y], screenWidth) != 0) {
            first = std::min(first, y);
            last = y;
        }
    auto cover = [&](int top) {
        first = std::max(0, std::min(first, top));
        last = std::min(screenHeight - 1, std::max(last, top + pointerArrowHeight - 1));
    };
    if (shown.pointer) cover(shown.pointerY);
    if (pointer) cover(pointerScreenY);
    for (const ButtonArea& piece : {shown.lifted, lifted}) {
        int top = 0, bottom = -1;
        LiftedPieceRows(piece, top, bottom);
        if (top > bottom) continue;
        first = std::min(first, top);
        last = std::max(last, bottom);
    }
}

static void Present() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    const bool pointer = PointerOnShow(pointerInWindow, heldButtons);
    const ButtonArea lifted = Lifted();
    int firstRow = 0, lastRow = 0;
    RowsToDraw(pointer, lifted, firstRow, lastRow);
    if (surface->format->BytesPerPixel != 4) {
        // A window of fewer than 32 bits a pixel: not seen on today's displays; drawn whole
        // through a 32-bit picture of our own that SDL converts.
        firstRow = 0;
        lastRow = screenHeight - 1;
    }
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4)
        target = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target == nullptr) return;

    const bool whole = firstRow == 0 && lastRow == screenHeight - 1;
    // Drawn for the window's real size, into the top left of a surface SDL may have made
    // larger.
    int outputWidth = 0, outputHeight = 0;
    OutputSize(outputWidth, outputHeight);
    outputWidth = std::min(outputWidth, target->w);
    outputHeight = std::min(outputHeight, target->h);
    if (plan.outputWidth != outputWidth || plan.outputHeight != outputHeight || planSquare != squarePixels ||
        plan.columns.empty()) {
        plan = PlanScaling(CurrentArea(outputWidth, outputHeight), outputWidth, outputHeight);
        planSquare = squarePixels;
    }
    for (int i = 0; i < 16; ++i) rowColours[i] = Colour(target->format, PaletteToRgb(surfacePalette[i]));
    arrowWhite = Colour(target->format, 0xFFFFFFFFu);
    arrowBlack = Colour(target->format, 0xFF000000u);
    arrowShown = pointer;
    arrowX = pointerScreenX;
    arrowY = pointerScreenY;
    shadowColour = Colour(target->format, liftShadow);
    liftShown = lifted;
    void (*rows)(int, uint32_t*) = GraphicsRow;
    if (!surfaceOpen) {
        ConvertScreenToFrame(textFrame);
        // Two colours only: each mapped once.
        uint32_t from = textFrame[0], to = Colour(target->format, from);
        for (uint32_t& pixel : textFrame) {
            if (pixel != from) {
                from = pixel;
                to = Colour(target->format, pixel);
            }
            pixel = to;
        }
        rows = TextRow;
    }
    int firstDrawn = 0, lastDrawn = -1;
    if (lastRow >= firstRow) {
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        DrawScaled(plan, rows, firstRow, lastRow, Colour(target->format, 0xFF000000u),
                   static_cast<uint32_t*>(target->pixels), target->pitch / 4, firstDrawn, lastDrawn);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    }
    if (target != surface) {
        SDL_BlitSurface(target, nullptr, surface, nullptr);
        SDL_FreeSurface(target);
    }
    if (whole) {
        SDL_UpdateWindowSurface(window);
    } else if (lastDrawn >= firstDrawn) {
        const SDL_Rect changed = {plan.area.x, firstDrawn, plan.area.width, lastDrawn - firstDrawn + 1};
        SDL_UpdateWindowSurfaceRects(window, &changed, 1);
    }

    NoteScreenShown(shown, pointer, pointerScreenX, pointerScreenY, lifted);
    shownSquare = squarePixels;
    shownOutputWidth = plan.outputWidth;
    shownOutputHeight = plan.outputHeight;
    lastPresentTicks = SDL_GetTicks64();
}

void PresentIfChanged() {
    if (Changed()) Present();
    if (!surfaceOpen) TextScreenShown();
}

bool PresentDue() { return SDL_GetTicks64() - lastPresentTicks >= 16; }

int DisplayFrameRate() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 60;
    // A display that gives no rate, or an odd one, is taken for the common 60 Hz.
    return mode.refresh_rate >= 24 && mode.refresh_rate <= 500 ? mode.refresh_rate : 60;
}

void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // SDL would take an unanswered request as done and draw for the screen's size: with no
    // window manager to answer it, the window stays the window it is.
    if (!full && !FullScreenAnswered(window)) return;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowSettings.fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    shown.valid = false;
}

void ToggleSquarePixels() {
    squarePixels = !squarePixels;
    windowSettings.squarePixels = squarePixels;
}

void SaveScreenshot() {
    const std::string name = ScreenshotName(FirstFreeScreenshotNumber("."));
    if (SaveScreenPng(name)) {
        std::printf("zantel: écran enregistré dans %s\n", name.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "zantel: %s n'a pas pu être enregistré : %s\n", name.c_str(),
                     std::strerror(errno));
    }
}

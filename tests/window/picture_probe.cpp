// A probe preloaded into the game for the window tests (LD_PRELOAD); it changes nothing of
// what the game does. It notes in the file ZANTEL_PROBE_LOG, in seconds of the monotonic
// clock, when the window is made ("window T") and when each picture is handed to the X server
// ("picture T"): the window's own pixels updated, or a renderer's picture presented.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void Note(const char* what) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = std::getenv("ZANTEL_PROBE_LOG");
    if (path == nullptr) return;
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s %.6f\n", what,
                     static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
        std::fclose(log);
    }
}

template <typename Call>
Call Real(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    SDL_Window* window = Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow")(
        title, x, y, w, h, flags);
    Note("window");
    return window;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    const int result = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface")(window);
    Note("picture");
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    const int result = Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects")(
        window, rects, count);
    Note("picture");
    return result;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent")(renderer);
    Note("picture");
}

}  // extern "C"

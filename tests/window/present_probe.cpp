// Notes every picture the game shows, for the window tests; loaded with LD_PRELOAD, the game
// is not changed. Once SDL_UpdateWindowSurface or SDL_UpdateWindowSurfaceRects returns, the X
// server has the window's new pixels: a line "SECONDS HASH" then goes to the file named by
// ZANTEL_PRESENTS, with the monotonic clock and a hash of the window's pixels inside the
// rectangle that the file named by ZANTEL_PRESENT_AREA gives ("X1 Y1 X2 Y2", window pixels,
// inclusive; 0 as the hash while there is no such file). Nothing is sampled from outside, so
// a busy machine can make a picture late but never make one go unseen.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

static std::uint64_t AreaHash(SDL_Window* window) {
    const char* path = std::getenv("ZANTEL_PRESENT_AREA");
    std::FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) return 0;
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    const int read = std::fscanf(file, "%d %d %d %d", &x1, &y1, &x2, &y2);
    std::fclose(file);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (read != 4 || surface == nullptr || surface->format->BytesPerPixel != 4) return 0;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 >= surface->w) x2 = surface->w - 1;
    if (y2 >= surface->h) y2 = surface->h - 1;
    std::uint64_t hash = 1469598103934665603u;
    for (int y = y1; y <= y2; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch));
        for (int x = x1; x <= x2; ++x) hash = (hash ^ (row[x] & 0xFFFFFFu)) * 1099511628211u;
    }
    return hash;
}

static void Shown(SDL_Window* window) {
    const char* path = std::getenv("ZANTEL_PRESENTS");
    static std::FILE* log = nullptr;
    if (path == nullptr) return;
    if (log == nullptr) log = std::fopen(path, "a");
    if (log == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(log, "%.6f %016llx\n", static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9,
                 static_cast<unsigned long long>(AreaHash(window)));
    std::fflush(log);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    using Update = int (*)(SDL_Window*);
    const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    const int result = real(window);
    Shown(window);
    return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    using UpdateRects = int (*)(SDL_Window*, const SDL_Rect*, int);
    const auto real = reinterpret_cast<UpdateRects>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    const int result = real(window, rects, count);
    Shown(window);
    return result;
}

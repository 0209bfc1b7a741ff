/* The floor under zantel's start-up: a program that does only what any SDL game must before
 * its first picture (SDL's video, a window, one picture) and nothing of the game, with the
 * same calls and settings as zantel's window: no OpenGL, the picture written into the
 * window's own pixels. Its lines have the probe's form,
 * milliseconds since ZANTEL_PERF_T0, written to ZANTEL_PERF_LOG.
 *
 * Build: cc -O2 sdl_floor.c -o sdl_floor $(pkg-config --cflags --libs sdl2)
 */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>

static void Note(FILE* log, const char* what) {
    struct timeval now;
    gettimeofday(&now, NULL);
    const char* start = getenv("ZANTEL_PERF_T0");
    const double t0 = start != NULL ? atof(start) : 0.0;
    fprintf(log, "%s %.2f\n", what, ((double)now.tv_sec + (double)now.tv_usec / 1e6 - t0) * 1000.0);
}

int main(void) {
    const char* path = getenv("ZANTEL_PERF_LOG");
    FILE* log = path != NULL ? fopen(path, "a") : stdout;
    if (log == NULL) return 1;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    Note(log, "sdl-video");
    SDL_Window* window = SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == NULL) return 1;
    Note(log, "window");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == NULL) return 1;
    Note(log, "window-surface");
    /* One picture: every pixel written, as the game's first picture writes them. */
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
    Note(log, "first-picture");
    SDL_Quit();
    return 0;
}

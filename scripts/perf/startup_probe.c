/* A measuring probe for zantel's start-up, loaded with LD_PRELOAD; the game is not changed.
 * It notes, in milliseconds since ZANTEL_PERF_T0 (a time of day in seconds, as bash's
 * $EPOCHREALTIME gives it just before the exec), when the window is made, when the first
 * picture is shown, when the picture file is opened and when the first picture after that,
 * the title screen, is shown. A picture is shown when SDL_UpdateWindowSurface or
 * SDL_UpdateWindowSurfaceRects returns (the window's own pixels, as the game draws them now)
 * or SDL_RenderPresent does (builds that drew through a renderer). The lines go to the file
 * ZANTEL_PERF_LOG.
 *
 * With ZANTEL_PERF_KEY=1 an Enter key is put in the window's event queue as soon as the
 * window exists: the key a player pressed before the game came up, waiting when the notice
 * starts, so the notice ends at its first look at the keyboard.
 *
 * With ZANTEL_PERF_PICTURES set to a file name, every picture shown is also noted there, as
 * "picture T" with T in seconds of the monotonic clock, for input_latency.c to match with
 * the input it sent.
 *
 * Build: cc -shared -fPIC -O2 startup_probe.c -o startup_probe.so $(pkg-config --cflags sdl2) -ldl
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static int pictureFileOpened = 0;
static int picturesShown = 0;
static int titleShown = 0;

static double MillisecondsSinceExec(void) {
    struct timeval now;
    gettimeofday(&now, NULL);
    const char* start = getenv("ZANTEL_PERF_T0");
    const double t0 = start != NULL ? atof(start) : 0.0;
    return ((double)now.tv_sec + (double)now.tv_usec / 1e6 - t0) * 1000.0;
}

static void Note(const char* what, const char* detail) {
    const double when = MillisecondsSinceExec();
    const char* path = getenv("ZANTEL_PERF_LOG");
    FILE* log = path != NULL ? fopen(path, "a") : stderr;
    if (log == NULL) return;
    fprintf(log, "%s %.2f%s%s\n", what, when, detail[0] != '\0' ? " " : "", detail);
    if (log != stderr) fclose(log);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    SDL_Window* (*real)(const char*, int, int, int, int, Uint32) =
        (SDL_Window * (*)(const char*, int, int, int, int, Uint32)) dlsym(RTLD_NEXT, "SDL_CreateWindow");
    SDL_Window* window = real(title, x, y, w, h, flags);
    Note("window", "");
    const char* key = getenv("ZANTEL_PERF_KEY");
    if (window != NULL && key != NULL && strcmp(key, "1") == 0) {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(window);
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.sym = SDLK_RETURN;
        SDL_PushEvent(&event);
    }
    return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    SDL_Renderer* (*real)(SDL_Window*, int, Uint32) =
        (SDL_Renderer * (*)(SDL_Window*, int, Uint32)) dlsym(RTLD_NEXT, "SDL_CreateRenderer");
    SDL_Renderer* renderer = real(window, index, flags);
    SDL_RendererInfo info;
    if (renderer != NULL && SDL_GetRendererInfo(renderer, &info) == 0) Note("renderer", info.name);
    return renderer;
}

static void PictureShown(void) {
    const char* pictures = getenv("ZANTEL_PERF_PICTURES");
    if (pictures != NULL) {
        static FILE* log = NULL;
        if (log == NULL) log = fopen(pictures, "a");
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (log != NULL) {
            fprintf(log, "picture %.6f\n", (double)now.tv_sec + (double)now.tv_nsec / 1e9);
            fflush(log);
        }
    }
    if (++picturesShown == 1) Note("first-picture", "");
    if (pictureFileOpened && !titleShown) {
        titleShown = 1;
        Note("title", "");
    }
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    void (*real)(SDL_Renderer*) = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    PictureShown();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    int (*real)(SDL_Window*) = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int result = real(window);
    PictureShown();
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    int (*real)(SDL_Window*, const SDL_Rect*, int) =
        (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    PictureShown();
    return result;
}

static void NoteIfPictureFile(const char* path) {
    const size_t length = strlen(path);
    if (!pictureFileOpened && length >= 10 && strcmp(path + length - 10, "zantel.vmx") == 0) {
        pictureFileOpened = 1;
        Note("picture-file", "");
    }
}

static FILE* OpenNoting(FILE* (*real)(const char*, const char*), const char* path, const char* mode) {
    FILE* file = real(path, mode);
    NoteIfPictureFile(path);
    return file;
}

/* The game may open its files with open() as well as with fopen(). */
static int OpenFileNoting(const char* name, const char* path, int flags, va_list rest) {
    int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, name);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(rest, int) : 0;
    const int file = real(path, flags, mode);
    NoteIfPictureFile(path);
    return file;
}

int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const int file = OpenFileNoting("open", path, flags, rest);
    va_end(rest);
    return file;
}

int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const int file = OpenFileNoting("open64", path, flags, rest);
    va_end(rest);
    return file;
}

FILE* fopen(const char* path, const char* mode) {
    return OpenNoting((FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen"), path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    return OpenNoting((FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64"), path, mode);
}

/* Input for the latency measurement: a drag in a window, sent through the X server's XTEST
 * extension as a player's mouse would be, with the moment each move was sent.
 *
 *   input_latency WINDOW X1 Y1 X2 Y2 MOVES RATE
 *
 * Moves the pointer to (X1, Y1) of the window, presses the left button, then makes MOVES
 * moves at RATE a second along the straight line to (X2, Y2) and back, and lets the button
 * go. Prints "move T" for each move, T in seconds of the monotonic clock just after the
 * move was flushed to the server; startup_probe.c notes the pictures on the same clock.
 *
 * libXtst is loaded at run time (Debian installs it with xdotool); its two calls used here
 * are declared below.
 *
 * Build: cc -O2 input_latency.c -o input_latency $(pkg-config --cflags --libs x11) -ldl
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef int (*MotionCall)(Display*, int, int, int, unsigned long);
typedef int (*ButtonCall)(Display*, unsigned int, Bool, unsigned long);

static double Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void SleepUntil(double when) {
    const double left = when - Now();
    if (left <= 0) return;
    struct timespec pause = {(time_t)left, (long)((left - (double)(time_t)left) * 1e9)};
    nanosleep(&pause, NULL);
}

int main(int argc, char** argv) {
    if (argc != 8) {
        fprintf(stderr, "usage: input_latency WINDOW X1 Y1 X2 Y2 MOVES RATE\n");
        return 2;
    }
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (xtst == NULL) {
        fprintf(stderr, "input_latency: %s\n", dlerror());
        return 1;
    }
    MotionCall motion = (MotionCall)dlsym(xtst, "XTestFakeMotionEvent");
    ButtonCall button = (ButtonCall)dlsym(xtst, "XTestFakeButtonEvent");
    Display* display = XOpenDisplay(NULL);
    if (motion == NULL || button == NULL || display == NULL) return 1;
    const Window window = strtoul(argv[1], NULL, 0);
    const int x1 = atoi(argv[2]), y1 = atoi(argv[3]), x2 = atoi(argv[4]), y2 = atoi(argv[5]);
    const int moves = atoi(argv[6]);
    const double period = 1.0 / atof(argv[7]);
    int left = 0, top = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);

    motion(display, -1, left + x1, top + y1, 0);
    XFlush(display);
    SleepUntil(Now() + 0.2);
    button(display, 1, True, 0);
    XFlush(display);
    SleepUntil(Now() + 0.2);
    double next = Now();
    for (int k = 1; k <= moves; ++k) {
        /* Out and back: the first half goes to (X2, Y2), the second comes home. */
        const double along = k <= moves / 2 ? (double)k / (moves / 2) : (double)(moves - k) / (moves - moves / 2);
        motion(display, -1, left + x1 + (int)((x2 - x1) * along), top + y1 + (int)((y2 - y1) * along), 0);
        XFlush(display);
        printf("move %.6f\n", Now());
        next += period;
        SleepUntil(next);
    }
    button(display, 1, False, 0);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}

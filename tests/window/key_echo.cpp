// The window's keys as the game reads them: a window of the real backend, and every byte a
// key gives written on standard output, one a line, until the window is closed.
#include <cstdio>

#include "platform/platform.h"

int main() {
    OpenSurface();
    for (;;) {
        const uint8_t key = GetKey();
        if (closeRequested) break;
        std::printf("%d\n", key);
        std::fflush(stdout);
    }
    CloseSurface();
    return 0;
}

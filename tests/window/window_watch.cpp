// Watches what a window shows, from outside the game, as the X server has it: the window named
// NAME is found as soon as it is on show, then a part of it is read again and again, and every
// change is written on standard output as one line, "SECONDS KIND HASH": the moment it was
// seen (the monotonic clock), what it holds (black: nothing lit; grey: only greys, as the text
// screen; colour: anything else) and a hash of its pixels. The part is given in pixels of the
// game's 640 x 350 screen, which the window shows 4:3 and centred; the whole screen by
// default. It ends after SECONDS, or when the window goes.
//
// With --coarse the hash is taken over colours cut to 5, 6 and 5 bits, as a 16-bit display
// holds them, so that one picture hashes the same on a 16-bit and a 24-bit display.
//
//   zantel-window-watch [--coarse] NAME SECONDS [X1 Y1 X2 Y2]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool xFailed = false;
int NoteError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The viewable window of that name under `parent`, or 0.
Window FindWindow(Display* display, Window parent, const char* name) {
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = count; i-- > 0 && found == 0;) {
        char* title = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
            if (std::strcmp(title, name) == 0 &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(title);
        }
        if (found == 0) found = FindWindow(display, children[i], name);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The part of the window at (left, top), read through shared memory: a read of the whole
// window over the X connection takes tens of milliseconds, too slow to time a display frame.
XImage* Grab(Display* display, Window window, const XWindowAttributes& attributes, int left, int top,
             int width, int height) {
    static XImage* image = nullptr;
    static XShmSegmentInfo segment{};
    if (image != nullptr && (image->width != width || image->height != height)) {
        XShmDetach(display, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        image = nullptr;
    }
    if (image == nullptr) {
        image =
            XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                            nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr) return nullptr;
        segment.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line * image->height), IPC_CREAT | 0600);
        if (segment.shmid < 0) return nullptr;
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        XShmAttach(display, &segment);
        shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    }
    if (XShmGetImage(display, window, image, left, top, AllPlanes) == 0) return nullptr;
    return image;
}

// A pixel's colour as 0xRRGGBB, whatever the visual's layout.
unsigned long Rgb(const XImage& image, unsigned long pixel) {
    const auto channel = [pixel](unsigned long mask) -> unsigned long {
        if (mask == 0) return 0;
        const int shift = __builtin_ctzl(mask);
        const unsigned long top = mask >> shift;
        return ((pixel & mask) >> shift) * 255 / top;
    };
    return channel(image.red_mask) << 16 | channel(image.green_mask) << 8 | channel(image.blue_mask);
}

}  // namespace

int main(int argc, char** argv) {
    const bool coarse = argc > 1 && std::strcmp(argv[1], "--coarse") == 0;
    if (coarse) {
        --argc;
        ++argv;
    }
    if (argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: zantel-window-watch [--coarse] NAME SECONDS [X1 Y1 X2 Y2]\n");
        return 2;
    }
    const double end = Now() + std::atof(argv[2]);
    int x1 = 0, y1 = 0, x2 = 639, y2 = 349;
    if (argc == 7) {
        x1 = std::atoi(argv[3]);
        y1 = std::atoi(argv[4]);
        x2 = std::atoi(argv[5]);
        y2 = std::atoi(argv[6]);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "zantel-window-watch: no X display\n");
        return 1;
    }
    XSetErrorHandler(NoteError);
    Window window = 0;
    while (window == 0) {
        if (Now() > end) return 1;
        window = FindWindow(display, DefaultRootWindow(display), argv[1]);
        if (window == 0) {
            const timespec pause = {0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    std::printf("%.6f window %lx\n", Now(), window);
    std::fflush(stdout);

    uint64_t lastHash = 0;
    while (Now() < end && !xFailed) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0 || xFailed) break;
        // The screen's place in the window, as the game shows it 4:3, then the part asked for.
        const int width = attributes.width, height = attributes.height;
        int areaWidth = width, areaHeight = height;
        if (width * 3 >= height * 4)
            areaWidth = std::min(width, (height * 4 + 1) / 3);
        else
            areaHeight = std::min(height, (width * 3 + 2) / 4);
        const int areaX = (width - areaWidth) / 2, areaY = (height - areaHeight) / 2;
        const int left = areaX + x1 * areaWidth / 640, right = areaX + ((x2 + 1) * areaWidth + 639) / 640;
        const int top = areaY + y1 * areaHeight / 350, bottom = areaY + ((y2 + 1) * areaHeight + 349) / 350;
        XImage* image = Grab(display, window, attributes, left, top, std::max(1, right - left),
                             std::max(1, bottom - top));
        const double seen = Now();
        if (image == nullptr) break;
        uint64_t hash = 14695981039346656037ull;
        bool lit = false, coloured = false;
        const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                            image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                uint32_t word = 0;
                if (direct) std::memcpy(&word, image->data + y * image->bytes_per_line + 4 * x, 4);
                const unsigned long pixel = direct ? word & 0xFFFFFF : Rgb(*image, XGetPixel(image, x, y));
                const unsigned long red = pixel >> 16, green = pixel >> 8 & 255, blue = pixel & 255;
                lit = lit || pixel != 0;
                // Coarse, a grey is a grey to the 5 bits every channel keeps.
                const int cut = coarse ? 3 : 0;
                coloured = coloured || red >> cut != green >> cut || green >> cut != blue >> cut;
                hash = (hash ^ (coarse ? (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3 : pixel)) *
                       1099511628211ull;
            }
        if (hash != lastHash) {
            std::printf("%.6f %s %016llx\n", seen,
                        coloured ? "colour"
                        : lit    ? "grey"
                                 : "black",
                        static_cast<unsigned long long>(hash));
            std::fflush(stdout);
            lastHash = hash;
        }
    }
    return 0;
}

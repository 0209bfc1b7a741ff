// zantel-window-watch: tells when the game's window first shows the notice and when it first
// shows the title, reading the window's pixels from the X server as fast as it can. The game
// gets no event from it, so watching changes nothing of what it does.
//
//   zantel-window-watch NAME SECONDS
//
// Watches the first top-level window named NAME (waiting for it to appear) and prints
// "notice T" then "title T", T in seconds of the monotonic clock: the notice is the text
// screen, grey on black, and the title the first picture with a colour in it. Exit status 1
// when both were not seen within SECONDS, 2 on bad use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Window Named(Display* display, const char* name) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
            if (std::strcmp(title, name) == 0) found = children[i];
            XFree(title);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

enum Look { Unreadable, Other, Notice, Title };

// The window's pixels through shared memory, so that a look takes a millisecond or two and
// the moments seen are that close to the moments shown.
XImage* Grab(Display* display, Window window, int width, int height) {
    static XImage* image = nullptr;
    static XShmSegmentInfo segment;
    if (image != nullptr && (image->width != width || image->height != height)) {
        XShmDetach(display, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        image = nullptr;
    }
    if (image == nullptr) {
        image =
            XShmCreateImage(display, DefaultVisual(display, DefaultScreen(display)),
                            static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))), ZPixmap,
                            nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr) return nullptr;
        segment.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        XShmAttach(display, &segment);
        shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    }
    return XShmGetImage(display, window, image, 0, 0, AllPlanes) ? image : nullptr;
}

// The text screen is grey (at most the notice's light grey, blended with black at some window
// sizes) on black; the title has colours.
Look LookOf(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return Unreadable;
    XImage* image = Grab(display, window, attributes.width, attributes.height);
    if (image == nullptr) return Unreadable;
    bool coloured = false, lit = false, bright = false;
    const bool direct =
        image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->blue_mask == 0xFF;
    for (int y = 0; y < image->height && !coloured; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel =
                direct ? reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line)[x]
                       : XGetPixel(image, x, y);
            const unsigned long red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
            if (red != green || green != blue) {
                coloured = true;
                break;
            }
            lit = lit || red != 0;
            bright = bright || red > 0xAA;
        }
    if (coloured) return Title;
    return lit && !bright ? Notice : Other;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zantel-window-watch NAME SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "zantel-window-watch: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const double deadline = Now() + std::atof(argv[2]);
    Window window = 0;
    bool noticeSeen = false, titleSeen = false;
    const timespec pause = {0, 1000000};
    while (!titleSeen && Now() < deadline) {
        // SDL may make short-lived windows of its own before the game's: look again until one
        // can be read.
        Look look = window != 0 ? LookOf(display, window) : Unreadable;
        if (look == Unreadable) {
            window = Named(display, argv[1]);
            look = window != 0 ? LookOf(display, window) : Unreadable;
        }
        const double when = Now();
        if (look == Notice && !noticeSeen) {
            std::printf("notice %.4f\n", when);
            noticeSeen = true;
        }
        if (look == Title && noticeSeen) {
            std::printf("title %.4f\n", when);
            titleSeen = true;
        }
        std::fflush(stdout);
        nanosleep(&pause, nullptr);
    }
    XCloseDisplay(display);
    return titleSeen ? 0 : 1;
}

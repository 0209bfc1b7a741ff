/* Writes what a window shows, read from the X server, as a binary PPM picture.
 *
 *   window_grab WINDOW OUT.ppm
 *
 * Build: cc -O2 window_grab.c -o window_grab $(pkg-config --cflags --libs x11)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: window_grab WINDOW OUT.ppm\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) return 1;
    const Window window = strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                              AllPlanes, ZPixmap);
    if (image == NULL) return 1;
    FILE* out = fopen(argv[2], "wb");
    if (out == NULL) return 1;
    fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; y++)
        for (int x = 0; x < attributes.width; x++) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8),
                                          (unsigned char)pixel};
            fwrite(rgb, 1, 3, out);
        }
    return fclose(out) == 0 ? 0 : 1;
}

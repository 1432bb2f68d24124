// What a window shows, read from its X server in the test process: one
// connection and one image request, in place of starting ImageMagick's
// import for every look (a program start and a file to parse each time a
// wait polls the screen). Xlib's macros (None, Bool, Status) clash with
// other headers, so this file compiles on its own.
#include "XSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace fxtest {

namespace {

// The shift of a channel's mask and its width in bits.
void MaskShape(unsigned long mask, int* shift, int* bits)
{
    *shift = 0;
    *bits = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*bits;
    }
}

uint8_t Channel(unsigned long pixel, int shift, int bits)
{
    if (bits == 0)
        return 0;
    const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
    return static_cast<uint8_t>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
}

// A window whose id does not exist ends the request with an error; the
// default handler would end the test program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

ScreenPixels ReadWindowPixels(const std::string& display, const std::string& window)
{
    ScreenPixels pixels;
    char* end = nullptr;
    const unsigned long id = std::strtoul(window.c_str(), &end, 0);
    if (window.empty() || *end != '\0')
        return pixels;
    Display* server = XOpenDisplay(display.c_str());
    if (server == nullptr)
        return pixels;
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    XWindowAttributes attributes;
    const int screen = DefaultScreen(server);
    const Window root = RootWindow(server, screen);
    Window child = 0;
    int x = 0, y = 0;
    // The window's place on the screen; the screen's pixels there are what
    // it shows (black where it lies off the screen).
    if (XGetWindowAttributes(server, id, &attributes) && attributes.map_state == IsViewable &&
        XTranslateCoordinates(server, id, root, 0, 0, &x, &y, &child) && attributes.width > 0 &&
        attributes.height > 0) {
        const int left = std::max(x, 0), top = std::max(y, 0);
        const int right = std::min(x + attributes.width, DisplayWidth(server, screen));
        const int bottom = std::min(y + attributes.height, DisplayHeight(server, screen));
        XImage* shot = right > left && bottom > top
                           ? XGetImage(server, root, left, top, static_cast<unsigned>(right - left),
                                       static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap)
                           : nullptr;
        if (shot != nullptr) {
            int rs, rb, gs, gb, bs, bb;
            MaskShape(shot->red_mask, &rs, &rb);
            MaskShape(shot->green_mask, &gs, &gb);
            MaskShape(shot->blue_mask, &bs, &bb);
            pixels.width = attributes.width;
            pixels.height = attributes.height;
            pixels.rgb.assign(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 3, 0);
            for (int row = top; row < bottom; ++row) {
                uint8_t* out = pixels.rgb.data() +
                               (static_cast<size_t>(row - y) * static_cast<size_t>(pixels.width) + (left - x)) * 3;
                for (int col = left; col < right; ++col) {
                    const unsigned long pixel = XGetPixel(shot, col - left, row - top);
                    *out++ = Channel(pixel, rs, rb);
                    *out++ = Channel(pixel, gs, gb);
                    *out++ = Channel(pixel, bs, bb);
                }
            }
            XDestroyImage(shot);
        }
    }
    XSync(server, False);
    XSetErrorHandler(previous);
    XCloseDisplay(server);
    return pixels;
}

}  // namespace fxtest

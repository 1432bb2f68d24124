// Reads the X server's screen in the test process: a client connection of
// its own and one image request, in place of starting ImageMagick's import
// (a fork of a large sanitized process, a program start and a PNG to decode)
// for every picture. Xlib's macros (None, Bool, Status) clash with toolkit
// names, so this file compiles on its own.
#include "GuiHarness.h"

#include <wx/image.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

namespace fxsuite {

namespace {

// The number of bits a channel mask is shifted by, and its width.
void ColourMaskShape(unsigned long mask, int* shift, int* bits)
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

unsigned char ColourChannel(unsigned long pixel, int shift, int bits)
{
    if (bits == 0)
        return 0;
    const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
    return static_cast<unsigned char>(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
}

}  // namespace

wxImage ReadScreenRect(const wxRect& screen)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return wxImage();
    const int number = DefaultScreen(display);
    // Only the part on the screen: a request past its edge is an X error.
    const wxRect whole(0, 0, DisplayWidth(display, number), DisplayHeight(display, number));
    const wxRect part = screen.Intersect(whole);
    wxImage image;
    if (!part.IsEmpty()) {
        XImage* shot = XGetImage(display, RootWindow(display, number), part.x, part.y,
                                 static_cast<unsigned>(part.width), static_cast<unsigned>(part.height), AllPlanes,
                                 ZPixmap);
        if (shot != nullptr) {
            int rs, rb, gs, gb, bs, bb;
            ColourMaskShape(shot->red_mask, &rs, &rb);
            ColourMaskShape(shot->green_mask, &gs, &gb);
            ColourMaskShape(shot->blue_mask, &bs, &bb);
            image.Create(part.width, part.height, false);
            unsigned char* out = image.GetData();
            for (int y = 0; y < part.height; ++y)
                for (int x = 0; x < part.width; ++x) {
                    const unsigned long pixel = XGetPixel(shot, x, y);
                    *out++ = ColourChannel(pixel, rs, rb);
                    *out++ = ColourChannel(pixel, gs, gb);
                    *out++ = ColourChannel(pixel, bs, bb);
                }
            XDestroyImage(shot);
        }
    }
    XCloseDisplay(display);
    return image;
}

}  // namespace fxsuite

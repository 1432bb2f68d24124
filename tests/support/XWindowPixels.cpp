// Questions to the X server asked in the test process: what a window or a
// part of the screen shows (one image request, in place of starting
// ImageMagick's import for every look) and which windows are shown under a
// name (a walk of the window tree, in place of starting xdotool each time a
// wait polls for a window: the polls while a sanitized dialog starts cost
// more than the X server itself).
// Xlib's macros (None, Bool, Status) clash with other headers, so this file
// compiles on its own.
#include "XSession.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include <poll.h>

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

// The window's title as a window manager reads it: the UTF-8 name when set,
// else the classic one.
std::string WindowName(Display* server, Window window)
{
    std::string name;
    const Atom utf8 = XInternAtom(server, "UTF8_STRING", False);
    const Atom netName = XInternAtom(server, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(server, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == utf8 && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    if (!name.empty())
        return name;
    char* classic = nullptr;
    if (XFetchName(server, window, &classic) && classic != nullptr) {
        name = classic;
        XFree(classic);
    }
    return name;
}

// The window's role (what it is, where its title says what it shows); ""
// when it has none.
std::string WindowRole(Display* server, Window window)
{
    std::string role;
    const Atom roleAtom = XInternAtom(server, "WM_WINDOW_ROLE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(server, window, roleAtom, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        role.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return role;
}

// Every window below `parent`, depth first, in the server's stacking order.
void EachWindowBelow(Display* server, Window parent, const std::function<void(Window)>& visit)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(server, parent, &root, &up, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        visit(children[i]);
        EachWindowBelow(server, children[i], visit);
    }
    if (children != nullptr)
        XFree(children);
}

// The root window's pixels in the rectangle (on the screen) as RGB into
// `out`, whose rows are `stride` pixels apart.
bool CopyRootPixels(Display* server, int left, int top, int width, int height, uint8_t* out, size_t stride)
{
    XImage* shot = XGetImage(server, DefaultRootWindow(server), left, top, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return false;
    int rs, rb, gs, gb, bs, bb;
    MaskShape(shot->red_mask, &rs, &rb);
    MaskShape(shot->green_mask, &gs, &gb);
    MaskShape(shot->blue_mask, &bs, &bb);
    // The common 24-bit screen, 32 bits a pixel in this machine's byte order:
    // read straight from the rows, not a call per pixel (a whole screen is
    // millions of them).
    constexpr bool littleEndian = std::endian::native == std::endian::little;
    if (shot->bits_per_pixel == 32 && shot->byte_order == (littleEndian ? LSBFirst : MSBFirst) && rb == 8 && gb == 8 &&
        bb == 8) {
        for (int row = 0; row < height; ++row) {
            const auto* from = reinterpret_cast<const uint32_t*>(
                shot->data + static_cast<size_t>(row) * static_cast<size_t>(shot->bytes_per_line));
            uint8_t* to = out + static_cast<size_t>(row) * stride * 3;
            for (int col = 0; col < width; ++col) {
                const uint32_t pixel = from[col];
                *to++ = static_cast<uint8_t>(pixel >> rs);
                *to++ = static_cast<uint8_t>(pixel >> gs);
                *to++ = static_cast<uint8_t>(pixel >> bs);
            }
        }
        XDestroyImage(shot);
        return true;
    }
    for (int row = 0; row < height; ++row) {
        uint8_t* to = out + static_cast<size_t>(row) * stride * 3;
        for (int col = 0; col < width; ++col) {
            const unsigned long pixel = XGetPixel(shot, col, row);
            *to++ = Channel(pixel, rs, rb);
            *to++ = Channel(pixel, gs, gb);
            *to++ = Channel(pixel, bs, bb);
        }
    }
    XDestroyImage(shot);
    return true;
}

}  // namespace

std::vector<std::string> ShownWindows(const std::string& display, const std::optional<std::string>& name)
{
    std::vector<std::string> found;
    Display* server = XOpenDisplay(display.c_str());
    if (server == nullptr)
        return found;
    // A window may go while the tree is walked.
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    EachWindowBelow(server, DefaultRootWindow(server), [&](Window window) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(server, window, &attributes) || attributes.map_state != IsViewable)
            return;
        const std::string title = WindowName(server, window);
        if (name ? title == *name || WindowRole(server, window) == *name : !title.empty())
            found.push_back(std::to_string(window));
    });
    XSync(server, False);
    XSetErrorHandler(previous);
    XCloseDisplay(server);
    return found;
}

// Runs `ask` on a connection to `display` with the window named by its
// number, X errors ignored (the window may go meanwhile); empty when the
// number or the connection is not to be had.
template <typename Ask>
std::string AskAboutWindow(const std::string& display, const std::string& window, Ask ask)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(window.c_str(), &end, 0);
    if (window.empty() || *end != '\0')
        return {};
    Display* server = XOpenDisplay(display.c_str());
    if (server == nullptr)
        return {};
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    std::string answer = ask(server, static_cast<Window>(id));
    XSync(server, False);
    XSetErrorHandler(previous);
    XCloseDisplay(server);
    return answer;
}

std::string WindowTitle(const std::string& display, const std::string& window)
{
    return AskAboutWindow(display, window, [](Display* server, Window id) { return WindowName(server, id); });
}

std::string WindowFrame(const std::string& display, const std::string& window)
{
    return AskAboutWindow(display, window, [](Display* server, Window id) {
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(server, id, &root, &parent, &children, &count))
                return std::string();
            if (children != nullptr)
                XFree(children);
            if (parent == root || parent == 0)
                return std::to_string(id);
            id = parent;
        }
    });
}

bool WindowManagerRunning(const std::string& display)
{
    Display* server = XOpenDisplay(display.c_str());
    if (server == nullptr)
        return false;
    // A window manager redirects the root's children; the root's masks of
    // all clients show it without asking for the redirect, which would
    // keep a manager starting just then from taking it.
    XWindowAttributes root;
    const bool managed = XGetWindowAttributes(server, DefaultRootWindow(server), &root) &&
                         (root.all_event_masks & SubstructureRedirectMask) != 0;
    XCloseDisplay(server);
    return managed;
}

bool AwaitWindowProperty(const std::string& display, const std::string& window, const std::string& name,
                         Clock::duration timeout)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(window.c_str(), &end, 0);
    if (window.empty() || *end != '\0')
        return false;
    Display* server = XOpenDisplay(display.c_str());
    if (server == nullptr)
        return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    const Atom property = XInternAtom(server, name.c_str(), False);
    // Changes are noted from here on; the look that follows sees any made
    // before.
    XSelectInput(server, id, PropertyChangeMask | StructureNotifyMask);
    const auto has = [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(server, id, property, 0, 0, False, AnyPropertyType, &type, &format,
                                              &count, &after, &data) == Success &&
                           type != 0;
        if (data != nullptr)
            XFree(data);
        return found;
    };
    bool found = has();
    bool gone = false;
    const auto deadline = Clock::now() + timeout;
    while (!found && !gone) {
        while (!found && !gone && XPending(server) > 0) {
            XEvent event;
            XNextEvent(server, &event);
            if (event.type == DestroyNotify || event.type == UnmapNotify)
                gone = true;
            else if (event.type == PropertyNotify && event.xproperty.atom == property)
                found = event.xproperty.state == PropertyNewValue;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (found || gone || left <= 0)
            break;
        pollfd readable = {ConnectionNumber(server), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left));
    }
    XSetErrorHandler(previous);
    XCloseDisplay(server);
    return found;
}

bool AwaitPointerFree(const std::string& display, Clock::duration timeout)
{
    Display* server = XOpenDisplay(display.c_str());
    if (server == nullptr)
        return false;
    // The server says whether another client holds the pointer only by
    // refusing a grab; one that is granted is let go at once.
    const Window root = DefaultRootWindow(server);
    const bool free = WaitUntil(
        [&] {
            if (XGrabPointer(server, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
                GrabSuccess)
                return false;
            XUngrabPointer(server, CurrentTime);
            XSync(server, False);
            return true;
        },
        timeout);
    XCloseDisplay(server);
    return free;
}

bool AwaitNoTooltipUnderPointer(const std::string& display, Clock::duration timeout)
{
    Display* server = XOpenDisplay(display.c_str());
    if (server == nullptr)
        return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    const Window root = DefaultRootWindow(server);
    const Atom kind = XInternAtom(server, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(server, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    // A tooltip is a window of its own over the others, a child of the
    // root, which says what it is.
    const auto tooltipUnderPointer = [&] {
        Window at = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(server, root, &at, &child, &rootX, &rootY, &x, &y, &buttons) || child == 0)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(server, child, kind, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) ==
                Success &&
            type == XA_ATOM && format == 32 && data != nullptr) {
            const auto* kinds = reinterpret_cast<const Atom*>(data);
            found = std::find(kinds, kinds + count, tooltip) != kinds + count;
        }
        if (data != nullptr)
            XFree(data);
        return found;
    };
    const bool clear = WaitUntil([&] { return !tooltipUnderPointer(); }, timeout);
    XSetErrorHandler(previous);
    XCloseDisplay(server);
    return clear;
}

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
        if (right > left && bottom > top) {
            pixels.width = attributes.width;
            pixels.height = attributes.height;
            pixels.rgb.assign(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 3, 0);
            uint8_t* first =
                pixels.rgb.data() + (static_cast<size_t>(top - y) * static_cast<size_t>(pixels.width) + (left - x)) * 3;
            if (!CopyRootPixels(server, left, top, right - left, bottom - top, first,
                                static_cast<size_t>(pixels.width)))
                pixels = ScreenPixels();
        }
    }
    XSync(server, False);
    XSetErrorHandler(previous);
    XCloseDisplay(server);
    return pixels;
}

ScreenPixels ReadScreenPixels(const std::string& display, int x, int y, int width, int height)
{
    ScreenPixels pixels;
    Display* server = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (server == nullptr)
        return pixels;
    const int screen = DefaultScreen(server);
    // Only the part on the screen: a request past its edge is an X error.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, DisplayWidth(server, screen));
    const int bottom = std::min(y + height, DisplayHeight(server, screen));
    if (right > left && bottom > top) {
        pixels.width = right - left;
        pixels.height = bottom - top;
        pixels.rgb.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 3);
        if (!CopyRootPixels(server, left, top, pixels.width, pixels.height, pixels.rgb.data(),
                            static_cast<size_t>(pixels.width)))
            pixels = ScreenPixels();
    }
    XCloseDisplay(server);
    return pixels;
}

}  // namespace fxtest

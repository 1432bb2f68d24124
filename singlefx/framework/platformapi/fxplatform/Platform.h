// The window system as the skinned single-effect dialog sees it: modal and
// modeless dialogs driven by a procedure and messages, painting, capture,
// message boxes, file and colour choosers, bitmaps by name and key mapping.
// The dialog code talks only to this; a headless back end serves the tests
// and a windowed back end serves the user.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "fxplatform/Canvas.h"

namespace singlefx {

// Opaque window handle; each back end knows what it points at.
struct PlatformWindow;
using HWindow = PlatformWindow*;

// Messages a dialog procedure receives. Pointer positions travel in the
// long parameter as two signed 16-bit halves, x low and y high.
enum Message : uint32_t {
    kMsgInitDialog = 1,  // long parameter: the creation parameter
    kMsgDestroy,
    kMsgPaint,
    kMsgNextDialogControl,
    kMsgKeyDown,  // word parameter: virtual key
    kMsgCommand,  // word parameter: command id
    kMsgMouseMove,
    kMsgLeftButtonDown,
    kMsgLeftButtonUp,
    kMsgLeftButtonDoubleClick,
    kMsgRightButtonDown,
    kMsgRightButtonUp,
};

// Command ids of Enter and Escape.
constexpr uintptr_t kIdOk = 1;
constexpr uintptr_t kIdCancel = 2;

using DialogProc = intptr_t (*)(HWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

constexpr intptr_t PackPoint(int32_t x, int32_t y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int32_t PointX(intptr_t lParam)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uintptr_t>(lParam) & 0xFFFFu));
}
constexpr int32_t PointY(intptr_t lParam)
{
    return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFFu));
}

enum class FileDialogMode { kSave, kOpen };

class Platform {
public:
    virtual ~Platform() = default;

    // Runs a modal dialog from a template; answers the value given to
    // EndDialog, or 0 when the dialog could not be created.
    virtual intptr_t DialogBoxParam(const char* templateName, HWindow owner, DialogProc proc, void* param) = 0;
    // Creates a modeless dialog; null when it could not be created.
    virtual HWindow CreateDialogParam(const char* templateName, HWindow owner, DialogProc proc, void* param) = 0;
    virtual bool EndDialog(HWindow window, intptr_t result) = 0;
    virtual bool DestroyWindow(HWindow window) = 0;
    virtual void ShowWindow(HWindow window) = 0;
    virtual bool MoveWindow(HWindow window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) = 0;
    // Screen rectangle of the window.
    virtual bool GetWindowRect(HWindow window, PixelRect& rect) = 0;
    // Removes border, caption and system menu.
    virtual void ClearStyle(HWindow window) = 0;
    // The window's title, as a window manager and the task list show it
    // (UTF-8); "" for a window that is gone.
    virtual void SetWindowText(HWindow window, const char* text) = 0;
    virtual std::string GetWindowText(HWindow window) = 0;
    // Adds a client rectangle (the whole client area when null) to the update region.
    virtual void InvalidateRect(HWindow window, const PixelRect* rect, bool erase) = 0;
    virtual bool GetUpdateRect(HWindow window, PixelRect& rect) = 0;
    virtual void SetCapture(HWindow window) = 0;
    virtual void ReleaseCapture() = 0;
    virtual PixelSize ScreenSize() = 0;

    // Drawing contexts; null for a window that is gone. BeginPaint validates
    // the update region.
    virtual Canvas* BeginPaint(HWindow window) = 0;
    virtual void EndPaint(HWindow window) = 0;
    virtual Canvas* GetDC(HWindow window) = 0;
    virtual void ReleaseDC(HWindow window, Canvas* canvas) = 0;

    // Bitmaps of the module's resources; every load is a new bitmap that the
    // caller deletes.
    virtual HBitmap LoadBitmap(const char* name) = 0;
    virtual bool HasBitmap(const char* name) = 0;
    virtual PixelSize BitmapSize(HBitmap bitmap) = 0;
    virtual void DeleteBitmap(HBitmap bitmap) = 0;

    // A box with an OK button; answers the button chosen (1 for OK).
    virtual int32_t MessageBox(HWindow owner, const char* text, const char* caption) = 0;
    // Asks for a file name; false when the user cancelled.
    virtual bool ChooseFile(HWindow owner, FileDialogMode mode, const char* filter, std::string& path) = 0;
    virtual bool ChooseColour(HWindow owner, Colour& colour) = 0;
    // Character of a virtual key, 0 when it has none.
    virtual uint32_t MapVirtualKeyToChar(uint32_t virtualKey) = 0;
};

// The keyboard layout both back ends use: digits, upper-case letters,
// backspace, space, comma, full stop and minus (main and numeric pad).
constexpr uint32_t StandardVirtualKeyToChar(uint32_t virtualKey)
{
    if (virtualKey >= 0x30 && virtualKey <= 0x39)
        return virtualKey;
    if (virtualKey >= 0x41 && virtualKey <= 0x5A)
        return virtualKey;
    switch (virtualKey) {
    case 0x08: return 8;
    case 0x0D: return 13;
    case 0x20: return ' ';
    case 0xBC: return ',';
    case 0xBE: return '.';
    case 0x6E: return '.';
    case 0xBD: return '-';
    case 0x6D: return '-';
    default: return 0;
    }
}

// Adds what of rect (null: the whole window) lies inside whole to a
// window's pending update area; false when none of it does.
constexpr bool AddToUpdate(PixelRect& update, bool& hasUpdate, const PixelRect* rect, const PixelRect& whole)
{
    PixelRect r = rect != nullptr ? *rect : whole;
    r.left = std::max(r.left, whole.left);
    r.top = std::max(r.top, whole.top);
    r.right = std::min(r.right, whole.right);
    r.bottom = std::min(r.bottom, whole.bottom);
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    if (!hasUpdate) {
        update = r;
        hasUpdate = true;
    } else {
        update = {std::min(update.left, r.left), std::min(update.top, r.top), std::max(update.right, r.right),
                  std::max(update.bottom, r.bottom)};
    }
    return true;
}

}  // namespace singlefx

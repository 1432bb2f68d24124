// The window system on wxWidgets: one borderless dialog per template, a
// back buffer per window that every drawing context draws into (the
// controls draw at once, outside paint messages, which a window cannot
// take directly on every display server), paint from the back buffer,
// mouse capture, keys mapped to virtual keys, file, message and colour
// dialogs. The GUI starts on the first call that needs a window; without
// a display such a call fails and says so on standard error.
//
// Something that answers the dialogs in place of a person derives from it
// and may answer the toolkit's dialogs itself; it sees the modal dialog that
// takes input through WxPlatformProbe, which only the tests are built with.
#pragma once

#include <memory>
#include <string>

#include "fxplatform/Platform.h"

namespace singlefx {

class SkinDialog;

class WxPlatform : public Platform {
public:
    WxPlatform();
    ~WxPlatform() override;

    // Starts the GUI once; false (and a line on standard error) when there
    // is no display or the toolkit cannot start.
    bool EnsureGui();
    // Whether this platform started the GUI.
    bool GuiStarted() const;

    // ---- Platform ----------------------------------------------------------
    intptr_t DialogBoxParam(const char* templateName, HWindow owner, DialogProc proc, void* param) override;
    HWindow CreateDialogParam(const char* templateName, HWindow owner, DialogProc proc, void* param) override;
    bool EndDialog(HWindow window, intptr_t result) override;
    bool DestroyWindow(HWindow window) override;
    void ShowWindow(HWindow window) override;
    bool MoveWindow(HWindow window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) override;
    bool GetWindowRect(HWindow window, PixelRect& rect) override;
    void ClearStyle(HWindow window) override;
    void SetWindowText(HWindow window, const char* text) override;
    std::string GetWindowText(HWindow window) override;
    void InvalidateRect(HWindow window, const PixelRect* rect, bool erase) override;
    bool GetUpdateRect(HWindow window, PixelRect& rect) override;
    void SetCapture(HWindow window) override;
    void ReleaseCapture() override;
    PixelSize ScreenSize() override;
    Canvas* BeginPaint(HWindow window) override;
    void EndPaint(HWindow window) override;
    Canvas* GetDC(HWindow window) override;
    void ReleaseDC(HWindow window, Canvas* canvas) override;
    HBitmap LoadBitmap(const char* name) override;
    bool HasBitmap(const char* name) override;
    PixelSize BitmapSize(HBitmap bitmap) override;
    void DeleteBitmap(HBitmap bitmap) override;
    int32_t MessageBox(HWindow owner, const char* text, const char* caption) override;
    bool ChooseFile(HWindow owner, FileDialogMode mode, const char* filter, std::string& path) override;
    bool ChooseColour(HWindow owner, Colour& colour) override;
    uint32_t MapVirtualKeyToChar(uint32_t virtualKey) override { return StandardVirtualKeyToChar(virtualKey); }

    class Impl;

private:
    // Reads the dialogs' state for the tests (testing/WxPlatformProbe.h).
    friend class WxPlatformProbe;

    void DestroyOwnedBy(SkinDialog* owner);

    std::unique_ptr<Impl> impl_;
};

// The module's windowed platform, created on first use and installed as
// the module platform by the module's services.
WxPlatform& ModuleWxPlatform();

}  // namespace singlefx

// The window system on wxWidgets: one borderless dialog per template, a
// back buffer per window that every drawing context draws into (the
// controls draw at once, outside paint messages, which a window cannot
// take directly on every display server), paint from the back buffer,
// mouse capture, keys mapped to virtual keys, file, message and colour
// dialogs. The GUI starts on the first call that needs a window; without
// a display such a call fails and says so on standard error.
//
// Something that answers the dialogs in place of a person derives from it:
// it sees the modal dialog that takes input and may answer the toolkit's
// dialogs itself.
#pragma once

#include <memory>
#include <string>

#include "RasterImage.h"
#include "fxplatform/Platform.h"

class wxWindow;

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

    // The modal dialog that takes input (the innermost); null for none.
    HWindow InnermostModal() const;
    // The toolkit's window of a dialog; null for an unknown one.
    wxWindow* Window(HWindow window) const;
    // Whether a part of the window is still to be painted.
    bool PaintPending(HWindow window) const;
    // Whether a modal dialog's run is ending (or the window is gone).
    bool Ending(HWindow window) const;
    // Writes what the window shows (its back buffer) as a PNG file.
    bool SaveScreenshot(HWindow window, const std::string& path);
    // The pixels of a window's back buffer; null for an unknown window.
    const RasterImage* BackBuffer(HWindow window) const;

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
    void DestroyOwnedBy(SkinDialog* owner);

    std::unique_ptr<Impl> impl_;
};

// The module's windowed platform, created on first use and installed as
// the module platform by the module's services.
WxPlatform& ModuleWxPlatform();

}  // namespace singlefx

/*
 * Keeps the single pointer through which the module reaches its window system, plus a fallback
 * object that answers while that pointer is null. Get yields a reference either way, so callers
 * need no null check. The fallback's answers are those of a failed call: false, null, zero or
 * empty.
 */
#include "ModulePlatform.h"

namespace singlefx {
namespace {

// Answers every call as a window system that can show nothing.
class NoPlatform final : public Platform {
public:
    intptr_t DialogBoxParam(const char*, HWindow, DialogProc, void*) override { return 0; }
    HWindow CreateDialogParam(const char*, HWindow, DialogProc, void*) override { return nullptr; }
    bool EndDialog(HWindow, intptr_t) override { return false; }
    bool DestroyWindow(HWindow) override { return false; }
    void ShowWindow(HWindow) override {}
    bool MoveWindow(HWindow, int32_t, int32_t, int32_t, int32_t, bool) override { return false; }
    // The rectangle is left untouched, so a caller must look at the result before reading it.
    bool GetWindowRect(HWindow, PixelRect&) override { return false; }
    void ClearStyle(HWindow) override {}
    void SetWindowText(HWindow, const char*) override {}
    std::string GetWindowText(HWindow) override { return {}; }
    void InvalidateRect(HWindow, const PixelRect*, bool) override {}
    bool GetUpdateRect(HWindow, PixelRect&) override { return false; }
    void SetCapture(HWindow) override {}
    void ReleaseCapture() override {}
    PixelSize ScreenSize() override { return {0, 0}; }
    Canvas* BeginPaint(HWindow) override { return nullptr; }
    void EndPaint(HWindow) override {}
    // Null makes a DeviceContext test false, and its destructor then skips ReleaseDC.
    Canvas* GetDC(HWindow) override { return nullptr; }
    void ReleaseDC(HWindow, Canvas*) override {}
    HBitmap LoadBitmap(const char*) override { return nullptr; }
    bool HasBitmap(const char*) override { return false; }
    PixelSize BitmapSize(HBitmap) override { return {0, 0}; }
    void DeleteBitmap(HBitmap) override {}
    int32_t MessageBox(HWindow, const char*, const char*) override { return 0; }
    bool ChooseFile(HWindow, FileDialogMode, const char*, std::string&) override { return false; }
    bool ChooseColour(HWindow, Colour&) override { return false; }
    uint32_t MapVirtualKeyToChar(uint32_t) override { return 0; }
};

NoPlatform noPlatform;
Platform* installed = nullptr;

}  // namespace

// The choice is made on every call; a reference kept across Set still points at the earlier
// platform.
Platform& ModulePlatform::Get() { return installed != nullptr ? *installed : noPlatform; }

// Only the pointer is stored. The caller keeps ownership and must uninstall the platform before
// destroying it.
void ModulePlatform::Set(Platform* platform) { installed = platform; }

bool ModulePlatform::Installed() { return installed != nullptr; }

}  // namespace singlefx

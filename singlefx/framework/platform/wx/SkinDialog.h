// The windowed platform's record of its windows and the skinned dialog
// window itself: shared by WxPlatform.cpp and the tests' probe
// (testing/WxPlatformProbe.h), included by nothing else.
#pragma once

#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "RasterCanvas.h"
#include "SkinArtwork.h"
#include "WxPlatform.h"
#include "fxcommon/NativeWindow.h"

class wxImage;

namespace singlefx {

// Set on a window while it holds the pointer: a click anywhere then reaches
// it, which a program driving the window from outside waits for before it
// clicks outside a popup.
constexpr const char* kHoldsPointerProperty = "_FX_HOLDS_POINTER";

// Copies a part of a raster image into a wx image (outside pixels white).
wxImage ImageOf(const RasterImage& raster, int32_t left, int32_t top, int32_t width, int32_t height);

class SkinDialog;

class WxPlatform::Impl {
public:
    bool EnsureGui();
    SkinDialog* Find(HWindow window) const;
    SkinDialog* InnermostModal() const { return modal.empty() ? nullptr : modal.back(); }

    bool started = false;
    bool failed = false;
    // The handler before the module's, given back when the platform goes.
    wxAssertHandler_t hostAssertHandler = nullptr;
    bool assertHandlerSet = false;
    std::vector<SkinDialog*> windows;
    std::vector<SkinDialog*> modal;
    std::set<RasterImage*> bitmaps;
    SkinDialog* captured = nullptr;
};

// One dialog of a template: a borderless window with its back buffer.
class SkinDialog final : public wxDialog {
public:
    // The window starts untitled (its procedure gives the title); its role
    // is its template's name.
    SkinDialog(WxPlatform::Impl& impl, wxWindow* parent, DialogProc proc, const DialogTemplate& form, bool modal);

    // A skinned window has the size of its skin: the size hints tell a
    // window manager not to resize it, which would clip what it draws.
    void FixSize(int32_t width, int32_t height)
    {
        SetSizeHints(wxDefaultSize, wxDefaultSize);
        SetClientSize(std::max(width, 1), std::max(height, 1));
        SetSizeHints(GetSize(), GetSize());
    }

    ~SkinDialog() override
    {
        // A window the toolkit deletes with its owner must not stay listed.
        auto& list = impl_.windows;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (impl_.captured == this)
            impl_.captured = nullptr;
        DropMouse();
    }

    // Where a dialog opens: at its owner's top-left corner, as the window
    // system places a template at (0, 0); its procedure places it from there.
    static wxPoint OriginOf(wxWindow* owner)
    {
        if (owner == nullptr)
            return wxDefaultPosition;
        return owner->IsShown() ? owner->ClientToScreen(wxPoint(0, 0)) : owner->GetPosition();
    }

    // Takes the pointer once the window is on the screen: the toolkit can
    // grab it only for a window that has been mapped, and a grab asked for
    // earlier fails and leaves the toolkit's capture records behind.
    void TakeMouse()
    {
        if (holdsMouse_ || !exposed_ || !IsShown())
            return;
        if (!HasCapture())
            CaptureMouse();
        holdsMouse_ = true;
        fxcommon::MarkWindow(*this, kHoldsPointerProperty, true);
    }

    void DropMouse()
    {
        if (!holdsMouse_)
            return;
        holdsMouse_ = false;
        if (HasCapture())
            ReleaseMouse();
        fxcommon::MarkWindow(*this, kHoldsPointerProperty, false);
    }

    HWindow Handle() { return reinterpret_cast<HWindow>(this); }

    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        return proc != nullptr ? proc(Handle(), message, wParam, lParam) : 0;
    }

    // Runs the window modally the way the window system's dialog boxes do:
    // only the owner is disabled meanwhile. The toolkit's own modal run
    // would grab all input for this window and so leave the modeless
    // windows it opens (the help window) dead to the pointer.
    void RunModal()
    {
        wxWindow* owner = GetParent();
        const bool disable = owner != nullptr && owner->IsEnabled();
        if (disable)
            owner->Disable();
        Show();
        SetFocus();
        wxGUIEventLoop loop;
        loop_ = &loop;
        if (!ending)
            loop.Run();
        loop_ = nullptr;
        if (impl_.captured == this)
            impl_.captured = nullptr;
        DropMouse();
        Hide();
        if (disable) {
            owner->Enable();
            // Disabling a window takes the keyboard focus out of it, and
            // enabling it does not give it back: the owner would ignore
            // every key from now on. It takes the focus again, as an owner
            // does when its dialog box ends. (The toolkit still counts the
            // focus as this window's, so the call is not skipped as
            // already done.)
            owner->SetFocus();
        }
    }

    // Leaves the modal run once the current event is handled.
    void EndRun()
    {
        ending = true;
        if (loop_ != nullptr)
            loop_->ScheduleExit();
    }

    void ResizeBuffer(int32_t width, int32_t height)
    {
        if (width == raster.Image().Width() && height == raster.Image().Height())
            return;
        raster.Resize(std::max(width, 1), std::max(height, 1));
    }

    DialogProc proc;
    bool modal;
    bool ending = false;
    intptr_t result = 0;
    bool hasUpdate = false;
    bool inPaint = false;
    PixelRect update{0, 0, 0, 0};
    RasterCanvas raster;
    // Its drawing context (file-local to the platform), drawing into raster.
    std::unique_ptr<Canvas> canvas;

private:
    void OnPaint(wxPaintEvent&);

    void OnMouse(wxMouseEvent& event)
    {
        const wxPoint at = event.GetPosition();
        const intptr_t point = PackPoint(at.x, at.y);
        const wxEventType type = event.GetEventType();
        // The toolkit merges pointer motions and may drop the last ones
        // before a button event, so a quick drag would end short of where
        // the button was released; the window system reports the move
        // first, and so does this window.
        if (type != wxEVT_MOTION && at != lastMotion_)
            Send(kMsgMouseMove, 0, point);
        lastMotion_ = at;
        // The toolkit reports the second press of a quick pair as a double
        // click in its place; the skinned windows take no double clicks, so
        // it is the press it stands for, or the second click would be lost.
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
            Send(kMsgLeftButtonDown, 0, point);
        else if (type == wxEVT_LEFT_UP)
            Send(kMsgLeftButtonUp, 0, point);
        else if (type == wxEVT_RIGHT_DOWN)
            Send(kMsgRightButtonDown, 0, point);
        else if (type == wxEVT_RIGHT_UP)
            Send(kMsgRightButtonUp, 0, point);
        else if (type == wxEVT_MOTION)
            Send(kMsgMouseMove, 0, point);
    }

    void OnCharHook(wxKeyEvent& event);

    WxPlatform::Impl& impl_;
    wxGUIEventLoop* loop_ = nullptr;
    bool exposed_ = false;
    bool holdsMouse_ = false;
    wxPoint lastMotion_{-1, -1};
};

}  // namespace singlefx

// The application classes of the module. wxWidgets wants an application
// object even inside a plug-in; the module has no main loop, every window
// runs its own modal loop. The key filter tells an open preview which of
// space, Shift, Alt and Ctrl are held.
#pragma once

#include <wx/app.h>

#include <cstdint>

namespace fxsuite {

// What the preview offers the key filter: the key state bits 1 Alt,
// 2 Shift, 4 Ctrl, 8 space.
class PreviewKeyTarget {
public:
    virtual ~PreviewKeyTarget() = default;
    virtual void SetKeyState(int32_t state) = 0;
};

class zelApp : public wxApp {
    wxDECLARE_DYNAMIC_CLASS(zelApp);
    wxDECLARE_EVENT_TABLE();
};

class zelAppPreview : public zelApp {
public:
    enum : int32_t { kKeyAlt = 1, kKeyShift = 2, kKeyCtrl = 4, kKeySpace = 8 };

    bool OnInit() override;
    // Sends key state changes to the preview window; never consumes an event.
    int FilterEvent(wxEvent& event) override;
    // Set by the main dialog while its preview exists, cleared before it goes.
    void SetPreviewWindow(PreviewKeyTarget* window) { previewWindow_ = window; }
    PreviewKeyTarget* GetPreviewWindow() const { return previewWindow_; }
    int32_t GetKeyState() const { return keyState_; }

private:
    bool spaceHeld_ = false;
    int32_t keyState_ = 0;
    PreviewKeyTarget* previewWindow_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(zelAppPreview);
    wxDECLARE_EVENT_TABLE();
};

// The module's application: names the application and hands the module to
// the effects for their pictures.
class IPMHostApp : public zelAppPreview {
public:
    bool OnInit() override;
};

}  // namespace fxsuite

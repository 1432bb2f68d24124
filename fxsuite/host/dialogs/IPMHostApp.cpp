/*
 * Reports held keys to an open preview as a set of bits. OnInit clears the state and the target
 * before the base start-up, so a target has to be registered after it. From then on FilterEvent
 * sees the events, keeps the state up to date and calls SetKeyState for space and the three
 * modifiers.
 */
#include "IPMHostApp.h"

#include "host/effect/EffectBase.h"
#include "ModuleStartup.h"

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(zelApp, wxApp);
wxBEGIN_EVENT_TABLE(zelApp, wxApp)
wxEND_EVENT_TABLE()

wxIMPLEMENT_DYNAMIC_CLASS(zelAppPreview, zelApp);
wxBEGIN_EVENT_TABLE(zelAppPreview, zelApp)
wxEND_EVENT_TABLE()

bool zelAppPreview::OnInit()
{
    spaceHeld_ = false;
    previewWindow_ = nullptr;
    keyState_ = 0;
    return zelApp::OnInit();
}

int zelAppPreview::FilterEvent(wxEvent& event)
{
    if (!previewWindow_)
        return -1;
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP)
        return -1;
    const auto& key = static_cast<wxKeyEvent&>(event);
    const bool down = type == wxEVT_KEY_DOWN;
    bool send = false;
    switch (key.GetKeyCode()) {
    case WXK_SPACE:
        // Auto-repeat of a held space bar sends nothing.
        if (!(down && spaceHeld_)) {
            spaceHeld_ = down;
            send = true;
        }
        break;
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_CONTROL: send = true; break;
    default: break;
    }
    // Rebuilt on every key-down or key-up that gets here, sent or not, so a letter pressed with
    // Shift still sets it to 2.
    keyState_ = (key.AltDown() ? kKeyAlt : 0) | (key.ShiftDown() ? kKeyShift : 0) | (key.ControlDown() ? kKeyCtrl : 0) |
                (spaceHeld_ ? kKeySpace : 0);
    if (send)
        previewWindow_->SetKeyState(keyState_);
    return -1;
}

bool IPMHostApp::OnInit()
{
    SetAppName("QVR3");
    SetVendorName("Zel Software");
    SetModuleInstance(GetModuleInstance());
    return zelAppPreview::OnInit();
}

}  // namespace fxsuite

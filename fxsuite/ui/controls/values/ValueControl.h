// The shared base of the library's value controls: an owner-drawn window
// that a parameter can drive through DynamicControlInterface and that
// reports the user's actions as command events.
#pragma once

#include "params/DynamicControlInterface.h"
#include "ParamValueRecords.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/font.h>

namespace fxsuite {

// The first explicitly set background colour from the window up through its
// parents; the window's own colour when none was set.
wxColour GetEffectiveBackgroundColour(const wxWindow* window);
// The same, starting at the window's parent.
wxColour GetParentBackgroundColour(const wxWindow* window);

// The library's text face at a pixel height (always given as a positive
// height; a negative one is taken by its size).
wxFont ControlFont(const wxFont& base, int pixelHeight);

class ValueControl : public wxControl, public DynamicControlInterface {
public:
    enum class Focus {
        kAny,
        kNotFromKeyboard,  // buttons, the radio bar, the twirler
        kNever,            // the check box, the dialog button panel
    };

    ValueControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name, Focus focus);

    // A type id the control does not take changes nothing and answers false.
    bool SetParamValue(const wxString& name, int type, const void* value) final;
    bool GetParamValue(const wxString& name, int type, void* out) final;
    bool Enable(bool enable = true) override { return wxControl::Enable(enable); }

    // Paints the whole client area. The paint handler and the pixel tests
    // both call it.
    virtual void Draw(wxDC& dc, const wxSize& size) = 0;

    bool AcceptsFocus() const override { return focus_ != Focus::kNever && wxControl::AcceptsFocus(); }
    bool AcceptsFocusFromKeyboard() const override
    {
        return focus_ == Focus::kAny && wxControl::AcceptsFocusFromKeyboard();
    }

    bool IsPressRemembered() const { return pressed_; }
    bool IsHot() const { return hot_; }

protected:
    // The control's own parameter types; the defaults take none.
    virtual bool TakeParamValue(const wxString& name, const ParamValueIn& value);
    virtual bool GiveParamValue(const wxString& name, const ParamValueOut& out);

    // The press-capture-release pattern: a left press captures the mouse;
    // the release acts only inside; a lost capture forgets the press.
    virtual void OnPress(const wxPoint&) {}
    virtual void OnRelease(const wxPoint&, bool /*inside*/) {}
    virtual void OnPressForgotten() {}
    virtual void OnHotChanged() {}
    // Where a release counts as inside; the client area by default.
    virtual bool IsInside(const wxPoint& point) const { return GetClientRect().Contains(point); }

    // Fills the area with the effective background and a transparent pen.
    void FillBackground(wxDC& dc, const wxRect& area) const;

    // A command event of the control's id with the control as its object.
    wxCommandEvent MakeEvent(wxEventType type) const;
    // Processed at once by the control's own handler (travels up to the
    // dialog), queued on it, or processed at once by the parent's handler.
    bool SendOwn(wxCommandEvent& event);
    void QueueOwn(const wxCommandEvent& event);
    bool SendToParent(wxCommandEvent& event);

private:
    void HandlePaint(wxPaintEvent& event);
    void HandleLeftDown(wxMouseEvent& event);
    void HandleLeftUp(wxMouseEvent& event);
    void HandleCaptureLost(wxMouseCaptureLostEvent& event);
    void HandleEnter(wxMouseEvent& event);
    void HandleLeave(wxMouseEvent& event);

    Focus focus_;
    bool pressed_ = false;
    bool hot_ = false;
};

}  // namespace fxsuite

// The owner-drawn push and toggle button every button kind derives from:
// the ten looks, the pressed, toggle and active flags, the click and the
// command string. A button never changes its own pressed flag; its owner
// does, through SetPressed or the bound Bool parameter.
#pragma once

#include "ui/controls/values/ValueControl.h"

#include <wx/bitmap.h>

namespace fxsuite {

// Style bit: the label alone gives the best width, not widened to a
// standard button's.
constexpr long kButtonExactWidth = 0x1;

class BaseButton : public ValueControl {
public:
    BaseButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);

    // A button made without a label keeps none.
    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override { return label_; }
    void SetCommandString(const wxString& command) { command_ = command; }
    const wxString& GetCommandString() const { return command_; }
    void SetToggleButton(bool toggle) { toggle_ = toggle; }
    bool IsToggleButton() const { return toggle_; }
    void SetPressed(bool pressed);
    bool IsPressed() const { return pressed_; }
    void SetActive(bool active);
    bool IsActive() const { return active_; }
    bool Enable(bool enable = true) override;

    int VisualState() const { return state_; }

    // The plain look: the label, or else the bitmap, centred.
    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    // Called whenever the look number changes, before the repaint.
    virtual void OnLookChanged() {}
    wxSize DoGetBestSize() const override;

    bool TakeParamValue(const wxString& name, const ParamValueIn& value) override;
    bool GiveParamValue(const wxString& name, const ParamValueOut& out) override;

    void OnPress(const wxPoint& point) override;
    void OnRelease(const wxPoint& point, bool inside) override;
    void OnHotChanged() override { UpdateLook(IsHot()); }

    void UpdateLook(bool hot);
    // For the kinds whose size is their picture's.
    void FixSize(const wxSize& size);
    // Paints the four corner pixels of the rectangle in the background.
    void CutCorners(wxDC& dc, const wxRect& rect) const;

    wxBitmap bitmap_;

private:
    void HandleMotion(wxMouseEvent& event);

    wxString label_;
    wxString command_;
    int state_ = 0;
    bool active_ = false;
    bool pressed_ = false;
    bool toggle_ = false;
};

}  // namespace fxsuite

// The resize grip in a dialog's corner: dragging it resizes the target
// window by the pointer's movement and leaves the target where it is.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

namespace fxsuite {

class SizeButton : public wxControl {
public:
    // Picture kind 0: the 20 x 20 grip; 1: the 14 x 13 one.
    SizeButton(wxWindow* parent, wxWindowID id, wxWindow* target, int pictureKind,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               const wxString& name = "sizebtn");
    ~SizeButton() override;

    bool IsPressed() const { return pressed_; }
    const wxBitmap& GetPicture() const { return picture_; }

private:
    void OnMouse(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);

    bool pressed_ = false;
    int pressX_ = 0, pressY_ = 0;
    wxWindow* target_;
    wxBitmap picture_;
};

}  // namespace fxsuite

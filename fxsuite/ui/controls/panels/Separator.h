// A line between groups of controls: a two-tone line of a fixed look, or a
// strip painted column by column from an image, or a plain colour.
#pragma once

#include <wx/control.h>
#include <wx/image.h>

namespace fxsuite {

class Separator : public wxControl {
public:
    enum Look { kDark = 0, kLight = 1, kPale = 3, kImageOrColour = 4 };

    Separator() = default;
    // The image-or-colour look. Without a colour (wxNullColour) the image is
    // painted and gives the thickness; with one, the size does.
    Separator(wxWindow* parent, wxWindowID id, int orientation, const wxPoint& pos, const wxSize& size,
              const wxColour& colour, const wxImage& image, const wxString& name = "separator");
    // The two-tone looks 0, 1 and 3, two pixels thick.
    bool Create(wxWindow* parent, wxWindowID id, int orientation, int look, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "separator");

    int GetLook() const { return look_; }
    int GetOrientation() const { return orientation_; }
    // Paints the whole client area, background included.
    void Render(wxDC& dc, const wxSize& size) const;

private:
    void Setup(int thickness, const wxSize& size);
    void OnPaint(wxPaintEvent& event);

    int orientation_ = wxHORIZONTAL;
    int look_ = kDark;
    wxImage image_;
};

}  // namespace fxsuite

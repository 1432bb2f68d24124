// Sliders whose shaft is a picture: a colour ramp painted by Gradient, the
// built-in hue circle or any image. The picture is scaled plainly to the
// shaft at every repaint, so the column under the thumb's apex shows the
// colour of the value; no proposed band is drawn on it.
#pragma once

#include "Slider.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/image.h>

namespace fxsuite {

struct RampRgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const RampRgb&) const = default;
};

// Column i of a ramp width columns wide: each channel from to to in floating
// point, truncated. A ramp one column wide is the start colour.
RampRgb RampColour(const RampRgb& from, const RampRgb& to, int i, int width);
// The fully saturated colour of a hue in whole degrees (0 and 360 red).
RampRgb HueColour(int degrees);
// The built-in hue circle: 361 x 5, column k the hue of k degrees.
wxImage HuePicture();

// Paints a colour ramp into a bitmap of its own.
class Gradient {
public:
    // A horizontal ramp the size of the rectangle, start colour at the left.
    Gradient(const wxColour& start, const wxColour& end, const wxRect& rect);
    virtual ~Gradient() = default;

    const wxBitmap& GetBitmap() const { return bitmap_; }

    // Lines across the rectangle, one per column (or per row when vertical),
    // in the ramp's colour.
    static void Paint(wxDC& dc, const wxRect& rect, const wxColour& colour1, const wxColour& colour2, bool vertical);

private:
    wxBitmap bitmap_;
};

class ImageSlider : public Slider {
public:
    // Keeps its own copy of the picture; the caller may drop its bitmap.
    // Always in the bitmap-left look: the setup's style is not read.
    ImageSlider(wxWindow* parent, wxWindowID id, const wxBitmap& shaft, const SliderSetup& setup,
                const wxBitmap& labelBitmap = wxNullBitmap);

    wxSize GetShaftExtent() const override;
    const wxImage& ShaftPicture() const { return picture_; }

protected:
    void DrawShaft(wxDC& dc) override;

private:
    wxImage picture_;
};

}  // namespace fxsuite

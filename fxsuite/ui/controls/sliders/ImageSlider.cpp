/*
 * Computes colour ramps and hue colours and draws a picture as a slider's shaft. RampColour feeds
 * Gradient::Paint, which fills a bitmap column by column, and HueColour feeds HuePicture. A bitmap
 * handed to ImageSlider is kept as an image, and DrawShaft scales that image to the shaft
 * rectangle of the current layout. The stored image is never changed, so repeated resizing does
 * not degrade it.
 */
#include "ImageSlider.h"

#include <wx/dcmemory.h>
#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>

#include <cmath>

namespace fxsuite {

namespace {

int RampChannel(int from, int to, double t) { return static_cast<int>(from + t * (to - from)); }

RampRgb Rgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }

wxColour Colour(const RampRgb& c)
{
    return wxColour(static_cast<unsigned char>(c.red), static_cast<unsigned char>(c.green),
                    static_cast<unsigned char>(c.blue));
}

}  // namespace

RampRgb RampColour(const RampRgb& from, const RampRgb& to, int i, int width)
{
    // One column has no second end to run to.
    const double t = width > 1 ? static_cast<double>(i) / (width - 1) : 0.0;
    return {RampChannel(from.red, to.red, t), RampChannel(from.green, to.green, t), RampChannel(from.blue, to.blue, t)};
}

RampRgb HueColour(int degrees)
{
    // The second modulo handles negative hues: -30 becomes 330, in sector 5.
    const int h = ((degrees % 360) + 360) % 360;
    const int sector = h / 60;
    // Integer steps: 90 degrees is sector 1 with rise 30 x 255 / 60 = 127 and fall 128, giving
    // {128, 255, 0}.
    const int rise = (h % 60) * 255 / 60;  // 0 at the sector's start
    const int fall = 255 - rise;
    switch (sector) {
    case 0: return {255, rise, 0};
    case 1: return {fall, 255, 0};
    case 2: return {0, 255, rise};
    case 3: return {0, fall, 255};
    case 4: return {rise, 0, 255};
    default: return {255, 0, fall};
    }
}

wxImage HuePicture()
{
    constexpr int kColumns = 361, kRows = 5;
    wxImage picture(kColumns, kRows);
    for (int k = 0; k < kColumns; ++k) {
        const RampRgb c = HueColour(k);
        picture.SetRGB(wxRect(k, 0, 1, kRows), static_cast<unsigned char>(c.red), static_cast<unsigned char>(c.green),
                       static_cast<unsigned char>(c.blue));
    }
    return picture;
}

Gradient::Gradient(const wxColour& start, const wxColour& end, const wxRect& rect)
    : bitmap_(std::max(1, rect.width), std::max(1, rect.height))
{
    // The bitmap is at least 1 x 1, as an empty one cannot be drawn on. Paint gets the real size
    // and draws nothing when it is empty.
    wxMemoryDC dc(bitmap_);
    Paint(dc, wxRect(0, 0, rect.width, rect.height), start, end, false);
}

void Gradient::Paint(wxDC& dc, const wxRect& rect, const wxColour& colour1, const wxColour& colour2, bool vertical)
{
    // One-pixel rectangles: the toolkit's drawing contexts smooth lines
    // across two columns, rectangles on whole pixels they do not.
    const int count = vertical ? rect.height : rect.width;
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < count; ++i) {
        dc.SetBrush(wxBrush(Colour(RampColour(Rgb(colour1), Rgb(colour2), i, count))));
        if (vertical)
            dc.DrawRectangle(rect.x, rect.y + i, rect.width, 1);
        else
            dc.DrawRectangle(rect.x + i, rect.y, 1, rect.height);
    }
}

ImageSlider::ImageSlider(wxWindow* parent, wxWindowID id, const wxBitmap& shaft, const SliderSetup& setup,
                         const wxBitmap& labelBitmap)
    : picture_(shaft.IsOk() ? shaft.ConvertToImage() : wxImage())
{
    SliderSetup look = setup;
    look.style = kSliderBitmapLeft;
    // Create runs in the body, when picture_ is filled and this class's overrides are in force.
    Create(parent, id, look, labelBitmap);
}

// Without a picture the shaft still claims a height of 2.
wxSize ImageSlider::GetShaftExtent() const { return wxSize(1, picture_.IsOk() ? picture_.GetHeight() : 2); }

void ImageSlider::DrawShaft(wxDC& dc)
{
    const wxRect& shaft = Model().Layout().shaft;
    // Scaling needs a valid image and a positive size.
    if (!picture_.IsOk() || shaft.width <= 0 || shaft.height <= 0)
        return;
    const wxImage scaled = picture_.Scale(shaft.width, shaft.height, wxIMAGE_QUALITY_NEAREST);
    dc.DrawBitmap(wxBitmap(scaled, 24), shaft.x, shaft.y, false);
}

}  // namespace fxsuite

/*
 * Shows a colour as a framed swatch and keeps it in two forms: a wxColour for painting and a
 * ColorExtValue for the tooltip. Both are replaced together when a parameter value arrives, so the
 * swatch and its text describe the same colour.
 */
#include "ColourButton.h"

#include "ColourTooltip.h"

namespace fxsuite {

namespace {

// For RGB the display values and the channel values are the same three numbers.
ColorExtValue RgbExt(const wxColour& colour)
{
    ColorExtValue v{};
    v.values[0] = v.components[0] = colour.Red();
    v.values[1] = v.components[1] = colour.Green();
    v.values[2] = v.components[2] = colour.Blue();
    v.model = kColorModelRGB;
    return v;
}

}  // namespace

ColourButton::ColourButton(wxWindow* parent, wxWindowID id, const wxColour& colour, const wxPoint& pos,
                           const wxSize& size)
    : BaseButton(parent, id, wxString(), pos, size), colour_(colour), ext_(RgbExt(colour))
{
    UpdateTooltip();
}

bool ColourButton::TakeParamValue(const wxString&, const ParamValueIn& value)
{
    wxColour colour;
    ColorExtValue ext;
    bool taken = true;
    if (value.ReadColour(colour)) {
        colour_ = colour;
        ext_ = RgbExt(colour);
    } else if (value.ReadColorExt(ext)) {
        // The extended value is kept whole, model and channels included; the cast takes only the
        // low eight bits of each display value for painting.
        ext_ = ext;
        colour_ = wxColour(static_cast<unsigned char>(ext.values[0]), static_cast<unsigned char>(ext.values[1]),
                           static_cast<unsigned char>(ext.values[2]));
    } else {
        taken = false;
    }
    if (taken)
        Refresh();
    UpdateTooltip();
    return taken;
}

void ColourButton::UpdateTooltip() { SetToolTip(ColourTooltip(ext_)); }

void ColourButton::Draw(wxDC& dc, const wxSize& size)
{
    // The black frame, the grey outline inside it, the colour: filled
    // rectangles, so no stroke smooths the corners.
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxRect area(size);
    const wxColour layers[] = {wxColour(0, 0, 0), wxColour(159, 159, 159), colour_};
    for (int i = 0; i < 3; ++i) {
        dc.SetBrush(wxBrush(layers[i]));
        // Deflate changes the rectangle it is called on, so each layer starts from a copy. A 10 by
        // 10 button gets squares of 10, 8 and 6 pixels, each covering the middle of the last.
        dc.DrawRectangle(wxRect(area).Deflate(i));
    }
}

}  // namespace fxsuite

/*
 * Draws a button purely from pictures. The constructor spreads up to four pictures over ten slots,
 * and drawing then needs just one lookup by visual state.
 */
#include "IconicButton.h"

#include "ButtonLook.h"
#include "ui/controls/art/XpmBitmaps.h"

namespace fxsuite {

IconicButton::IconicButton(wxWindow* parent, wxWindowID id, XpmLines normal, XpmLines hot, XpmLines down,
                           XpmLines hotDown, const wxString& tooltip, const wxPoint& pos)
    : BaseButton(parent, id, wxString(), pos)
{
    const std::array<wxBitmap, 4> images = {MaskedBitmapFromXpm(normal), MaskedBitmapFromXpm(hot),
                                            MaskedBitmapFromXpm(down), MaskedBitmapFromXpm(hotDown)};
    // Each of the ten entries is an index into images, chosen by which optional pictures were
    // given.
    const std::array<int, 10> sources = IconicPictureSources(!hot.empty(), !down.empty(), !hotDown.empty());
    for (size_t s = 0; s < sources.size(); ++s)
        pictures_[s] = images[static_cast<size_t>(sources[s])];
    // Without a readable normal picture the button still gets a size, 10 by 10.
    FixSize(images[0].IsOk() ? images[0].GetSize() : wxSize(10, 10));
    SetToolTip(tooltip);
}

void IconicButton::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    const wxBitmap& picture = pictures_[static_cast<size_t>(VisualState())];
    if (!picture.IsOk())
        return;
    dc.DrawBitmap(picture, 0, 0, true);
    // Comes after the bitmap, which would otherwise paint over the cut corners.
    CutCorners(dc, wxRect(picture.GetSize()));
}

}  // namespace fxsuite

/*
 * Paints one of three pictures, chosen by the visual state, over the title bar's tile; the
 * background fill comes first and shows wherever neither covers it.
 */
#include "TitleBarButton.h"

#include "ui/controls/art/StartupPictures.h"
#include "ui/controls/art/XpmBitmaps.h"

namespace fxsuite {

TitleBarButton::TitleBarButton(wxWindow* parent, wxWindowID id, XpmLines normal, XpmLines hot, XpmLines down,
                               const wxString& tooltip)
    : BaseButton(parent, id, tooltip)
{
    const wxBitmap n = AlphaBitmapFromXpm(normal), h = AlphaBitmapFromXpm(hot), d = AlphaBitmapFromXpm(down);
    // Indexed by VisualState: 5 to 9 repeat 0 to 4, so being active changes nothing, and disabled
    // (4 and 9) looks normal.
    pictures_ = {n, h, d, d, n, n, h, d, d, n};
    FixSize(n.IsOk() ? n.GetSize() : wxSize(15, 15));
    SetToolTip(tooltip);
}

void TitleBarButton::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    dc.DrawBitmap(StartupPictures::Get().Bitmap(StartupPicture::kTitleBarTile), 0, 0, false);
    const wxBitmap& picture = pictures_[static_cast<size_t>(VisualState())];
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0, true);
}

}  // namespace fxsuite

/*
 * Draws an icon centred on a three-part skin that follows the button's look. The constructor
 * fetches the ten skins and both icons and fixes the size from them, so drawing only selects and
 * paints.
 */
#include "BigIconicButton.h"

#include "ui/controls/art/StartupPictures.h"
#include "ui/controls/art/XpmBitmaps.h"

namespace fxsuite {

BigIconicButton::BigIconicButton(wxWindow* parent, wxWindowID id, XpmLines icon, XpmLines disabledIcon,
                                 const wxString& tooltip, bool small)
    : BaseButton(parent, id, wxString())
{
    icon_ = AlphaBitmapFromXpm(icon);
    disabledIcon_ = disabledIcon.empty() ? icon_ : AlphaBitmapFromXpm(disabledIcon);
    const auto first =
        static_cast<int>(small ? StartupPicture::kBigIconicSmallLeft : StartupPicture::kBigIconicLargeLeft);
    const StartupPictures& pictures = StartupPictures::Get();
    for (int s = 0; s < 10; ++s) {
        // Left end, strip and right end must be consecutive StartupPicture values, or the skin
        // would mix unrelated pictures.
        skins_[s] = {pictures.Bitmap(StartupPicture(first), s), pictures.Strip(StartupPicture(first + 1), s),
                     pictures.Bitmap(StartupPicture(first + 2), s)};
    }
    // Without a usable icon the width is just 2.
    FixSize(wxSize((icon_.IsOk() ? icon_.GetWidth() : 0) + 2, skins_[0].Height()));
    SetToolTip(tooltip);
}

void BigIconicButton::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    const int state = VisualState();
    DrawStretchedSkin(dc, skins_[state], 0, size.x, false);
    // Looks 4 and 9 are the disabled ones.
    const wxBitmap& icon = state % 5 == 4 ? disabledIcon_ : icon_;
    if (icon.IsOk())
        dc.DrawBitmap(icon, (size.x - icon.GetWidth()) / 2, (size.y - icon.GetHeight()) / 2, true);
    CutCorners(dc, wxRect(size));
}

}  // namespace fxsuite

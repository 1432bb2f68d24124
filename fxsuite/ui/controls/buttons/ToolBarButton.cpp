/*
 * Paints in layers, background, skin for the current state and centred icon, and cuts the corners
 * last so that the skin cannot cover them again.
 */
#include "ToolBarButton.h"

#include "ui/controls/art/StartupPictures.h"

namespace fxsuite {

ToolBarButton::ToolBarButton(wxWindow* parent, wxWindowID id, const wxBitmap& icon, const wxBitmap& activeIcon,
                             const wxString& tooltip, const wxPoint& pos)
    : BaseButton(parent, id, wxString(), pos), icon_(icon), activeIcon_(activeIcon)
{
    FixSize(wxSize(24, 18));
    SetToolTip(tooltip);
}

void ToolBarButton::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    const int state = VisualState();
    dc.DrawBitmap(StartupPictures::Get().Bitmap(StartupPicture::kToolBarBackground, state), 0, 0, true);
    // 5 to 8 are the enabled active states; 9, active but disabled, goes back to the plain icon
    // while the skin still follows state 9.
    const wxBitmap& icon = state >= 5 && state <= 8 ? activeIcon_ : icon_;
    if (icon.IsOk())
        dc.DrawBitmap(icon, (size.x - icon.GetWidth()) / 2, (size.y - icon.GetHeight()) / 2, true);
    CutCorners(dc, wxRect(size));
}

}  // namespace fxsuite

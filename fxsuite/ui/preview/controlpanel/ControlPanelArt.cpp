/*
 * Paints the control bar's icons from simple shapes on a small canvas and returns them as XPM
 * text. Icon chooses one ink from the lit state, draws the requested picture with it and adds
 * fixed dim areas. Where shapes overlap, the order of the calls decides which colour stays.
 */
#include "ControlPanelArt.h"

namespace fxsuite::panel_art {

namespace {

constexpr ArtColour kPlain{190, 190, 190};
constexpr ArtColour kLit{252, 163, 19};
constexpr ArtColour kDim{110, 110, 110};

// Paints a ring by testing pixel centres, hence the 0.5, against both radii squared. For the loupe
// at (7, 5) with radii 4.6 and 3.0, pixel (10, 5) gives 12.5, between 9 and 21.16, and is painted;
// pixel (7, 5) gives 0.5 and stays open.
void Disc(XpmArt& art, double cx, double cy, double outer, double inner, ArtColour colour)
{
    for (int y = 0; y < art.Height(); ++y)
        for (int x = 0; x < art.Width(); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= outer * outer && d2 >= inner * inner)
                art.Pixel(x, y, colour);
        }
}

// A view frame 12 x 10 at (2, 1).
void ViewFrame(XpmArt& art, ArtColour ink) { art.Outline(2, 1, 12, 10, ink); }

}  // namespace

XpmText Icon(PanelIcon icon, bool lit)
{
    // Dim parts look the same in both states, so an icon must use this ink somewhere to show that
    // it is lit.
    const ArtColour ink = lit ? kLit : kPlain;
    XpmArt art(kIconWidth, kIconHeight);
    switch (icon) {
    case PanelIcon::kArrow:
        art.Triangle(5, 0, 5, 10, 12, 7, ink);
        art.Rect(7, 8, 2, 4, ink);
        break;
    case PanelIcon::kLoupe:
        Disc(art, 7, 5, 4.6, 3.0, ink);
        // Two triangles sharing the edge from (9.5, 8) to (14, 11.5) form the handle.
        art.Triangle(9.5, 8, 11, 7, 14, 11.5, ink);
        art.Triangle(9.5, 8, 13, 12, 14, 11.5, ink);
        break;
    case PanelIcon::kHand:
        art.Rect(5, 5, 7, 6, ink);
        // Fingers stand at x 5, 7, 9 and 11; the outer two start one row lower.
        for (int finger = 0; finger < 4; ++finger)
            art.Rect(5 + 2 * finger, finger == 0 || finger == 3 ? 2 : 1, 1, 4, ink);
        art.Rect(3, 6, 2, 2, ink);
        break;
    case PanelIcon::kLight:
        art.Outline(3, 1, 10, 10, ink);
        // The bright half has its own plain colour instead of the common ink.
        art.Triangle(4, 2, 12, 2, 4, 10, lit ? kLit : ArtColour{235, 235, 235});
        art.Triangle(12, 2.5, 12, 10, 4.5, 10, kDim);
        break;
    case PanelIcon::kSingleView:
        ViewFrame(art, ink);
        art.Rect(4, 3, 8, 6, kDim);
        break;
    case PanelIcon::kSplitView:
        ViewFrame(art, ink);
        art.Rect(4, 3, 4, 6, kDim);
        art.Triangle(9, 1, 13, 1, 6, 11, ink);
        break;
    case PanelIcon::kTwoViews:
        art.Outline(1, 2, 6, 8, ink);
        art.Outline(9, 2, 6, 8, ink);
        art.Rect(2, 3, 4, 6, kDim);
        break;
    case PanelIcon::kSplitVertical:
        ViewFrame(art, ink);
        art.Rect(4, 3, 3, 6, kDim);
        art.Rect(7, 1, 2, 10, ink);
        break;
    case PanelIcon::kSplitHorizontal:
        ViewFrame(art, ink);
        art.Rect(4, 3, 8, 2, kDim);
        art.Rect(2, 5, 12, 2, ink);
        break;
    case PanelIcon::kBrowserHidden:
    case PanelIcon::kBrowserHiddenAlt:
        art.Outline(2, 1, 12, 10, ink);
        // The dim strip is all that tells the two hidden icons apart.
        if (icon == PanelIcon::kBrowserHiddenAlt)
            art.Rect(3, 2, 2, 8, kDim);
        break;
    case PanelIcon::kBrowserList:
        art.Outline(2, 1, 12, 10, ink);
        for (int row = 0; row < 3; ++row)
            art.Rect(4, 3 + 2 * row, 5, 1, ink);
        break;
    case PanelIcon::kBrowserSideBar:
        art.Outline(2, 1, 12, 10, ink);
        art.Rect(3, 2, 5, 8, ink);
        break;
    }
    return art.Text();
}

}  // namespace fxsuite::panel_art

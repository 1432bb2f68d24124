/*
 * Draws the panels' small pictures pixel by pixel as XPM text, blending between fixed or role
 * colours. PanelImage then parses such a text and converts it to a wxImage, so the art functions
 * themselves need no toolkit image.
 */
#include "PanelArt.h"

#include "ui/controls/art/BitmapAdapter.h"

namespace fxsuite {

XpmText TopPanelGradientArt()
{
    // Nine bands of light falling off towards the bottom.
    constexpr int kRows = 24, kBands = 9;
    XpmArt art(1, kRows);
    const ArtColour top{92, 92, 96}, bottom{44, 44, 46};
    // Integer division makes the steps: rows 0 to 2 are band 0, rows 3 to 5 band 1, and rows 22
    // and 23 band 8, whose fraction 8 / 8 is the full bottom colour.
    for (int y = 0; y < kRows; ++y)
        art.Pixel(0, y, Mix(top, bottom, double(y * kBands / kRows) / (kBands - 1)));
    return art.Text();
}

XpmText SizeGripArt(int kind)
{
    const int w = kind == 0 ? 20 : 14, h = kind == 0 ? 20 : 13;
    const ArtColour face = RoleColour(ArtRole::kPanel);
    XpmArt art(w, h, face);
    if (kind == 0)
        art.VerticalGradient(0, 0, w, h, Mix(face, RoleColour(ArtRole::kHighlight), 0.1),
                             Mix(face, RoleColour(ArtRole::kShadow), 0.3));
    // Dots along three diagonals towards the bottom-right corner.
    const int step = kind == 0 ? 4 : 3;
    // Diagonal d has d dots, six in all. For kind 0 the third one has its shadows at (18, 10),
    // (14, 14) and (10, 18), each with a light pixel one up and to the left.
    for (int d = 1; d <= 3; ++d) {
        for (int i = 0; i < d; ++i) {
            const int x = w - 2 - i * step, y = h - 2 - (d - 1 - i) * step;
            const ArtColour light =
                kind == 0 ? Mix(RoleColour(ArtRole::kHighlight), face, double(i) / 4) : RoleColour(ArtRole::kHighlight);
            art.Pixel(x - 1, y - 1, light);
            art.Pixel(x, y, RoleColour(ArtRole::kShadow));
        }
    }
    return art.Text();
}

wxImage PanelImage(const XpmText& art) { return ToWxImage(ReadXpm(art.Lines())); }

}  // namespace fxsuite

/*
 * Paints each picture on an XpmArt and returns its text; the bitmap is made from that same text,
 * so both forms show one picture.
 */
#include "TestIcons.h"

#include "ui/controls/art/XpmBitmaps.h"

namespace fxsuite {

XpmText TestIconXpm(int width, int height, ArtColour colour)
{
    XpmArt art(width, height);
    // One pixel stays free on each side: 18 x 18 leaves a 16 x 16 block.
    art.Rect(1, 1, width - 2, height - 2, colour);
    return art.Text();
}

XpmText TestAlphaIconXpm(int width, int height, uint8_t grey)
{
    XpmArt art(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool ring = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            art.AlphaCoded(x, y, ring ? 0 : grey, ring ? 0 : 255);
        }
    }
    return art.Text();
}

wxBitmap TestIconBitmap(int width, int height, ArtColour colour)
{
    return MaskedBitmapFromXpm(TestIconXpm(width, height, colour).Lines());
}

}  // namespace fxsuite

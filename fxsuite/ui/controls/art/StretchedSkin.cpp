/*
 * Draws the edges as bitmaps and fills the span between them with one-pixel-high rectangles, one
 * per row of the middle column.
 */
#include "StretchedSkin.h"

namespace fxsuite {

void DrawStretchedSkin(wxDC& dc, const StretchedSkin& skin, int top, int width, bool keepMagenta)
{
    if (!skin.IsOk())
        return;
    const int leftWidth = skin.left.GetWidth(), rightWidth = skin.right.GetWidth();
    dc.DrawBitmap(skin.left, 0, top, true);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Width 100 with edges of 4 and 3 leaves 93; at zero or less only the edges are drawn.
    const int span = width - leftWidth - rightWidth;
    for (int y = 0; y < skin.middle.GetHeight() && span > 0; ++y) {
        const wxColour colour(skin.middle.GetRed(0, y), skin.middle.GetGreen(0, y), skin.middle.GetBlue(0, y));
        if (keepMagenta && colour == wxColour(255, 0, 255))
            continue;
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(leftWidth, top + y, span, 1);
    }
    dc.DrawBitmap(skin.right, width - rightWidth, top, true);
}

}  // namespace fxsuite

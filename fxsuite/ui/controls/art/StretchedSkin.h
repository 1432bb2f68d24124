// A skin stretched to any width: the left edge, the rows of a one-pixel
// middle column repeated across, the right edge.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

namespace fxsuite {

struct StretchedSkin {
    wxBitmap left;
    wxImage middle;
    wxBitmap right;

    bool IsOk() const { return left.IsOk() && middle.IsOk() && right.IsOk(); }
    int Height() const { return middle.IsOk() ? middle.GetHeight() : 0; }
};

// Draws at the given top across the width. With keepMagenta, middle rows of
// exactly (255, 0, 255) are left as they are, so the background shows.
void DrawStretchedSkin(wxDC& dc, const StretchedSkin& skin, int top, int width, bool keepMagenta);

}  // namespace fxsuite

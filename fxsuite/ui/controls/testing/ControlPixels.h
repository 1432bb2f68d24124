// A control's painting read back as pixels: its Draw into a memory bitmap
// of its client size.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace fxsuite {

template <typename Control>
wxImage RenderControl(Control& control)
{
    const wxSize size = control.GetClientSize();
    wxBitmap canvas(size, 24);
    {
        wxMemoryDC dc(canvas);
        control.Draw(dc, size);
    }
    return canvas.ConvertToImage();
}

inline wxColour PixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

}  // namespace fxsuite

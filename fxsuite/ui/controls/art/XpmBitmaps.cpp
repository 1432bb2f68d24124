/*
 * Turns embedded XPM text into toolkit bitmaps, one form through a mask and the other through
 * alpha decoding.
 */
#include "XpmBitmaps.h"

#include "BitmapAdapter.h"
#include "BitmapRoutines.h"

namespace fxsuite {

wxBitmap MaskedBitmapFromXpm(XpmLines xpm)
{
    if (xpm.empty())
        return wxBitmap();
    wxImage image = ToWxImage(ReadXpm(xpm));
    if (!image.IsOk())
        return wxBitmap();
    // ReadXpm writes alpha 0 or 255 only, so a mask loses nothing.
    if (image.HasAlpha())
        image.ConvertAlphaToMask();
    return wxBitmap(image);
}

wxBitmap AlphaBitmapFromXpm(XpmLines xpm)
{
    if (xpm.empty())
        return wxBitmap();
    BitmapImage picture;
    LoadAlphaBitmap(picture, xpm, 1.0);
    return ToWxBitmap(picture);
}

}  // namespace fxsuite

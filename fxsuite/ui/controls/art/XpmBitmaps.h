// Toolkit bitmaps straight from embedded XPM text, in the two forms the
// buttons use. Need the toolkit started; an empty or damaged picture gives
// an empty bitmap.
#pragma once

#include "XpmReader.h"

#include <wx/bitmap.h>

namespace fxsuite {

// Colours as they are, the transparent colour as the mask.
wxBitmap MaskedBitmapFromXpm(XpmLines xpm);
// Alpha-coded text through LoadAlphaBitmap at factor 1.
wxBitmap AlphaBitmapFromXpm(XpmLines xpm);

}  // namespace fxsuite

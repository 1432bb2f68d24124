// A reader for the XPM pictures embedded in the module: the values line, the
// colour lines and the pixel rows, as the C array holds them.
#pragma once

#include "imaging/pixels/BitmapImage.h"

#include <span>

namespace fxsuite {

using XpmLines = std::span<const char* const>;

// RGB, or RGBA when a pixel uses the transparent colour "None" (that pixel
// is (0, 0, 0, 0), every other one opaque). Colours are "#" with 3, 6 or 12
// hex digits or "None". A damaged or oversized picture gives an empty image.
BitmapImage ReadXpm(XpmLines lines);

}  // namespace fxsuite

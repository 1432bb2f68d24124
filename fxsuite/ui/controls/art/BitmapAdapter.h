// The one way from the project's picture type to the toolkit's. Pictures
// hold premultiplied samples; the toolkit keeps straight alpha, so RGBA
// pictures are un-premultiplied on the way. RGB pictures pass unchanged.
#pragma once

#include "imaging/pixels/BitmapImage.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace fxsuite {

// Needs no display.
wxImage ToWxImage(const BitmapImage& picture);
// Needs the toolkit started.
wxBitmap ToWxBitmap(const BitmapImage& picture);

}  // namespace fxsuite

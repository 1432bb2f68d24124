// The three routines that make alpha pictures from XPM images. The output is
// RGBA with premultiplied samples; a picture that does not decode leaves the
// output at its computed size with no pixel written (all transparent).
#pragma once

#include "imaging/pixels/BitmapImage.h"
#include "XpmReader.h"

namespace fxsuite {

// Alpha-coded input: red is the premultiplied grey, the excess of blue over
// red the transparency. A factor other than exactly 1.0 scales both.
void LoadAlphaBitmap(BitmapImage& out, XpmLines xpm, double factor);

// Left edge, the middle image's first column repeated, right edge, all
// alpha-coded, at the middle image's height. A width below the two edges or
// an edge lower than the middle writes no pixel.
void ComposeAlphaBitmap(BitmapImage& out, int width, XpmLines left, XpmLines middle, XpmLines right);

// The colour picture with the mask's red as its alpha. A mask smaller than
// the colour picture writes no pixel.
void LoadMaskedBitmap(BitmapImage& out, XpmLines colour, XpmLines mask);

}  // namespace fxsuite

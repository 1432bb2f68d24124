// The pictures of the filter browser and the filter name panel, drawn with
// the control library's XPM painter: the three 11 x 11 stars, the step
// buttons and the name label's background. Headless: everything is XPM text.
#pragma once

#include "ui/controls/art/XpmArt.h"

#include <array>

namespace fxsuite {

constexpr int kBrowserStarSize = 11;

// Alpha-coded for LoadAlphaBitmap: the plain (#585858) and the hovered
// (#B9B9B9) star on a pure blue background.
XpmText DrawBrowserStar(bool hovered);
// The favourite star for LoadMaskedBitmap: the red (#B64D4D) picture and
// its grey mask.
XpmText DrawFavoriteStarColour();
XpmText DrawFavoriteStarMask();
// How much of a pixel of the 11 x 11 square the star covers, 0 to 255.
int BrowserStarCoverage(int x, int y);

constexpr int kStepButtonWidth = 18;
constexpr int kStepButtonHeight = 27;
// Normal, hot and down pictures of the previous (up arrow) or next (down
// arrow) button; the hot-down look is the down picture.
std::array<XpmText, 3> DrawStepButtonArt(bool next);

constexpr int kNameLabelHeight = 54;
// The label's 1 x 54 background column.
XpmText DrawNameLabelBackground();

}  // namespace fxsuite

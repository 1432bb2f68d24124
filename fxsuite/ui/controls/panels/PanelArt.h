// The embedded pictures of the display panels, drawn with the XPM painter:
// the top panel's 24-row gradient and the two resize grips.
#pragma once

#include "ui/controls/art/XpmArt.h"

#include <wx/image.h>

namespace fxsuite {

XpmText TopPanelGradientArt();
// Kind 0: 20 x 20; kind 1: 14 x 13.
XpmText SizeGripArt(int kind);

// An XPM picture as a toolkit image, through the library's adapter.
wxImage PanelImage(const XpmText& art);

}  // namespace fxsuite

// Pictures for the controls under test and the gallery, drawn with the
// module's own painter: a block of one colour inside a transparent ring.
#pragma once

#include "ui/controls/art/XpmArt.h"

#include <wx/bitmap.h>

namespace fxsuite {

// Plain colours, the ring in the XPM transparent colour.
XpmText TestIconXpm(int width, int height, ArtColour colour);
// Alpha-coded: an opaque grey block, the ring fully transparent.
XpmText TestAlphaIconXpm(int width, int height, uint8_t grey);
// The plain picture as a masked bitmap (needs the toolkit started).
wxBitmap TestIconBitmap(int width, int height, ArtColour colour);

}  // namespace fxsuite

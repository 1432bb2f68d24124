// The cursors the filter dialog gives the preview and the navigator while a
// picking button waits for a click: eyedropper, cross-hair, control point
// and the loupe's pin. Drawn here with the control library's XPM painter.
#pragma once

#include "imaging/pixels/IPMRect.h"
#include "ui/controls/art/XpmArt.h"

#include <wx/image.h>

namespace fxsuite {

enum class PickingCursor { kEyedropper, kCrossHair, kControlPoint, kPin };

struct PickingCursorArt {
    XpmText picture;
    IPMPoint hotSpot;
};

// Black shapes inside a one-pixel white rim, transparent elsewhere; the hot
// spot lies on a black pixel. Sizes: eyedropper 16 x 16 (hot spot 1, 13),
// cross-hair 17 x 17 (8, 8), control point 21 x 21 (10, 10), pin 16 x 16
// (4, 11).
PickingCursorArt PickingCursorPicture(PickingCursor cursor);
// The picture as a toolkit image with its hot spot in the image options.
wxImage PickingCursorImage(PickingCursor cursor);

}  // namespace fxsuite

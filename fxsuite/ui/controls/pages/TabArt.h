// The pictures the vertical and the light tab strips and the twirl arrow
// are built from when such a control is made, drawn with the XPM painter.
// Headless.
#pragma once

#include "ui/controls/art/XpmArt.h"

#include <wx/gdicmn.h>

namespace fxsuite {

enum class RoundEdgePiece {
    kBackground,  // one row per column of the strip
    kTop,         // alpha-coded
    kMiddle,      // one row, read by pixels
    kBottom,      // alpha-coded
    kTopSelected,
    kMiddleSelected,
    kBottomSelected,
    kLastTop,  // colour with a mask picture
    kLastMiddle,
    kLastBottom,  // colour with a mask picture
    kLastTopSelected,
    kLastMiddleSelected,
    kLastBottomSelected,
};

wxSize RoundEdgePieceSize(RoundEdgePiece piece);
XpmText RoundEdgeArt(RoundEdgePiece piece);
// White inside, black cut away; for the last tab's top and bottom pieces.
XpmText RoundEdgeMaskArt(RoundEdgePiece piece);

enum class HorizontalTabPiece {
    kLeftEnd,  // 5 x 17, with a transparent colour
    kRightEnd,
    kLeftCorner,   // 7 x 2, the selected tab's foot
    kRightCorner,  // 6 x 2
};

wxSize HorizontalTabPieceSize(HorizontalTabPiece piece);
XpmText HorizontalTabArt(HorizontalTabPiece piece);

// 11 x 11, alpha-coded: pointing right when closed, down when open.
XpmText TwirlerArrowArt(bool open, bool hot);

}  // namespace fxsuite

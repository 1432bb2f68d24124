// The skins the library's controls share: every picture's size, state
// arrangement, form and coding, and its artwork as XPM text. Headless; the
// toolkit objects are made from it by StartupPictures.
#pragma once

#include "XpmArt.h"

#include <string>
#include <vector>

namespace fxsuite {

enum class StartupPicture : int {
    kBigIconicSmallLeft,
    kBigIconicSmallMiddle,
    kBigIconicSmallRight,
    kBigIconicLargeLeft,
    kBigIconicLargeMiddle,
    kBigIconicLargeRight,
    kTextual0Left,  // kinds 0 to 4, three pieces each: see TextualPicture
    kTextual4Right = kTextual0Left + 14,
    kTitleBarTile,
    kToolBarBackground,
    kTabMiddle,
    kTabFirstLeftCap,
    kTabInnerLeftEdge,
    kTabLastRightCap,
    kTabInnerRightEdge,
    kRadioLeft,
    kRadioMiddle,
    kRadioRight,
    kNotebookTopLeft,
    kNotebookBottomLeft,
    kNotebookTopBand,
    kNotebookLeftBand,
    kNotebookBottomBand,
    kFoldArrowClosed,
    kFoldArrowOpen,
    kScrollDarkTrackTop,
    kScrollDarkTrackFill,
    kScrollDarkTrackBottom,
    kScrollDarkThumbFill,
    kScrollDarkGrip,
    kScrollDarkThumbTop,  // empty until FillScrollBarDarkThumbCaps
    kScrollDarkThumbBottom,
    kScrollSPUp,
    kScrollSPDown,
    kScrollSPTrackTop,
    kScrollSPTrackFill,
    kScrollSPTrackBottom,
    kScrollSPThumbTop,
    kScrollSPThumbFill,
    kScrollSPGrip,
    kScrollSPThumbBottom,
    kFrame0TopLeft,  // frame kinds 0 to 3, eight pieces each: see FramePicture
    kFrame3Bottom = kFrame0TopLeft + 31,
    kShapeLeftLarge,  // frame kinds 0 and 1
    kShapeRightLarge,
    kShapeLeftSmall,  // frame kinds 2 and 3
    kShapeRightSmall,
    kCount,
};

enum class SkinPiece { kLeft, kMiddle, kRight };
enum class FramePiece { kTopLeft, kTopRight, kTitle, kBottomLeft, kBottomRight, kLeft, kRight, kBottom };

StartupPicture TextualPicture(int kind, SkinPiece piece);
StartupPicture FramePicture(int kind, FramePiece piece);

enum class PictureForm {
    kBitmap,
    kStrip,  // one pixel wide or high, read by pixels, never drawn
};

enum class PictureCoding {
    kOpaque,
    kMasked,      // the XPM transparent colour becomes the mask
    kTwoColour,   // black inside, white cut away
    kAlphaCoded,  // made by LoadAlphaBitmap
};

struct StartupPictureLayout {
    StartupPicture role;
    std::string name;
    PictureForm form;
    PictureCoding coding;
    int height;
    std::vector<int> widths;    // per distinct picture
    std::vector<int> stateMap;  // entry (state) -> distinct picture
};

// Indexed by role.
const std::vector<StartupPictureLayout>& StartupPictureLayouts();
const StartupPictureLayout& LayoutOf(StartupPicture role);
// The artwork of one distinct picture of a role.
XpmText DrawStartupPicture(StartupPicture role, int distinct);

}  // namespace fxsuite

// The pictures of the dialog frame's own controls, drawn with the XPM
// painter: the dialog buttons' skins in their three kinds, the button bar's
// background columns, the message icon and the title-bar buttons of frame
// kind 2. Headless: everything is XPM text.
#pragma once

#include "ui/controls/art/XpmArt.h"

#include <array>

namespace fxsuite {

constexpr int kDialogButtonKinds = 3;
int DialogButtonSkinHeight(int kind);

// One piece of a dialog button's skin for one of the ten looks; the middle
// piece is one pixel wide. Down and hot-down share a picture; kind 2's
// active looks are its plain ones.
enum class DialogSkinPiece { kLeft, kMiddle, kRight };
XpmText DrawDialogButtonSkin(int kind, DialogSkinPiece piece, int state);

// The bar's background, one pixel wide: 34 or 39 pixels high.
XpmText DrawDialogBarBackground(int height);

// The message box's 38 x 38 icon, alpha-coded for LoadAlphaBitmap.
XpmText DrawMessageIcon();

// Alpha-coded 15 x 15 title-bar pictures: normal, hot and down, for the
// close (0), the first (1) and the second (2) extra button.
std::array<XpmText, 3> DrawTitleBarButtonArt(int which);

}  // namespace fxsuite

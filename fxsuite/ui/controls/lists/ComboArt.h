// The pictures of the drop-down lists, drawn with the XPM painter: the four
// skins of the face (left cap, middle, right cap per face state), and the
// iconic list's hot bar and selection dots. Headless.
#pragma once

#include "ui/controls/art/XpmArt.h"

#include <wx/gdicmn.h>

namespace fxsuite {

enum class ComboFaceState { kNormal, kHover, kPressed, kPressedHover, kDisabled };
enum class ComboFacePiece { kLeft, kMiddle, kRight };

constexpr int kComboSkinCount = 4;
constexpr int kComboFaceStates = 5;

// Any skin number other than 1, 2 and 3 is skin 0.
int ComboSkinNumber(int skin);
wxSize ComboPieceSize(int skin, ComboFaceState state, ComboFacePiece piece);
XpmText ComboPieceArt(int skin, ComboFaceState state, ComboFacePiece piece);

enum class IconicListPiece {
    kHotBarLeft,    // 1 x 18, alpha-coded
    kHotBarMiddle,  // 1 x 18, read by rows
    kHotBarRight,   // 1 x 18, alpha-coded
    kLightDot,      // 5 x 5, alpha-coded
    kDarkDot,       // 5 x 6, alpha-coded
};
wxSize IconicListPieceSize(IconicListPiece piece);
XpmText IconicListArt(IconicListPiece piece);

}  // namespace fxsuite

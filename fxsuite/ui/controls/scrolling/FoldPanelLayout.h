// Where the parts of a fold panel's header lie, and the pictures of the
// fold panel: headers, area frames, the effect toggle and the reset button.
#pragma once

#include "ui/controls/art/XpmArt.h"

#include <wx/gdicmn.h>

#include <array>

namespace fxsuite {

// Fold panels come in three kinds: 0 dark, 1 light and 2 warm light. Any
// other number is taken as light.
enum FoldKind : int { kFoldDark = 0, kFoldLight = 1, kFoldWarm = 2 };
int FoldPanelKind(int kind);

struct FoldHeaderParts {
    wxRect arrow;
    // (-1, -1, -1, -1), which holds no point, when the header has no such part.
    wxRect effect{-1, -1, -1, -1};
    wxRect reset{-1, -1, -1, -1};
};

FoldHeaderParts LayOutFoldHeader(int kind, const wxSize& size, bool collapsible, bool hasEffect, bool hasReset);
// The dark arrow: pointing right when closed, down when open.
std::array<wxPoint, 3> FoldArrowPoints(const wxRect& arrow, bool open);
// Where a title picture of that size goes in a dark header.
wxPoint FoldTitlePosition(const wxRect& arrow, const wxSize& picture, int headerHeight, bool hasEffect);
// How wide a title picture of that height may be in a dark header of that
// size: from where it starts to the reset button, or to the header's end.
int FoldTitleRoom(const FoldHeaderParts& parts, const wxSize& header, int pictureHeight, bool hasEffect);
// The title's size in a dark header, and the least it is made to fit one.
constexpr double kFoldTitleSize = 10.5;
constexpr double kFoldTitleLeastSize = 7.0;

constexpr int kFoldIconSize = 14;
// The effect toggle (on or off, hovered or not) and the reset button.
XpmText FoldEffectArt(bool on, bool hover);
XpmText FoldResetArt(bool hover);

enum class FoldFramePiece { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTop, kLeft, kRight, kBottom };
// The framed kinds' area frame (dark or warm light); edges are one column
// (top, bottom) or one row (left, right) whose pixels give the colours.
XpmText FoldFrameArt(FoldFramePiece piece, int kind = kFoldDark);

}  // namespace fxsuite

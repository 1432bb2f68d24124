// The preview's pictures, drawn with the control library's XPM painter:
// the frame around the views, the groove between two views, the
// orientation toggle, the split line's knob and end handles, the zoom
// label, the busy indicator and the tool cursors. Free of the toolkit;
// the control turns them into bitmaps.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMRect.h"
#include "PreviewAppearance.h"
#include "ui/controls/art/XpmArt.h"

namespace fxsuite {

namespace preview_art {

// The frame: a 10-pixel band around the views and 10 more pixels beyond it.
constexpr int32_t kBand = kFrameBand;
constexpr int32_t kBeyond = kFrameBeyond;

// Corners 0-3 of the band (top left, top right, bottom left, bottom
// right), 4-7 the same beyond it; kBand or kBeyond square.
XpmText FrameCorner(int32_t skin, int32_t corner);
// Edges 0-3 of the band (top, right, bottom, left), 4-7 beyond it: a
// column one pixel wide (top, bottom) or a row one pixel high (left,
// right) laid as the strip lies, so row y of a top edge colours the
// strip's line y.
XpmText FrameEdge(int32_t skin, int32_t edge);

// The groove between two views in view mode 4, kViewGap wide: caps 0 and
// 1 close it at the top and bottom beside each other, 2 and 3 at the left
// and right when stacked; the gradients give one colour per column (beside)
// or per row (stacked).
constexpr int32_t kCapLength = 10;
XpmText GapCap(int32_t skin, int32_t cap);
XpmText GapGradient(int32_t skin, bool stacked);

// The orientation toggle, kToggleSize square.
constexpr int32_t kToggleSize = 16;
XpmText ToggleIcon(int32_t skin, bool hover);

// The split line's pieces of a skin: 0/1 the knob (17 x 20) and its hover
// form, 2/3 the straight handle on the top edge (3 x kBand), 4/5 on the
// right edge (kBand x 3).
XpmText SeparatorPiece(int32_t skin, int32_t piece);
// The end handles every skin shares: 0/1 on the top edge (11 x 7), 2/3 on
// the right edge (7 x 11), each normal and hovered.
XpmText EndHandle(int32_t handle);
constexpr int32_t kEndHandleLong = 11;
constexpr int32_t kEndHandleShort = 7;

// The zoom label: its left cap and a one-pixel middle slice, kLabelHeight high.
constexpr int32_t kLabelHeight = 18;
constexpr int32_t kLabelCapWidth = 6;
XpmText ZoomLabelCap();
XpmText ZoomLabelSlice();

// The busy indicator's left end, middle and right end, alpha-coded,
// kBusyHeight high; the ends are kBusyEnd wide.
constexpr int32_t kBusyHeight = 30;
constexpr int32_t kBusyEnd = 15;
XpmText BusyPart(int32_t part);

// Cursor shapes 1 open hand, 2 grabbing hand, 3 and 4 the band's diagonal
// resize, 5 zoom in, 6 zoom out; 9 moves a vertical split line sideways,
// 10 a horizontal one up and down. 16 x 16 with transparent surroundings.
XpmText CursorShape(int32_t shape);
IPMPoint CursorHotSpot(int32_t shape);

}  // namespace preview_art

}  // namespace fxsuite

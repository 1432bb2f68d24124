// The navigator's arithmetic without a toolkit: where the frame of the main
// view lies in the overview, which part of it a point touches, the jump to
// a click beside it, its drags kept inside the image, the darkening
// overlay's alpha, the view modes of the two navigator modes and what a
// pointer report from the main view does to the loupe.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMRect.h"
#include "ui/preview/children/PreviewViewGeometry.h"

namespace fxsuite {

namespace navigator_geometry {

// Parts of the frame under a point.
enum : int32_t { kPartNone = 0, kPartOnFrame = 1, kPartBeside = 2 };

// The frame (image pixels) in the overview's view pixels.
IPMRect FrameInView(const PreviewViewGeometry& view, const IPMRect& frame);
// On the frame, grown by one pixel on every side, or beside it.
int32_t PartAt(const PreviewViewGeometry& view, const IPMRect& frame, IPMPoint point);
// Moved, never resized, so that no edge lies outside `image`; a frame wider
// or higher than the image keeps its left or top edge on the image's.
IPMRect KeepInside(IPMRect frame, const IPMRect& image);
// The frame centred on the image point under a view point, kept inside.
IPMRect JumpTo(const PreviewViewGeometry& view, const IPMRect& frame, const IPMRect& image, IPMPoint point);
// The frame at the press moved by the pointer's travel in image pixels
// (zoom numerator / denominator), kept inside.
IPMRect DragTo(const IPMRect& atPress, IPMPoint press, IPMPoint point, int32_t numerator, int32_t denominator,
               const IPMRect& image);
// The smallest rectangle holding both; an empty one adds nothing.
IPMRect Union(const IPMRect& a, const IPMRect& b);

// The overlay over the shown image (`width` x `height` view pixels) with
// the frame at `frame` in the same pixels: 255 on its outline, 0 inside,
// 64 outside.
uint8_t OverlayAlpha(int32_t x, int32_t y, const IPMRect& frame);

// View modes of the navigator's preview: the loupe shows the filtered
// image (1) or the split view (7), the overview the filtered (1) or the
// source (0).
int32_t ViewModeFor(bool loupe, bool viewFlag);

// What a pointer report from a preview does to the loupe.
enum class LoupeReaction { kIgnore, kRecentre, kMarkOnly };
LoupeReaction ReactionTo(bool fromMain, bool loupe, bool following);

}  // namespace navigator_geometry

}  // namespace fxsuite

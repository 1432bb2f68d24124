// The preview's mouse-tool arithmetic without a toolkit: which tool acts
// for a cursor mode and the held keys, when a drag becomes a rubber band,
// the band and its cursor, the wheel's steps, the hand's scrolling, the
// Shift-drag deltas and the image point under a view point. The control's
// mouse handler feeds these and acts on the answers.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

namespace preview_tools {

// Key bits as the key filter and mouse events give them.
enum : int32_t { kAlt = 1, kShift = 2, kCtrl = 4, kSpace = 8 };
// Cursor modes the owner requests.
enum : int32_t { kModeNone = 0, kModeHand = 1, kModeSelect = 2, kModeZoom = 3, kModePick = 4, kModePickFitAware = 5 };
// Tools that act.
enum : int32_t { kToolHand = 1, kToolSelect = 2, kToolZoom = 3, kToolPick = 4 };
// Cursor shapes; -1 leaves the cursor to the object under the mouse.
enum : int32_t {
    kShapeChild = -1,
    kShapeArrow = 0,
    kShapeOpenHand = 1,
    kShapeGrab = 2,
    kShapeBandDown = 3,  // down-right or up-left
    kShapeBandUp = 4,
    kShapeZoomIn = 5,
    kShapeZoomOut = 6,
    kShapePickIn = 7,
    kShapePickOut = 8
};

// The tool for a requested cursor mode, zoom mode (1 fit) and key bits.
// A running drag keeps its tool.
int32_t EffectiveTool(int32_t cursorMode, int32_t zoomMode, int32_t keyBits, bool dragging, int32_t currentTool);

// Whether a drag from `press` to `current` has gone far enough to start a
// rubber band (more than 4 pixels: squared distance above 16).
bool BandStarts(IPMPoint press, IPMPoint current);

// The band from the press to the current point clamped into the view (of
// `viewW` x `viewH`, both points view-relative), and the cursor it shows.
struct Band {
    IPMRect rect;
    int32_t shape;
};
Band BandTo(IPMPoint press, IPMPoint current, int32_t viewW, int32_t viewH);

// The wheel: rotation builds up until whole steps of `wheelDelta`.
class WheelAccumulator {
public:
    // Whole steps in the rotation so far; the remainder stays.
    int32_t Add(int32_t rotation, int32_t wheelDelta);
    void Clear() { total_ = 0; }

private:
    int32_t total_ = 0;
};

// The view centre after `steps` wheel steps at zoom n/d: 3 image pixels a
// step at 1:1 (100 with Shift), along x with Ctrl, else along y.
void WheelScroll(int32_t steps, int32_t keyBits, int32_t numerator, int32_t denominator, double* centreX,
                 double* centreY);

// The centre the hand drags the view to: the centre at the press less the
// mouse's travel in image pixels (in the free zoom divided by `factor`
// and rounded).
void HandDragCentre(double pressCentreX, double pressCentreY, IPMPoint press, IPMPoint current, int32_t numerator,
                    int32_t denominator, bool freeZoom, double factor, double* centreX, double* centreY);

// Image pixels a Shift-drag of control objects travelled, measured from
// the press.
IPMPoint ShiftDragDelta(IPMPoint press, IPMPoint current, int32_t numerator, int32_t denominator);

// Image point under a view-relative point: d x (view x + offset) / n
// (divided by the factor in the free zoom, truncated) + visible x.
IPMPoint ViewToImage(IPMPoint view, IPMPoint offset, IPMPoint visibleOrigin, int32_t numerator, int32_t denominator,
                     bool freeZoom, double factor);

// What the zoom tool does on release: zoom in when a band exists or Alt
// was not held at the press, around the band's centre or the release.
struct ZoomClick {
    bool act;
    bool zoomIn;
    IPMPoint viewPoint;
};
ZoomClick ZoomOnRelease(bool band, bool altAtPress, bool releaseInView, IPMPoint press, IPMPoint release);

// The hot spots of the two pick cursors: negative ones of the picture
// inside the views become 6, 6; the outside picture's default to the
// inside one's.
struct PickHotSpots {
    IPMPoint inView;
    IPMPoint outside;
};
PickHotSpots PickCursorHotSpots(int32_t hotX, int32_t hotY, int32_t hotXB, int32_t hotYB);

}  // namespace preview_tools

}  // namespace fxsuite

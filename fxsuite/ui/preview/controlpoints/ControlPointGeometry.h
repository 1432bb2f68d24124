// A control point's handle and panel without a toolkit: where the panel
// goes beside the point, where its sliders, knobs and pictures lie, which
// part a point touches, and what a drag of the handle, the size knob or a
// value knob makes of the position, the size and the values. All points
// are view pixels except the position dragged, which is image pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

namespace control_point_geometry {

constexpr int32_t kHandleRadius = 5;
constexpr int32_t kSizeKnobHalf = 4;
constexpr int32_t kValueKnob = 5;
constexpr int32_t kPanelGap = 11;
constexpr int32_t kSizeTrack = 110;
constexpr int32_t kValueTrack = 110;
constexpr int32_t kRowHeight = 15;
constexpr int32_t kTextGap = 10;
constexpr int32_t kLabelGap = 4;
constexpr int32_t kIconFrame = 9;
// How far the knobs travel along their tracks.
constexpr int32_t kSizeTravel = kSizeTrack - 2 * kSizeKnobHalf - kTextGap - 1;
constexpr int32_t kValueTravel = kValueTrack - kValueKnob - kTextGap;

// Orientations of the panel.
enum : int32_t { kLeftUp = 0, kRightUp = 1, kLeftDown = 2, kRightDown = 3 };
// Parts under a point.
enum : int32_t {
    kPartNone = 0,
    kPartHandle = 1,
    kPartSizeKnob = 2,
    kPartValueKnob = 3,
    kPartSizeImage = 4,
    kPartValueImage = 5,
    kPartSizeTrack = 6,
    kPartValueTrack = 7,
};

int32_t PanelWidth(int32_t widestLabel);
int32_t PanelHeight(int32_t valueCount);
// Right when the panel fits before the visible width, down when it fits
// before the visible height (both compared in image pixels at zoom n/d).
int32_t Orientation(IPMPoint point, int32_t widestLabel, int32_t valueCount, int32_t numerator, int32_t denominator,
                    int32_t visibleWidth, int32_t visibleHeight);
inline bool IsRight(int32_t orientation) { return orientation == kRightUp || orientation == kRightDown; }
inline bool IsDown(int32_t orientation) { return orientation >= kLeftDown; }

struct PanelItem {
    double value = 0, minimum = 0, maximum = 1;
    bool hasImage = false;
};

// A point with its panel as drawn.
struct Panel {
    IPMPoint point{0, 0};  // view pixels
    int32_t orientation = kRightDown;
    double size = 0, maxSize = 1;
    bool sizeHasImage = false;
    std::vector<PanelItem> items;
};

// The row of the size slider is the point's; value row i lies below it,
// or above when the panel goes upward.
int32_t RowY(const Panel& panel, int32_t row);  // row -1 the size slider
// The knob's offset along its track, to the nearest pixel.
int32_t SizeKnobOffset(double size, double maxSize);
int32_t ValueKnobOffset(double value, double minimum, double maximum);
IPMRect SizeKnobRect(const Panel& panel);
IPMRect ValueKnobRect(const Panel& panel, int32_t item);
// The strips the knobs travel along.
IPMRect SizeTrackRect(const Panel& panel);
IPMRect ValueTrackRect(const Panel& panel, int32_t item);
// The item's picture at the panel's outer end of its row (row -1 the size).
IPMRect ImageRect(const Panel& panel, int32_t row);

struct Hit {
    int32_t part = kPartNone;
    int32_t index = -1;  // the value item for parts 3, 5 and 7
};
// The handle always; the panel's parts only while the point is selected.
Hit HitPart(const Panel& panel, IPMPoint at, bool selected);

// The handle's position after a drag: the pointer's travel in image
// pixels, kept inside the visible area.
IPMPoint DragHandle(IPMPoint startPosition, IPMPoint press, IPMPoint pointer, int32_t numerator, int32_t denominator,
                    const IPMRect& visible);
// The size after a drag of `dx` view pixels, within 0 and the maximum; the
// panel on the left grows leftward.
double DragSize(double startSize, int32_t dx, bool right, double maxSize);
// The step of an item: whole-number items step by the whole increment,
// at least 1; 0 for none.
double StepOf(double increment, bool wholeNumber);
// A value after a drag, within the item's range, then snapped to its step
// and kept within the range (a snap past an end falls back one step).
double DragValue(double startValue, int32_t dx, bool right, double minimum, double maximum, double increment,
                 bool wholeNumber);
double SnapToStep(double value, double step, double minimum, double maximum);

}  // namespace control_point_geometry

}  // namespace fxsuite

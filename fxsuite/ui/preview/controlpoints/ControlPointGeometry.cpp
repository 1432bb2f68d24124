/*
 * Turns a panel's state into rectangles, finds the part under a pixel, and converts pointer travel
 * back into positions, sizes and values. Drawing and hit testing can agree because both go through
 * the same rectangles, which are built from TrackStart, RowY and a knob offset and mirrored for
 * left panels in AlongTrack. The offset functions map a value to pixels along a fixed travel; the
 * drag functions apply the inverse scale, then limit the result. Nothing is stored here, so a drag
 * depends only on the start values passed in.
 */
#include "ControlPointGeometry.h"

#include <algorithm>
#include <cmath>

namespace fxsuite {

namespace control_point_geometry {

namespace {

// The first track pixel is 5 + 11 = 16 pixels from the point, on whichever side the panel lies.
int32_t TrackStart(const Panel& p)
{
    const int32_t away = kHandleRadius + kPanelGap;
    return IsRight(p.orientation) ? p.point.x + away : p.point.x - away;
}

// A box of `width` whose near edge lies `offset` pixels along the track.
IPMRect AlongTrack(const Panel& p, int32_t offset, int32_t width, int32_t centreY, int32_t height)
{
    const int32_t start = TrackStart(p);
    // On the left, the box's last pixel must fall on start - offset, hence the + 1. With start
    // 284, offset 46 and width 9, x is 230 and the box covers 230 to 238.
    const int32_t x = IsRight(p.orientation) ? start + offset : start - offset - width + 1;
    return {x, centreY - height / 2, width, height};
}

// The right and bottom edges are exclusive, so touching boxes never share a pixel.
bool Inside(const IPMRect& r, IPMPoint at)
{
    return at.x >= r.x && at.x < r.x + r.w && at.y >= r.y && at.y < r.y + r.h;
}

IPMRect Grown(IPMRect r) { return {r.x - 1, r.y - 1, r.w + 2, r.h + 2}; }

}  // namespace

int32_t PanelWidth(int32_t widestLabel) { return std::max(kSizeTrack, widestLabel + kLabelGap + kSizeTrack); }

// Counted from the point's own row through the last pixel of the lowest knob: one value gives 15 +
// 2 + 1 = 18.
int32_t PanelHeight(int32_t valueCount) { return valueCount * kRowHeight + kValueKnob / 2 + 1; }

int32_t Orientation(IPMPoint point, int32_t widestLabel, int32_t valueCount, int32_t numerator, int32_t denominator,
                    int32_t visibleWidth, int32_t visibleHeight)
{
    // Raising both to at least 1 prevents division by zero, and the 64-bit type keeps the products
    // below from overflowing.
    const int64_t n = std::max(1, numerator), d = std::max(1, denominator);
    const bool right =
        d * (kHandleRadius + kPanelGap + point.x + PanelWidth(widestLabel) + 1) / n < int64_t{visibleWidth};
    const bool down = d * (PanelHeight(valueCount) + point.y) / n < int64_t{visibleHeight};
    // The enum values are laid out so that adding 1 turns a left orientation into the right one.
    return (down ? kLeftDown : kLeftUp) + (right ? 1 : 0);
}

int32_t RowY(const Panel& p, int32_t row)
{
    if (row < 0)
        return p.point.y;
    int32_t y = p.point.y + (row + 1) * kRowHeight;
    // An upward panel moves as a block, so its values keep their top-to-bottom order. With two
    // values and the point at y 100, row 0 is 100 + 15 - 45 = 70 and row 1 is 85.
    if (!IsDown(p.orientation))
        y -= (static_cast<int32_t>(p.items.size()) + 1) * kRowHeight;
    return y;
}

int32_t SizeKnobOffset(double size, double maxSize)
{
    if (maxSize <= 0)
        return 0;
    // The size is not limited here, so one above maxSize puts the knob past its travel. Halves
    // round away from zero: 50 of 100 gives 45.5, hence 46.
    return static_cast<int32_t>(std::lround(size / maxSize * kSizeTravel));
}

int32_t ValueKnobOffset(double value, double minimum, double maximum)
{
    // An empty or reversed range would divide by zero or flip the direction, so the knob rests at
    // the start.
    if (maximum <= minimum)
        return 0;
    return static_cast<int32_t>(std::lround((value - minimum) / (maximum - minimum) * kValueTravel));
}

IPMRect SizeKnobRect(const Panel& p)
{
    return AlongTrack(p, SizeKnobOffset(p.size, p.maxSize), 2 * kSizeKnobHalf + 1, RowY(p, -1), 2 * kSizeKnobHalf + 1);
}

IPMRect ValueKnobRect(const Panel& p, int32_t item)
{
    // The index is not checked; it must be below items.size().
    const PanelItem& it = p.items[static_cast<size_t>(item)];
    return AlongTrack(p, ValueKnobOffset(it.value, it.minimum, it.maximum), kValueKnob, RowY(p, item), kValueKnob);
}

IPMRect SizeTrackRect(const Panel& p)
{
    // Travel plus one knob width, so the strip covers the knob at both ends.
    return AlongTrack(p, 0, kSizeTravel + 2 * kSizeKnobHalf + 1, RowY(p, -1), 2 * kSizeKnobHalf + 1);
}

IPMRect ValueTrackRect(const Panel& p, int32_t item)
{
    return AlongTrack(p, 0, kValueTravel + kValueKnob, RowY(p, item), kValueKnob);
}

IPMRect ImageRect(const Panel& p, int32_t row)
{
    return AlongTrack(p, kSizeTrack + kLabelGap, kIconFrame, RowY(p, row), kIconFrame);
}

Hit HitPart(const Panel& p, IPMPoint at, bool selected)
{
    const int64_t dx = at.x - p.point.x, dy = at.y - p.point.y;
    // The comparison is strict: an offset of (4, 0) gives 16 and hits, while (4, 3) gives exactly
    // 25 and misses.
    if (dx * dx + dy * dy < int64_t{kHandleRadius} * kHandleRadius)
        return {kPartHandle, -1};
    if (!selected)
        return {};
    // Knobs are tested before their tracks, because the track also covers the knob and would
    // otherwise take its hits. The extra pixel around a knob makes it easier to grab.
    if (Inside(Grown(SizeKnobRect(p)), at))
        return {kPartSizeKnob, -1};
    if (Inside(SizeTrackRect(p), at))
        return {kPartSizeTrack, -1};
    if (p.sizeHasImage && Inside(ImageRect(p, -1), at))
        return {kPartSizeImage, -1};
    for (int32_t i = 0; i < static_cast<int32_t>(p.items.size()); ++i) {
        if (Inside(Grown(ValueKnobRect(p, i)), at))
            return {kPartValueKnob, i};
        if (Inside(ValueTrackRect(p, i), at))
            return {kPartValueTrack, i};
        if (p.items[static_cast<size_t>(i)].hasImage && Inside(ImageRect(p, i), at))
            return {kPartValueImage, i};
    }
    return {};
}

IPMPoint DragHandle(IPMPoint startPosition, IPMPoint press, IPMPoint pointer, int32_t numerator, int32_t denominator,
                    const IPMRect& visible)
{
    const int64_t n = std::max(1, numerator), d = std::max(1, denominator);
    // Travel is measured from the press, not the last move, so truncation does not build up during
    // a drag. At 2:1, 5 view pixels become 2 image pixels.
    const int64_t x = startPosition.x + int64_t{pointer.x - press.x} * d / n;
    const int64_t y = startPosition.y + int64_t{pointer.y - press.y} * d / n;
    // The last pixel inside is the limit. Treating an empty area as 1 wide and high keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    const int64_t right = visible.x + std::max(1, visible.w) - 1, bottom = visible.y + std::max(1, visible.h) - 1;
    return {static_cast<int32_t>(std::clamp<int64_t>(x, visible.x, right)),
            static_cast<int32_t>(std::clamp<int64_t>(y, visible.y, bottom))};
}

double DragSize(double startSize, int32_t dx, bool right, double maxSize)
{
    const double change = static_cast<double>(dx) / kSizeTravel * maxSize;
    // A left panel subtracts, so moving the pointer left, a negative dx, enlarges the size.
    return std::clamp(right ? startSize + change : startSize - change, 0.0, std::max(0.0, maxSize));
}

double StepOf(double increment, bool wholeNumber)
{
    if (wholeNumber)
        return std::max(1.0, std::floor(increment));
    return increment;
}

// The grid starts at 0, not at the minimum. For 10 by 4 with maximum 10, the rest is 2, which
// rounds up to 12 and then falls back to 8.
double SnapToStep(double value, double step, double minimum, double maximum)
{
    if (step > 0) {
        const double rest = std::fmod(value, step);
        value -= rest;
        if (rest >= step / 2)
            value += step;
        // A maximum (minimum) that is not on the step's grid.
        if (value > maximum)
            value -= step;
        if (value < minimum)
            value += step;
    }
    // Needed when no grid value lies in the range: 2 by 4 within 1 to 3 goes to 4, 0 and 4 again,
    // and ends at 3.
    return std::clamp(value, minimum, std::max(minimum, maximum));
}

double DragValue(double startValue, int32_t dx, bool right, double minimum, double maximum, double increment,
                 bool wholeNumber)
{
    const double change = static_cast<double>(dx) * (maximum - minimum) / kValueTravel;
    // Limiting before snapping means a far overshoot snaps from the range's end, so one step back
    // is enough to return inside.
    const double v = std::clamp(right ? startValue + change : startValue - change, minimum, std::max(minimum, maximum));
    const double step = StepOf(increment, wholeNumber);
    if (!wholeNumber && increment == 0)
        return v;
    return SnapToStep(v, step, minimum, maximum);
}

}  // namespace control_point_geometry

}  // namespace fxsuite

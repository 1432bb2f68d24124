/*
 * Converts scroll units to thumb pixels and back, and answers each input with a Reaction for the
 * caller to carry out. Recompute derives the geometry from the position, while MoveThumbTo goes
 * the other way when the user moves the thumb. Press records which part was hit, and Motion, Tick
 * and Release act on that record until Release or CaptureLost clears it. Metrics and size must be
 * set before hit codes mean anything, as every test uses the geometry they produce.
 */
#include "ScrollBarModel.h"

#include <algorithm>

namespace fxsuite {

ScrollBarModel::ScrollBarModel(const ScrollBarMetrics& metrics) : metrics_(metrics) { Recompute(); }

void ScrollBarModel::SetSize(int width, int height)
{
    width_ = width;
    height_ = height;
    Recompute();
}

bool ScrollBarModel::SetPosition(int position)
{
    if (position == position_)
        return false;
    position_ = position;
    Recompute();
    return true;
}

bool ScrollBarModel::SetScrollbar(int position, int thumbSize, int range)
{
    if (position == position_ && thumbSize == thumbSize_ && range == range_)
        return false;
    position_ = position;
    thumbSize_ = thumbSize;
    range_ = range;
    Recompute();
    return true;
}

// With 11-pixel arrows, margins of 1, a fixed thumb of 13 and height 137, travel is 100. Range 300
// and thumb size 100 leave a span of 200, so the scale is 2, tops run from 12 to 112, and position
// 20 puts the thumb at 22.
void ScrollBarModel::Recompute()
{
    const ScrollBarMetrics& m = metrics_;
    // A bar shorter than its fixed parts still keeps one pixel of travel, so
    // the scale stays finite.
    const int travel = std::max(1, height_ - 2 * m.arrowHeight - m.topMargin - m.bottomMargin - m.thumbFixed);
    const int span = range_ - thumbSize_;
    if (span > travel) {
        scale_ = double(span) / double(travel);
        thumbHeight_ = m.thumbFixed;
    } else {
        scale_ = 1.0;
        // The travel not needed for scrolling goes into the thumb, which leaves exactly span
        // pixels to move in, one per unit.
        thumbHeight_ = travel - span + m.thumbFixed;
    }
    minTop_ = m.topMargin + m.arrowHeight;
    maxTop_ = height_ - m.bottomMargin - m.arrowHeight - thumbHeight_;
    thumbTop_ = int(position_ / scale_) + minTop_;
}

// The outer max lets minTop_ win when the bar is so short that maxTop_ lies above it.
int ScrollBarModel::Limit(int top) const { return std::max(minTop_, std::min(maxTop_, top)); }

// Recompute is not called here, because truncation would shift the thumb: at scale 1.5 an offset
// of 1 pixel gives position 1, which maps back to offset 0. Returning early on an unchanged top
// also keeps a position that lies between two pixels.
bool ScrollBarModel::MoveThumbTo(int top)
{
    if (top == thumbTop_)
        return false;
    thumbTop_ = top;
    position_ = int((top - metrics_.arrowHeight - metrics_.topMargin) * scale_);
    return true;
}

int ScrollBarModel::HitTest(int x, int y) const
{
    const ScrollBarMetrics& m = metrics_;
    if (x >= m.thumbX && x < m.thumbX + m.thumbWidth) {
        if (y >= thumbTop_ && y < thumbTop_ + thumbHeight_)
            return kThumb;
        if (y >= m.arrowHeight + m.topMargin && y < height_ - m.bottomMargin - m.arrowHeight)
            return kTrack;
    }
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return kOutside;
    // Without arrow buttons arrowHeight is 0, and neither arrow test can match a point that passed
    // the bounds check above.
    if (y < m.arrowHeight)
        return kUpArrow;
    if (y >= height_ - m.arrowHeight)
        return kDownArrow;
    return kInside;
}

// Clears all three states before setting at most one, so it also wipes the pressed looks when
// Release calls it.
bool ScrollBarModel::Hover(int x, int y)
{
    const int thumb = thumbState_, up = upState_, down = downState_;
    thumbState_ = upState_ = downState_ = 0;
    switch (HitTest(x, y)) {
    case kThumb: thumbState_ = 1; break;
    case kUpArrow: upState_ = 1; break;
    case kDownArrow: downState_ = 1; break;
    default: break;
    }
    return thumb != thumbState_ || up != upState_ || down != downState_;
}

ScrollBarModel::Reaction ScrollBarModel::Press(int x, int y)
{
    Reaction r;
    if (pressed_)
        return r;
    pressed_ = true;
    // Capture is requested whatever part was hit, so that the matching Release arrives even
    // outside the bar.
    r.capture = true;
    pressX_ = x;
    pressY_ = y;
    pressedPart_ = HitTest(x, y);
    switch (pressedPart_) {
    case kThumb:
        topAtPress_ = thumbTop_;
        thumbState_ = 2;
        upState_ = downState_ = 3;
        r.refresh = true;
        break;
    case kTrack:
        // The jump is complete at once, so it is reported as a release. pressedPart_ stays kTrack,
        // which keeps Motion from dragging and Release from sending a second event.
        if (MoveThumbTo(Limit(y - thumbHeight_ / 2))) {
            r.events.push_back({Scroll::kThumbRelease, position_});
            r.refresh = true;
        }
        break;
    case kUpArrow:
    case kDownArrow: {
        const bool up = pressedPart_ == kUpArrow;
        step_ = up ? -kRepeatStep : kRepeatStep;
        (up ? upState_ : downState_) = 2;
        // The first step is doubled, 10 pixels against 5 per repeat, so a short click has a
        // visible effect.
        if (MoveThumbTo(Limit(thumbTop_ + 2 * step_)))
            r.events.push_back({Scroll::kThumbTrack, position_});
        r.refresh = true;
        // The repeat starts only if the thumb still has room in the arrow's direction.
        if (up ? thumbTop_ > minTop_ : thumbTop_ < maxTop_) {
            ticks_ = 0;
            repeating_ = true;
            r.startTimer = true;
        }
        break;
    }
    default: break;
    }
    return r;
}

ScrollBarModel::Reaction ScrollBarModel::Motion(int x, int y)
{
    Reaction r;
    if (!pressed_) {
        r.refresh = Hover(x, y);
        return r;
    }
    // Measured from the press point rather than the last motion, so a pointer that overshoots an
    // end and comes back meets the thumb where it was grabbed. Pressed at 110 with the top at 104,
    // a move to 130 gives 124.
    if (pressedPart_ == kThumb && MoveThumbTo(Limit(y - pressY_ + topAtPress_))) {
        r.events.push_back({Scroll::kThumbTrack, position_});
        r.refresh = true;
    }
    return r;
}

ScrollBarModel::Reaction ScrollBarModel::Release(int x, int y)
{
    Reaction r;
    if (!pressed_)
        return r;
    r.release = true;
    if (pressedPart_ == kThumb)
        r.events.push_back({Scroll::kThumbRelease, position_});
    // repeating_ is already false if Tick reached an end, and then no second stop is asked for.
    if ((pressedPart_ == kUpArrow || pressedPart_ == kDownArrow) && repeating_) {
        repeating_ = false;
        r.stopTimer = true;
    }
    pressed_ = false;
    pressedPart_ = kOutside;
    r.refresh = Hover(x, y);
    return r;
}

ScrollBarModel::Reaction ScrollBarModel::Leave()
{
    Reaction r;
    // During a press the capture keeps the pointer's input coming, so leaving must not drop the
    // pressed look.
    if (pressed_)
        return r;
    thumbState_ = upState_ = downState_ = 0;
    r.refresh = true;
    return r;
}

// Unlike Release, this sends no kThumbRelease and does not set release, since the capture is
// already gone.
ScrollBarModel::Reaction ScrollBarModel::CaptureLost()
{
    Reaction r;
    pressed_ = false;
    pressedPart_ = kOutside;
    if (repeating_) {
        // The timer must not go on scrolling without a held button.
        repeating_ = false;
        r.stopTimer = true;
    }
    thumbState_ = upState_ = downState_ = 0;
    r.refresh = true;
    return r;
}

ScrollBarModel::Reaction ScrollBarModel::Tick()
{
    Reaction r;
    if (!repeating_)
        return r;
    // The first five ticks only count; the sixth is the first to move the thumb.
    if (++ticks_ <= kRepeatDelayTicks)
        return r;
    int top = thumbTop_ + step_;
    // Going up, landing on minTop_ ends the repeat at once. Going down, landing exactly on maxTop_
    // leaves one more tick, which moves nothing and stops the timer.
    if (top <= minTop_) {
        top = minTop_;
        repeating_ = false;
        r.stopTimer = true;
    } else if (top > maxTop_) {
        top = maxTop_;
        repeating_ = false;
        r.stopTimer = true;
    }
    if (MoveThumbTo(top)) {
        r.events.push_back({Scroll::kThumbTrack, position_});
        r.refresh = true;
    }
    return r;
}

}  // namespace fxsuite

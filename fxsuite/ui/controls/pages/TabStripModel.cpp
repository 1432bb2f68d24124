/*
 * Holds selection, hover and press as indices into the rectangle list, with -1 for none, and tells
 * the caller through return values what to repaint, capture or announce. Motion, Press and Release
 * each refresh the hot tab through HitTest before they decide anything. SetTabs swaps the geometry
 * but leaves the indices alone, so TabRect and Hittable check the range themselves.
 */
#include "TabStripModel.h"

namespace fxsuite {

void TabStripModel::SetTabs(const wxRect& area, std::vector<wxRect> rects, std::vector<bool> hittable)
{
    area_ = area;
    rects_ = std::move(rects);
    hittable_ = std::move(hittable);
    // A short list is filled up with true: three rectangles with {false} give false, true, true.
    hittable_.resize(rects_.size(), true);
}

const wxRect& TabStripModel::TabRect(int index) const
{
    static const wxRect none;
    return index >= 0 && index < Count() ? rects_[static_cast<size_t>(index)] : none;
}

TabStripModel::Selection TabStripModel::Select(int index)
{
    Selection s;
    if (index == selected_ || index < 0 || index >= Count())
        return s;
    s.changed = true;
    s.old = selected_;
    s.notify = selected_ >= 0;
    selected_ = index;
    return s;
}

bool TabStripModel::Hittable(int index, const wxPoint& point) const
{
    return index >= 0 && index < Count() && hittable_[static_cast<size_t>(index)] &&
           rects_[static_cast<size_t>(index)].Contains(point);
}

int TabStripModel::HitTest(const wxPoint& point) const
{
    if (!area_.Contains(point))
        return -1;
    // Where tabs 1 and 2 overlap, a pointer coming from 2 stays on 2, though the loop would find 1
    // first.
    if (Hittable(hot_, point))
        return hot_;
    for (int i = 0; i < Count(); ++i) {
        if (Hittable(i, point))
            return i;
    }
    return -1;
}

bool TabStripModel::Motion(const wxPoint& point)
{
    const int before = hot_;
    hot_ = HitTest(point);
    return hot_ != before;
}

bool TabStripModel::Press(const wxPoint& point)
{
    if (pressed_)
        return false;
    hot_ = HitTest(point);
    if (hot_ < 0)
        return false;
    pressed_ = true;
    pressedIndex_ = hot_;
    return true;
}

int TabStripModel::Release(const wxPoint& point)
{
    if (!pressed_)
        return -1;
    hot_ = HitTest(point);
    const int pressedOn = pressedIndex_;
    pressed_ = false;
    pressedIndex_ = -1;
    return hot_ >= 0 && hot_ == pressedOn ? hot_ : -1;
}

bool TabStripModel::Leave()
{
    const bool wasHot = hot_ >= 0;
    hot_ = -1;
    return wasHot;
}

bool TabStripModel::CaptureLost()
{
    const bool was = pressed_;
    pressed_ = false;
    pressedIndex_ = -1;
    return was;
}

int TabStripModel::TabState(int index) const
{
    const bool hot = index >= 0 && index == hot_;
    // Dragging off the pressed tab drops the 2, and returning brings back 3.
    const bool held = pressed_ && index == pressedIndex_ && hot;
    return (hot ? 1 : 0) + (index == selected_ || held ? 2 : 0);
}

}  // namespace fxsuite

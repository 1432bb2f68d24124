/*
 * Holds the arithmetic and state of a segmented bar, apart from any window. The geometry turns
 * points into segment indexes, and the model takes those indexes as selection, hover and press.
 * Each visible change queues the old and new segments until TakeRepaints collects them.
 */
#include "RadioBarModel.h"

#include <utility>

namespace fxsuite {

int RadioBarGeometry::SegmentX(int index) const { return index == 0 ? 0 : left + middle * (index - 1); }

int RadioBarGeometry::SegmentWidth(int index) const
{
    if (index == 0)
        return left;
    return index == count - 1 ? right : middle;
}

// With one segment the middle term turns negative, giving left + right - middle.
wxSize RadioBarGeometry::Size() const { return wxSize(left + middle * (count - 2) + right, height); }

int RadioBarGeometry::HitTest(const wxPoint& p) const
{
    if (p.x < 0 || p.y < 0 || p.y >= height)
        return -1;
    // Finds the first segment whose right edge lies beyond the point. With left 20 and middle 27,
    // x = 47 passes the edges 20 and 47 and stops at 74, so the result is 2.
    for (int i = 0; i <= count - 2; ++i) {
        if (left + middle * i > p.x)
            return i;
    }
    return p.x < left + middle * (count - 2) + right ? count - 1 : -1;
}

bool RadioBarModel::Select(int index)
{
    if (index < 0 || index >= count_ || index == selected_)
        return false;
    Repaint(selected_);
    selected_ = index;
    Repaint(index);
    return true;
}

void RadioBarModel::SetHover(int index)
{
    if (index >= count_ || index == hover_)
        return;
    Repaint(hover_);
    hover_ = index;
    Repaint(index);
}

void RadioBarModel::SetPressed(int index, bool repaint)
{
    if (index >= count_ || index == pressed_)
        return;
    if (repaint)
        Repaint(pressed_);
    pressed_ = index;
    if (repaint)
        Repaint(index);
}

bool RadioBarModel::Release(int hit)
{
    if (hit != pressed_) {
        SetPressed(-1, true);
        return false;
    }
    // Cleared without a repaint: Select queues the segment if it becomes selected, and one already
    // selected looks the same pressed or not.
    pressed_ = -1;
    Select(hit);
    return true;
}

int RadioBarModel::SegmentState(int index) const
{
    const bool selected = index == selected_;
    // A press shows only under the pointer; dragging off drops the look while pressed_ stays set.
    if (index == hover_ && (selected || index == pressed_))
        return 3;
    if (selected)
        return 2;
    return index == hover_ ? 1 : 0;
}

std::vector<int> RadioBarModel::TakeRepaints() { return std::exchange(repaints_, {}); }

void RadioBarModel::Repaint(int index)
{
    if (index >= 0)
        repaints_.push_back(index);
}

}  // namespace fxsuite

// The rules the three tab strips share, without a window: which tab is
// selected, which lies under the pointer, and the press that selects only
// when it is released on the tab it began on.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

namespace fxsuite {

class TabStripModel {
public:
    // The tabs' rectangles and the area they lie in; a tab that is not
    // hittable (a spacer, a hidden tab) is never hot.
    void SetTabs(const wxRect& area, std::vector<wxRect> rects, std::vector<bool> hittable);
    int Count() const { return static_cast<int>(rects_.size()); }
    const wxRect& Area() const { return area_; }
    const wxRect& TabRect(int index) const;

    int Selected() const { return selected_; }
    int Hot() const { return hot_; }
    bool IsPressed() const { return pressed_; }
    int PressedIndex() const { return pressedIndex_; }

    struct Selection {
        bool changed = false;
        int old = -1;         // the selection before, -1 for none
        bool notify = false;  // there was a selection before
    };
    // Out of range or current: nothing changes.
    Selection Select(int index);

    // The tab under the point: the hot tab while the point stays on it, else
    // the first hittable tab holding it; -1 outside the area.
    int HitTest(const wxPoint& point) const;

    // The mouse. Each answers what the strip must do about it.
    // True when the hot tab changed.
    bool Motion(const wxPoint& point);
    // A left press with no press remembered: true when it landed on a tab
    // (the strip captures the mouse). Ignored while a press is remembered.
    bool Press(const wxPoint& point);
    // A left release with a press remembered: the tab to select, -1 for none.
    // Ignored (-1) without a remembered press.
    int Release(const wxPoint& point);
    // The pointer left the strip: true when a tab was hot.
    bool Leave();
    // The capture was taken away: true when a press was forgotten.
    bool CaptureLost();

    // 1 when hot, plus 2 when selected or pressed with the pointer still on it.
    int TabState(int index) const;

private:
    bool Hittable(int index, const wxPoint& point) const;

    wxRect area_;
    std::vector<wxRect> rects_;
    std::vector<bool> hittable_;
    int selected_ = -1;
    int hot_ = -1;
    int pressedIndex_ = -1;
    bool pressed_ = false;
};

}  // namespace fxsuite

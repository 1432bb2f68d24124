// The radio bar without a window: its segment geometry and hit test, and the
// selection, hover and press machine. Every change notes the segments that
// must be repainted.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

namespace fxsuite {

struct RadioBarGeometry {
    int count = 0;
    int left = 0;    // width of the left end
    int middle = 0;  // width of a middle segment
    int right = 0;   // width of the right end
    int height = 0;

    int SegmentX(int index) const;
    int SegmentWidth(int index) const;
    wxRect SegmentRect(int index) const { return wxRect(SegmentX(index), 0, SegmentWidth(index), height); }
    wxSize Size() const;
    // The segment under the point, -1 for none.
    int HitTest(const wxPoint& point) const;
};

class RadioBarModel {
public:
    explicit RadioBarModel(int count) : count_(count) {}

    int Count() const { return count_; }
    int Selected() const { return selected_; }
    int Pressed() const { return pressed_; }
    int Hover() const { return hover_; }

    // Out of range or already selected: ignored, false.
    bool Select(int index);
    void SetHover(int index);
    void SetPressed(int index, bool repaint);
    // The left button going down and coming up on the segments hit; true
    // when the release selects (and the bar must send its event).
    void Press(int hit) { SetPressed(hit, true); }
    bool Release(int hit);

    // 0 normal, 1 hot, 2 selected, 3 hot and selected or pressed.
    int SegmentState(int index) const;

    // Segments changed since the last call, in order.
    std::vector<int> TakeRepaints();

private:
    void Repaint(int index);

    int count_;
    int selected_ = 0;
    int pressed_ = -1;
    int hover_ = -1;
    std::vector<int> repaints_;
};

}  // namespace fxsuite

// The rules of the drawn vertical scroll bar, free of windows: the thumb's
// geometry from range, thumb size and position, the hit codes, and what a
// press, a drag, a release and the arrow repeat do. The window feeds it
// mouse points and timer ticks and carries out the answers.
#pragma once

#include <vector>

namespace fxsuite {

struct ScrollBarMetrics {
    int arrowHeight = 0;  // 0 without arrow buttons
    int topMargin = 0;
    int bottomMargin = 0;
    int thumbFixed = 0;  // both caps and the grip
    int thumbX = 0;
    int thumbWidth = 0;  // the thumb fill's width
};

class ScrollBarModel {
public:
    enum Hit { kOutside = 0, kInside = 1, kTrack = 2, kThumb = 3, kUpArrow = 4, kDownArrow = 5 };
    enum class Scroll { kThumbTrack, kThumbRelease };
    static constexpr int kRepeatMs = 60;
    static constexpr int kRepeatDelayTicks = 5;
    static constexpr int kRepeatStep = 5;

    struct ScrollEvent {
        Scroll type;
        int position;
        bool operator==(const ScrollEvent&) const = default;
    };
    // What the window does after an input.
    struct Reaction {
        std::vector<ScrollEvent> events;  // queued to the parent, in order
        bool refresh = false;
        bool capture = false;
        bool release = false;
        bool startTimer = false;
        bool stopTimer = false;
    };

    explicit ScrollBarModel(const ScrollBarMetrics& metrics);

    void SetSize(int width, int height);
    // Each answers whether anything changed.
    bool SetPosition(int position);
    bool SetScrollbar(int position, int thumbSize, int range);

    int GetPosition() const { return position_; }
    int GetThumbSize() const { return thumbSize_; }
    int GetRange() const { return range_; }
    double Scale() const { return scale_; }
    int ThumbTop() const { return thumbTop_; }
    int ThumbHeight() const { return thumbHeight_; }
    int ThumbMinTop() const { return minTop_; }
    int ThumbMaxTop() const { return maxTop_; }
    const ScrollBarMetrics& Metrics() const { return metrics_; }

    int HitTest(int x, int y) const;

    // States: 0 normal, 1 hovered, 2 pressed; the arrows also 3 while the
    // thumb is dragged.
    int ThumbState() const { return thumbState_; }
    int UpState() const { return upState_; }
    int DownState() const { return downState_; }
    bool IsPressed() const { return pressed_; }
    int PressedPart() const { return pressedPart_; }
    bool RepeatRunning() const { return repeating_; }

    Reaction Press(int x, int y);
    Reaction Motion(int x, int y);
    Reaction Release(int x, int y);
    Reaction Leave();
    Reaction CaptureLost();
    // One tick of the 60 ms repeat timer.
    Reaction Tick();

private:
    void Recompute();
    int Limit(int top) const;
    // Moves the thumb; true when it moved (the position follows).
    bool MoveThumbTo(int top);
    bool Hover(int x, int y);

    ScrollBarMetrics metrics_;
    int width_ = 0, height_ = 0;
    int range_ = 0, thumbSize_ = 0, position_ = 0;
    double scale_ = 1.0;
    int thumbTop_ = 0, thumbHeight_ = 0, minTop_ = 0, maxTop_ = 0;
    int thumbState_ = 0, upState_ = 0, downState_ = 0;
    bool pressed_ = false;
    int pressedPart_ = kOutside;
    int pressX_ = 0, pressY_ = 0, topAtPress_ = 0;
    bool repeating_ = false;
    int ticks_ = 0;
    int step_ = 0;
};

}  // namespace fxsuite

// The drawn vertical scroll bar and its two looks. The bar keeps no
// scrolling of its own: it queues wxScrollWinEvents (vertical) to its
// parent, which moves whatever it shows.
#pragma once

#include "ScrollBarModel.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <array>

namespace fxsuite {

class ScrollBar : public wxControl {
public:
    static constexpr int kRepeatTimerId = 1234;

    ~ScrollBar() override;

    // Position, thumb size and range in the owner's scroll units; with
    // refresh the bar repaints when anything changed.
    void SetThumbPosition(int position, bool refresh);
    void SetScrollbar(int position, int thumbSize, int range, bool refresh);
    int GetThumbPosition() const { return model_.GetPosition(); }
    int GetThumbSize() const { return model_.GetThumbSize(); }
    int GetRange() const { return model_.GetRange(); }

    const ScrollBarModel& Model() const { return model_; }
    bool RepeatTimerRunning() const { return timer_ && timer_->IsRunning(); }
    // Paints the whole bar in its present state.
    void Render(wxDC& dc) const;

    // The pictures and numbers of one look.
    struct Look {
        ScrollBarMetrics metrics;
        std::array<wxBitmap, 4> up, down;  // null without arrows
        std::array<wxBitmap, 3> trackTop, trackBottom, thumbTop, thumbGrip, thumbBottom;
        std::array<wxImage, 3> trackFill, thumbFill;
    };

protected:
    ScrollBar(wxWindow* parent, wxWindowID id, int range, int thumbSize, int position, const wxSize& size, Look look);

    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    wxSize DoGetBestSize() const override;

private:
    // The window's own scroll bars do not apply to the drawn bar: a call
    // meant for them does not compile.
    using wxControl::SetScrollbar;

    void Apply(const ScrollBarModel::Reaction& reaction);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTimer(wxTimerEvent& event);

    Look look_;
    ScrollBarModel model_;
    wxTimer* timer_ = nullptr;
};

// 18 pixels wide, no arrow buttons; its thumb caps are shared by every
// dark bar.
class ScrollBarDark : public ScrollBar {
public:
    static constexpr int kWidth = 18;
    static constexpr int kMinLength = 30;
    ScrollBarDark(wxWindow* parent, wxWindowID id, int range = 100, int thumbSize = 10, int position = 0,
                  const wxSize& size = wxDefaultSize);
};

// 14 pixels wide, with arrow buttons and hover and pressed pictures.
class ScrollBarSP : public ScrollBar {
public:
    static constexpr int kWidth = 14;
    static constexpr int kMinLength = 38;
    ScrollBarSP(wxWindow* parent, wxWindowID id, int range = 100, int thumbSize = 10, int position = 0,
                const wxSize& size = wxDefaultSize);
};

}  // namespace fxsuite

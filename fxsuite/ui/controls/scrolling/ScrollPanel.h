// A vertically scrolling panel with the drawn scroll bar along its right
// edge, shown only while its one content window is taller than the panel.
// The panel moves the content itself: the toolkit's own scrolled window
// keeps its bars in the platform's adjustments, out of reach of a drawn bar.
#pragma once

#include "ScrollBar.h"

#include <wx/panel.h>

namespace fxsuite {

class ScrollPanel : public wxPanel {
public:
    enum BarLook { kDarkBar = 0, kLightBar = 1 };
    // Pixels per wheel notch.
    static constexpr int kWheelStep = 20;

    ScrollPanel() = default;
    // look 0 is the dark bar, any other the light one. With stretch the
    // content is made at least as tall as the panel.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name, int look, bool stretch);

    // The window that scrolls.
    void SetTargetWindow(wxWindow* content);
    wxWindow* GetTargetWindow() const { return content_; }
    // Re-reads the content's minimum size; call whenever the content changed.
    void UpdateScrollBars();

    int GetScrollBarWidth() const;
    int GetScrollBarMinLength() const;
    ScrollBar* GetBar() const { return bar_; }
    bool IsBarShown() const { return bar_ && bar_->IsShown(); }
    // The part of the panel that scrolls.
    wxRect TargetRect() const { return target_; }
    // The vertical scroll offset in pixels.
    int GetViewStartY() const { return viewStart_; }
    void ScrollToY(int y);

    // Vertical scroll values of the drawn bar (0 without one).
    void SetScrollbar(int orientation, int position, int thumb, int range, bool refresh = true) override;
    void SetScrollPos(int orientation, int position, bool refresh = true) override;
    int GetScrollPos(int orientation) const override;
    int GetScrollThumb(int orientation) const override;
    int GetScrollRange(int orientation) const override;
    bool Layout() override;

    // The content's minimum size: its sizer's when it has one.
    wxSize ContentMinSize() const;
    // Places the content's sizer at the scroll offset when the content is
    // shorter than what it holds.
    void PlaceContent();

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    // After UpdateScrollBars, with the content's size before and after.
    virtual void ContentResized(const wxSize& before, const wxSize& after);

private:
    void ComputeTarget();
    void LayOutChildren();
    void OnScrollWin(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnPageChanged(wxCommandEvent& event);

    ScrollBar* bar_ = nullptr;
    wxWindow* content_ = nullptr;
    int look_ = kDarkBar;
    bool stretch_ = false;
    wxRect target_;
    int viewStart_ = 0;
    int virtualHeight_ = 0;
};

}  // namespace fxsuite

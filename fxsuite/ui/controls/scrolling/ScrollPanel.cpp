/*
 * Scrolls a single content window by shifting its sizer upwards inside it, while the window itself
 * stays in place. UpdateScrollBars measures the content into virtualHeight_, then Layout limits
 * viewStart_, shows or hides the bar and sizes both children. Wheel and bar events meet in
 * ScrollToY, which changes the same viewStart_ and places the sizer again. All values handed to
 * the bar are pixels, so a bar position is directly a view offset.
 */
#include "ScrollPanel.h"

#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>

namespace fxsuite {

namespace {

// Windows cache their best size; a folded or switched child deep inside
// must be measured afresh.
void ForgetBestSizes(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
        ForgetBestSizes(child);
    window->InvalidateBestSize();
}

}  // namespace

bool ScrollPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name, int look, bool stretch)
{
    // If this fails, bar_ stays null, which the scroll getters and setters check for.
    if (!wxPanel::Create(parent, id, pos, size, style, name))
        return false;
    look_ = look;
    stretch_ = stretch;
    if (look == kDarkBar)
        bar_ = new ScrollBarDark(this, wxID_ANY);
    else
        bar_ = new ScrollBarSP(this, wxID_ANY);
    bar_->Hide();
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &ScrollPanel::OnScrollWin, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &ScrollPanel::OnScrollWin, this);
    Bind(wxEVT_MOUSEWHEEL, &ScrollPanel::OnWheel, this);
    Bind(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, &ScrollPanel::OnPageChanged, this);
    // Handling the event without Skip suppresses the default background erase, which could flicker
    // before each paint.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return true;
}

// Only stores the pointer; the content is measured and laid out by the next UpdateScrollBars.
void ScrollPanel::SetTargetWindow(wxWindow* content) { content_ = content; }

int ScrollPanel::GetScrollBarWidth() const { return look_ == kDarkBar ? ScrollBarDark::kWidth : ScrollBarSP::kWidth; }

int ScrollPanel::GetScrollBarMinLength() const
{
    return look_ == kDarkBar ? ScrollBarDark::kMinLength : ScrollBarSP::kMinLength;
}

wxSize ScrollPanel::ContentMinSize() const
{
    if (!content_)
        return wxSize(0, 0);
    if (wxSizer* sizer = content_->GetSizer())
        return sizer->GetMinSize();
    return content_->GetMinSize();
}

// The result depends on whether the bar is shown, so SetScrollbar calls this again each time it
// shows or hides it.
void ScrollPanel::ComputeTarget()
{
    const wxSize size = GetClientSize();
    const int barWidth = IsBarShown() ? bar_->GetMinSize().x : 0;
    int height = size.y;
    // Content of 120 pixels in a panel of 200 gives a target height of 120. Thumb and range are
    // then equal and no bar is needed.
    if (!stretch_)
        height = std::min(height, ContentMinSize().y);
    target_ = wxRect(0, 0, size.x - barWidth, height);
}

void ScrollPanel::LayOutChildren()
{
    if (!content_)
        return;
    const wxSize size = GetClientSize();
    const int minHeight = ContentMinSize().y;
    const int height = stretch_ ? size.y : std::min(size.y, minHeight);
    const wxPoint at = content_->GetPosition();
    if (IsBarShown()) {
        // A panel narrower than the bar, as in the first layout pass, gives
        // the content no width rather than a negative one.
        const int barWidth = bar_->GetMinSize().x;
        content_->SetSize(at.x, at.y, std::max(0, size.x - barWidth), height);
        bar_->SetSize(size.x - barWidth, 0, barWidth, size.y);
    } else {
        // With no bar and no stretch the content gets its full minimum height, so PlaceContent has
        // nothing to shift.
        content_->SetSize(at.x, at.y, size.x, stretch_ ? size.y : minHeight);
    }
    PlaceContent();
}

void ScrollPanel::PlaceContent()
{
    if (!content_)
        return;
    wxSizer* sizer = content_->GetSizer();
    if (!sizer)
        return;
    const wxSize size = content_->GetClientSize();
    const int minHeight = sizer->GetMinSize().y;
    // A view offset of 40 puts the sizer's top at -40. When the window holds everything the offset
    // is dropped.
    const int offset = size.y < minHeight ? viewStart_ : 0;
    // The sizer keeps at least its minimum height even in a shorter window, so its items run past
    // the edge instead of being squeezed.
    sizer->SetDimension(0, -offset, size.x, std::max(minHeight, stretch_ ? size.y : minHeight));
}

// The order matters: the target height is the thumb size, SetScrollbar may flip the bar's
// visibility and recompute the target, and LayOutChildren must see the final visibility. The range
// is what UpdateScrollBars last measured; a resize alone does not measure again.
bool ScrollPanel::Layout()
{
    ComputeTarget();
    if (content_) {
        const int thumb = target_.height;
        const int range = virtualHeight_;
        // The outer max turns a negative limit, from content shorter than the target, into offset
        // 0.
        viewStart_ = std::max(0, std::min(viewStart_, range - thumb));
        SetScrollbar(wxVERTICAL, viewStart_, thumb, range, true);
    }
    LayOutChildren();
    return true;
}

void ScrollPanel::SetScrollbar(int orientation, int position, int thumb, int range, bool refresh)
{
    if (orientation != wxVERTICAL || !bar_)
        return;
    // Equal thumb and range count as fitting, so the bar is hidden, and the new values are not
    // passed on to it.
    if (thumb < range && range != 0) {
        const bool wasHidden = !bar_->IsShown();
        if (wasHidden)
            bar_->Show();
        bar_->SetScrollbar(position, thumb, range, refresh);
        if (wasHidden)
            ComputeTarget();
    } else if (bar_->IsShown()) {
        bar_->Hide();
        ComputeTarget();
    }
}

// Moves only the drawn thumb. viewStart_ and the content stay as they are; ScrollToY moves both.
void ScrollPanel::SetScrollPos(int orientation, int position, bool refresh)
{
    if (orientation == wxVERTICAL && bar_)
        bar_->SetThumbPosition(position, refresh);
}

int ScrollPanel::GetScrollPos(int orientation) const
{
    return orientation == wxVERTICAL && bar_ ? bar_->GetThumbPosition() : 0;
}

int ScrollPanel::GetScrollThumb(int orientation) const
{
    return orientation == wxVERTICAL && bar_ ? bar_->GetThumbSize() : 0;
}

int ScrollPanel::GetScrollRange(int orientation) const
{
    return orientation == wxVERTICAL && bar_ ? bar_->GetRange() : 0;
}

void ScrollPanel::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // The new size must be applied first, because Layout reads the client size.
    wxPanel::DoSetSize(x, y, width, height, sizeFlags);
    Layout();
}

void ScrollPanel::UpdateScrollBars()
{
    if (!content_)
        return;
    const wxSize before = content_->GetSize();
    // Must come before measuring, or ContentMinSize could return sizes cached before the change.
    ForgetBestSizes(content_);
    const wxSize min = ContentMinSize();
    const int panelHeight = GetClientSize().y;
    // With stretch, content of 300 in a panel of 400 counts as 400; otherwise its own 300 is used.
    virtualHeight_ = stretch_ && panelHeight > min.y ? panelHeight : min.y;
    content_->SetVirtualSize(min.x, virtualHeight_);
    // This pass uses the bar's present visibility; Layout may change that and then places the
    // children again.
    LayOutChildren();
    Layout();
    ContentResized(before, content_->GetSize());
}

void ScrollPanel::ContentResized(const wxSize&, const wxSize&) {}

void ScrollPanel::ScrollToY(int y)
{
    // A virtual height of 300 over a target of 200 allows offsets up to 100, so a request for 130
    // ends at 100.
    const int limit = std::max(0, virtualHeight_ - target_.height);
    const int clamped = std::max(0, std::min(y, limit));
    if (clamped == viewStart_)
        return;
    viewStart_ = clamped;
    if (bar_)
        bar_->SetThumbPosition(viewStart_, true);
    if (content_) {
        // Layout puts the sizer back at the window's origin, so PlaceContent has to follow it to
        // restore the offset.
        content_->Layout();
        PlaceContent();
        content_->Refresh();
    }
}

void ScrollPanel::OnScrollWin(wxScrollWinEvent& event)
{
    if (event.GetOrientation() == wxVERTICAL)
        ScrollToY(event.GetPosition());
}

void ScrollPanel::OnWheel(wxMouseEvent& event)
{
    // Skipping passes the event on when there is nothing to scroll here. The delta test also
    // guards the division below.
    if (!IsBarShown() || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() == 0) {
        event.Skip();
        return;
    }
    // Rotation away from the user is positive and scrolls up. A rotation of -240 with a delta of
    // 120 is -2 notches, 40 pixels further down.
    const int notches = event.GetWheelRotation() / event.GetWheelDelta();
    ScrollToY(viewStart_ - notches * kWheelStep);
}

// Command events travel up from a notebook inside the content. The new page may need another
// height, so everything is measured again, and Skip lets other handlers see the event.
void ScrollPanel::OnPageChanged(wxCommandEvent& event)
{
    UpdateScrollBars();
    Refresh();
    event.Skip();
}

}  // namespace fxsuite

/*
 * Draws a vertical scroll bar from a set of skin pictures and carries out what the model decides.
 * The mouse, timer and capture-loss handlers hand their input to the model, and Apply turns the
 * reaction it returns into mouse capture, events queued to the parent, timer changes and a
 * repaint. The two looks differ in pictures and metrics; the model is built from those metrics,
 * and Render places the pictures by the same numbers.
 */
#include "ScrollBar.h"

#include "ui/controls/art/StartupPictures.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace fxsuite {

namespace {

using R = StartupPicture;

// The looks come from the module's shared skins; a role with fewer states
// than the bar uses repeats its last one.
const wxBitmap& SkinBitmap(R role, int state)
{
    const StartupPictures& skins = StartupPictures::Get();
    // A role with two states answers state 2 with its state 1; the inner max keeps the index at 0
    // when the count is 0.
    return skins.Bitmap(role, std::min(state, std::max(0, skins.StateCount(role) - 1)));
}

const wxImage& SkinStrip(R role, int state)
{
    const StartupPictures& skins = StartupPictures::Get();
    return skins.Strip(role, std::min(state, std::max(0, skins.StateCount(role) - 1)));
}

ScrollBar::Look SkinLook(R trackTop, R trackFill, R trackBottom, R thumbTop, R thumbFill, R grip, R thumbBottom,
                         int arrowHeight, int topMargin, int bottomMargin)
{
    ScrollBar::Look look;
    for (int s = 0; s < 3; ++s) {
        look.trackTop[s] = SkinBitmap(trackTop, s);
        look.trackFill[s] = SkinStrip(trackFill, s);
        look.trackBottom[s] = SkinBitmap(trackBottom, s);
        look.thumbTop[s] = SkinBitmap(thumbTop, s);
        look.thumbFill[s] = SkinStrip(thumbFill, s);
        look.thumbGrip[s] = SkinBitmap(grip, s);
        look.thumbBottom[s] = SkinBitmap(thumbBottom, s);
    }
    // State 0 alone supplies the measurements, so the pictures of the other states need the same
    // sizes. The thumb is centred: one of 12 pixels in an 18-pixel track would start at x 3.
    const int width = look.trackFill[0].GetWidth();
    const int thumbWidth = look.thumbFill[0].GetWidth();
    const int fixed = look.thumbTop[0].GetHeight() + look.thumbGrip[0].GetHeight() + look.thumbBottom[0].GetHeight();
    look.metrics = {arrowHeight, topMargin, bottomMargin, fixed, (width - thumbWidth) / 2, thumbWidth};
    return look;
}

ScrollBar::Look DarkLook()
{
    // The first dark bar makes the shared thumb caps.
    StartupPictures::Get().FillScrollBarDarkThumbCaps();
    // The caps have to be made before this call, which copies the bitmaps into the look. With an
    // arrow height of 0, Render leaves out the arrows.
    return SkinLook(R::kScrollDarkTrackTop, R::kScrollDarkTrackFill, R::kScrollDarkTrackBottom, R::kScrollDarkThumbTop,
                    R::kScrollDarkThumbFill, R::kScrollDarkGrip, R::kScrollDarkThumbBottom, 0, 4, 5);
}

ScrollBar::Look LightLook()
{
    ScrollBar::Look look =
        SkinLook(R::kScrollSPTrackTop, R::kScrollSPTrackFill, R::kScrollSPTrackBottom, R::kScrollSPThumbTop,
                 R::kScrollSPThumbFill, R::kScrollSPGrip, R::kScrollSPThumbBottom, 0, 1, 1);
    for (int s = 0; s < 4; ++s) {
        look.up[s] = SkinBitmap(R::kScrollSPUp, s);
        look.down[s] = SkinBitmap(R::kScrollSPDown, s);
    }
    // Replaces the 0 passed to SkinLook, since the height is known only from the picture.
    look.metrics.arrowHeight = look.up[0].GetHeight();
    // The light thumb sits one pixel right of the middle.
    look.metrics.thumbX += 1;
    return look;
}

// Columns of a stretchable part drawn as one-pixel-wide lines.
void FillColumns(wxDC& dc, const wxImage& image, int x, int y, int height)
{
    if (height <= 0 || !image.IsOk())
        return;
    // Only the top row of the strip is read, one colour per column. The caller must have set a
    // transparent pen, or the pen would colour these one-pixel rectangles.
    for (int i = 0; i < image.GetWidth(); ++i) {
        dc.SetBrush(wxBrush(wxColour(image.GetRed(i, 0), image.GetGreen(i, 0), image.GetBlue(i, 0))));
        dc.DrawRectangle(x + i, y, 1, height);
    }
}

}  // namespace

// look_ is declared before model_, so its metrics are ready when model_ is built; swapping the two
// members would break this.
ScrollBar::ScrollBar(wxWindow* parent, wxWindowID id, int range, int thumbSize, int position, const wxSize& size,
                     Look look)
    : look_(std::move(look)), model_(look_.metrics)
{
    Create(parent, id, wxDefaultPosition, size, wxBORDER_NONE, wxDefaultValidator, "control");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const ScrollBarMetrics& m = look_.metrics;
    const int width = look_.trackFill[0].GetWidth();
    // Room for the unstretched thumb and its margins, or for both track ends if they are taller,
    // plus two arrows. A fixed thumb of 20, margins of 4 and 5, track ends of 12 each and no
    // arrows would give max(29, 24) = 29.
    const int minHeight = std::max(m.thumbFixed + m.topMargin + m.bottomMargin,
                                   look_.trackTop[0].GetHeight() + look_.trackBottom[0].GetHeight()) +
                          2 * m.arrowHeight;
    SetSizeHints(width, minHeight, width, -1);
    const wxImage& fill = look_.trackFill[0];
    SetBackgroundColour(wxColour(fill.GetRed(width / 2, 0), fill.GetGreen(width / 2, 0), fill.GetBlue(width / 2, 0)));
    const wxSize client = GetClientSize();
    model_.SetSize(client.x, client.y);
    model_.SetScrollbar(position, thumbSize, range);
    timer_ = new wxTimer(this, kRepeatTimerId);

    Bind(wxEVT_PAINT, &ScrollBar::OnPaint, this);
    // Render covers the whole client area, so erasing first would only add flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW,
                             wxEVT_ENTER_WINDOW, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOUSEWHEEL})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &ScrollBar::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ScrollBar::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &ScrollBar::OnTimer, this, kRepeatTimerId);
}

ScrollBar::~ScrollBar()
{
    if (timer_)
        timer_->Stop();
    delete timer_;
}

wxSize ScrollBar::DoGetBestSize() const { return GetMinSize(); }

void ScrollBar::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // The base call comes first, because the client size is read from the resized window.
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    const wxSize client = GetClientSize();
    model_.SetSize(client.x, client.y);
}

void ScrollBar::SetThumbPosition(int position, bool refresh)
{
    // No scroll event is sent from here, so the parent can call this from its own scroll handler
    // without a loop.
    if (model_.SetPosition(position) && refresh)
        Refresh(false);
}

void ScrollBar::SetScrollbar(int position, int thumbSize, int range, bool refresh)
{
    if (model_.SetScrollbar(position, thumbSize, range) && refresh)
        Refresh(false);
}

void ScrollBar::Apply(const ScrollBarModel::Reaction& r)
{
    if (r.capture && !HasCapture())
        CaptureMouse();
    for (const ScrollBarModel::ScrollEvent& e : r.events) {
        const wxEventType type =
            e.type == ScrollBarModel::Scroll::kThumbTrack ? wxEVT_SCROLLWIN_THUMBTRACK : wxEVT_SCROLLWIN_THUMBRELEASE;
        // QueueEvent takes ownership, and the parent handles the event only after Apply has
        // returned.
        auto* event = new wxScrollWinEvent(type, e.position, wxVERTICAL);
        event->SetEventObject(this);
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->QueueEvent(event);
        else
            delete event;
    }
    // Stop comes before start, so a reaction with both flags leaves the timer running.
    if (r.stopTimer)
        timer_->Stop();
    if (r.startTimer)
        timer_->Start(ScrollBarModel::kRepeatMs);
    // After a capture loss the window no longer holds the mouse, and releasing it then would trip
    // an assertion.
    if (r.release && HasCapture())
        ReleaseMouse();
    if (r.refresh)
        Refresh(false);
}

void ScrollBar::OnMouse(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    const wxEventType type = event.GetEventType();
    // A fast second click arrives as a double click, so it has to count as a press too. While
    // pressed, leaving the window is not passed to the model, so a drag can go on outside the bar.
    if ((type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) && !model_.IsPressed()) {
        Apply(model_.Press(p.x, p.y));
        event.Skip();
    } else if (type == wxEVT_MOTION) {
        Apply(model_.Motion(p.x, p.y));
    } else if (type == wxEVT_LEFT_UP && model_.IsPressed()) {
        Apply(model_.Release(p.x, p.y));
    } else if (type == wxEVT_LEAVE_WINDOW && !model_.IsPressed()) {
        Apply(model_.Leave());
    } else {
        event.Skip();
    }
}

void ScrollBar::OnCaptureLost(wxMouseCaptureLostEvent&) { Apply(model_.CaptureLost()); }

void ScrollBar::OnTimer(wxTimerEvent&) { Apply(model_.Tick()); }

void ScrollBar::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    Render(dc);
}

void ScrollBar::Render(wxDC& dc) const
{
    const wxSize size = GetClientSize();
    const ScrollBarMetrics& m = look_.metrics;
    const int s = model_.ThumbState();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (m.arrowHeight > 0)
        dc.DrawBitmap(look_.up[model_.UpState()], 0, 0, false);
    const wxBitmap& top = look_.trackTop[s];
    const wxBitmap& bottom = look_.trackBottom[s];
    dc.DrawBitmap(top, 0, m.arrowHeight, false);
    const int fillTop = m.arrowHeight + top.GetHeight();
    const int bottomY = size.y - m.arrowHeight - bottom.GetHeight();
    // In a bar too short for both track ends this height is zero or less, and FillColumns draws
    // nothing.
    FillColumns(dc, look_.trackFill[s], 0, fillTop, bottomY - fillTop);
    dc.DrawBitmap(bottom, 0, bottomY, false);
    if (m.arrowHeight > 0)
        dc.DrawBitmap(look_.down[model_.DownState()], 0, size.y - m.arrowHeight, false);

    const int x = m.thumbX;
    int y = model_.ThumbTop();
    dc.DrawBitmap(look_.thumbTop[s], x, y, true);
    y += look_.thumbTop[s].GetHeight();
    const int stretch = model_.ThumbHeight() - m.thumbFixed;
    // The spare height is split around the grip: 15 pixels give 7 above and 8 below. The max calls
    // keep a negative part from moving the next piece upwards.
    const int upper = stretch / 2;
    FillColumns(dc, look_.thumbFill[s], x, y, upper);
    y += std::max(0, upper);
    dc.DrawBitmap(look_.thumbGrip[s], x, y, false);
    y += look_.thumbGrip[s].GetHeight();
    FillColumns(dc, look_.thumbFill[s], x, y, stretch - upper);
    y += std::max(0, stretch - upper);
    dc.DrawBitmap(look_.thumbBottom[s], x, y, true);
}

ScrollBarDark::ScrollBarDark(wxWindow* parent, wxWindowID id, int range, int thumbSize, int position,
                             const wxSize& size)
    : ScrollBar(parent, id, range, thumbSize, position, size, DarkLook())
{
}

// The look is an argument of the base constructor, so the skins are read before the window is
// created.
ScrollBarSP::ScrollBarSP(wxWindow* parent, wxWindowID id, int range, int thumbSize, int position, const wxSize& size)
    : ScrollBar(parent, id, range, thumbSize, position, size, LightLook())
{
}

}  // namespace fxsuite

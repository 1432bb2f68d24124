/*
 * Shows a vertical scroll bar and connects it to a ScrollBarModel that decides how it behaves.
 * Mouse and timer events go to the model, which answers with a Reaction, and Apply turns that into
 * capture, timer, repaint and scroll events queued for the parent. Render asks the model for
 * positions and states and paints them with the pictures of a Look, built once in the constructor
 * call. The dark and light bars differ just in the Look they pass.
 */
#include "ScrollBar.h"

#include "BitmapAdapter.h"
#include "BitmapRoutines.h"
#include "XpmArt.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace {

constexpr ArtColour kBarCut{0, 0, 255};  // alpha-coded: fully transparent

ArtColour BarGrey(int v)
{
    return {uint8_t(v), uint8_t(v), uint8_t(v)};
}

wxImage ArtImage(const XpmArt& art)
{
    return ToWxImage(ReadXpm(art.Text().Lines()));
}

wxBitmap ArtBitmap(const XpmArt& art)
{
    return wxBitmap(ArtImage(art));
}

// One row whose columns give the colours of a stretchable part.
XpmArt Columns(const std::vector<int>& greys)
{
    XpmArt art(int(greys.size()), 1);
    for (size_t i = 0; i < greys.size(); ++i)
        art.Pixel(int(i), 0, BarGrey(greys[i]));
    return art;
}

// Dark track: a sunken groove with rounded ends.
std::vector<int> DarkTrackColumns()
{
    return {53, 48, 30, 26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 26, 34, 48, 53};
}

XpmArt DarkTrackCap(bool top)
{
    const int h = top ? 13 : 14;
    XpmArt art(18, h);
    const std::vector<int> cols = DarkTrackColumns();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 18; ++x)
            art.Pixel(x, y, BarGrey(cols[x]));
    // The groove closes toward the bar's ends.
    const int edge = top ? 3 : h - 4;
    // The top cap has h 13 and edge 3, so rows 0 to 2 are cleared to the surrounding grey. The
    // bottom cap has h 14 and edge 10, so rows 11 to 13 are. The row at edge then gets the
    // groove's dark rim.
    art.Rect(0, top ? 0 : edge + 1, 18, top ? edge : h - edge - 1, BarGrey(53));
    art.Rect(3, edge, 12, 1, BarGrey(34));
    return art;
}

// Alpha-coded thumb cap of the dark look, rounded on its outer side.
XpmArt DarkThumbCap(bool top)
{
    // Columns 0 and 11 keep the transparent colour, since the loop fills 1 to 10. The grey falls
    // from 108 to 103 down the top cap and rises from 98 to 103 down the bottom one.
    XpmArt art(12, 6, kBarCut);
    for (int y = 0; y < 6; ++y)
        for (int x = 1; x < 11; ++x)
            art.AlphaCoded(x, y, uint8_t(top ? 108 - y : 98 + y), 255);
    art.RoundCorners(4, top, top, !top, !top, kBarCut);
    return art;
}

ScrollBar::Look DarkLook()
{
    ScrollBar::Look look;
    // 6 + 8 + 6 adds the rows of both thumb caps and the grip, and must match their pictures
    // because Render gives the remaining thumb height to the fill. (18 - 12) / 2 centres the
    // 12-pixel thumb on the 18-pixel track. With no arrow height, Render skips the arrow pictures,
    // which this look leaves unset.
    look.metrics = {0, 4, 5, 6 + 8 + 6, (18 - 12) / 2, 12};
    // Made once by the first dark bar and shared by all others.
    static const std::array<wxBitmap, 2> caps = [] {
        std::array<wxBitmap, 2> out;
        for (int i = 0; i < 2; ++i) {
            BitmapImage picture;
            LoadAlphaBitmap(picture, DarkThumbCap(i == 0).Text().Lines(), 1.0);
            out[i] = ToWxBitmap(picture);
        }
        return out;
    }();
    XpmArt grip(12, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            grip.Pixel(x, y, BarGrey(x == 0 || x == 11 ? 70 : 104));
    for (int y = 1; y < 8; y += 2)
        grip.Rect(3, y, 6, 1, BarGrey(76));
    const XpmArt thumbFill = Columns({70, 106, 106, 106, 106, 106, 106, 106, 106, 106, 106, 70});
    // All three thumb states get the same pictures, so the dark bar doesn't change when hovered or
    // pressed.
    for (int s = 0; s < 3; ++s) {
        look.trackTop[s] = ArtBitmap(DarkTrackCap(true));
        look.trackBottom[s] = ArtBitmap(DarkTrackCap(false));
        look.trackFill[s] = ArtImage(Columns(DarkTrackColumns()));
        look.thumbTop[s] = caps[0];
        look.thumbBottom[s] = caps[1];
        look.thumbGrip[s] = ArtBitmap(grip);
        look.thumbFill[s] = ArtImage(thumbFill);
    }
    return look;
}

XpmArt LightArrow(bool up, int state)
{
    // Normal, hovered, pressed, and the quiet look while the thumb is held.
    const int face[] = {226, 236, 196, 226};
    const int mark[] = {96, 60, 40, 160};
    XpmArt art(14, 11, BarGrey(face[state]));
    art.Outline(0, 0, 14, 11, BarGrey(190));
    if (up)
        art.Triangle(3.5, 7.5, 10.5, 7.5, 7, 3.5, BarGrey(mark[state]));
    else
        art.Triangle(3.5, 3.5, 10.5, 3.5, 7, 7.5, BarGrey(mark[state]));
    return art;
}

ScrollBar::Look LightLook()
{
    ScrollBar::Look look;
    // The fixed thumb height is 1 + 11 + 1 here: two one-row caps around an 11-row grip.
    look.metrics = {11, 1, 1, 1 + 11 + 1, (14 - 11) / 2 + 1, 11};
    for (int s = 0; s < 4; ++s) {
        look.up[s] = ArtBitmap(LightArrow(true, s));
        look.down[s] = ArtBitmap(LightArrow(false, s));
    }
    const int thumb[] = {196, 180, 150};
    for (int s = 0; s < 3; ++s) {
        const XpmArt trackCap = Columns({190, 236, 236, 236, 236, 236, 236, 236, 236, 236, 236, 236, 236, 190});
        look.trackTop[s] = ArtBitmap(trackCap);
        look.trackBottom[s] = ArtBitmap(trackCap);
        look.trackFill[s] = ArtImage(Columns({190, 232, 232, 232, 232, 232, 232, 232, 232, 232, 232, 232, 232, 190}));
        const int t = thumb[s];
        std::vector<int> fill(11, t);
        fill[0] = fill[10] = t - 50;
        look.thumbFill[s] = ArtImage(Columns(fill));
        look.thumbTop[s] = ArtBitmap(Columns(std::vector<int>(11, t - 50)));
        look.thumbBottom[s] = ArtBitmap(Columns(std::vector<int>(11, t - 50)));
        XpmArt grip(11, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 11; ++x)
                grip.Pixel(x, y, BarGrey(x == 0 || x == 10 ? t - 50 : t));
        for (int y = 3; y < 9; y += 2)
            grip.Rect(3, y, 5, 1, BarGrey(t - 60));
        look.thumbGrip[s] = ArtBitmap(grip);
    }
    return look;
}

// Columns of a stretchable part drawn as one-pixel-wide lines.
void FillColumns(wxDC& dc, const wxImage& image, int x, int y, int height)
{
    // The height can be zero or negative when the bar or thumb is no taller than its fixed parts.
    // The caller must have set a transparent pen, or the pen would cover these one-pixel
    // rectangles instead of the brush.
    if (height <= 0 || !image.IsOk())
        return;
    for (int i = 0; i < image.GetWidth(); ++i) {
        dc.SetBrush(wxBrush(wxColour(image.GetRed(i, 0), image.GetGreen(i, 0), image.GetBlue(i, 0))));
        dc.DrawRectangle(x + i, y, 1, height);
    }
}

}  // namespace

// model_ is built from look_.metrics, so look_ has to be declared before model_ in the class;
// members are initialised in declaration order, not in the order written here.
ScrollBar::ScrollBar(wxWindow* parent, wxWindowID id, int range, int thumbSize, int position, const wxSize& size,
                     Look look)
    : look_(std::move(look)), model_(look_.metrics)
{
    Create(parent, id, wxDefaultPosition, size, wxBORDER_NONE, wxDefaultValidator, "control");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const ScrollBarMetrics& m = look_.metrics;
    const int width = look_.trackFill[0].GetWidth();
    // The bar must hold the unstretched thumb with its margins, or both track caps if they are
    // taller, plus two arrows. Dark: max(20 + 9, 13 + 14) + 0 = 29. Light: max(13 + 2, 1 + 1) + 22
    // = 37.
    const int minHeight = std::max(m.thumbFixed + m.topMargin + m.bottomMargin,
                                   look_.trackTop[0].GetHeight() + look_.trackBottom[0].GetHeight()) +
                          2 * m.arrowHeight;
    // Equal minimum and maximum widths fix the width to the track picture, while -1 leaves the
    // height without an upper limit.
    SetSizeHints(width, minHeight, width, -1);
    const wxImage& fill = look_.trackFill[0];
    SetBackgroundColour(wxColour(fill.GetRed(width / 2, 0), fill.GetGreen(width / 2, 0), fill.GetBlue(width / 2, 0)));
    const wxSize client = GetClientSize();
    model_.SetSize(client.x, client.y);
    model_.SetScrollbar(position, thumbSize, range);
    timer_ = new wxTimer(this, kRepeatTimerId);

    Bind(wxEVT_PAINT, &ScrollBar::OnPaint, this);
    // Swallows the erase event, because Render fills the whole client area itself and a separate
    // erase would flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // Double clicks are bound so that the second of two quick clicks also counts as a press.
    // Entering, right button and wheel events are passed on by OnMouse with Skip.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW,
                             wxEVT_ENTER_WINDOW, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOUSEWHEEL})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &ScrollBar::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ScrollBar::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &ScrollBar::OnTimer, this, kRepeatTimerId);
}

ScrollBar::~ScrollBar()
{
    // The timer belongs to this object and notifies it, so it is stopped and deleted before the
    // window goes.
    if (timer_)
        timer_->Stop();
    delete timer_;
}

wxSize ScrollBar::DoGetBestSize() const
{
    return GetMinSize();
}

void ScrollBar::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    // The model needs the size the window really got; the arguments may be -1 for "unchanged".
    const wxSize client = GetClientSize();
    model_.SetSize(client.x, client.y);
}

void ScrollBar::SetThumbPosition(int position, bool refresh)
{
    // Setting the position from code queues no scroll event; those come from Apply alone. A parent
    // can therefore set the position while handling a scroll without causing another one.
    if (model_.SetPosition(position) && refresh)
        Refresh(false);
}

void ScrollBar::SetScrollbar(int position, int thumbSize, int range, bool refresh)
{
    if (model_.SetScrollbar(position, thumbSize, range) && refresh)
        Refresh(false);
}

// Carries out a reaction in a fixed order. Stopping comes before starting, so a reaction that asks
// for both leaves the timer running. The HasCapture tests keep capture and release paired, as
// wxWidgets requires.
void ScrollBar::Apply(const ScrollBarModel::Reaction& r)
{
    if (r.capture && !HasCapture())
        CaptureMouse();
    for (const ScrollBarModel::ScrollEvent& e : r.events) {
        const wxEventType type =
            e.type == ScrollBarModel::Scroll::kThumbTrack ? wxEVT_SCROLLWIN_THUMBTRACK : wxEVT_SCROLLWIN_THUMBRELEASE;
        auto* event = new wxScrollWinEvent(type, e.position, wxVERTICAL);
        event->SetEventObject(this);
        // QueueEvent takes ownership and delivers later from the event loop, so the parent's
        // handler doesn't run inside Apply. Without a parent the event is deleted here.
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->QueueEvent(event);
        else
            delete event;
    }
    if (r.stopTimer)
        timer_->Stop();
    if (r.startTimer)
        timer_->Start(ScrollBarModel::kRepeatMs);
    if (r.release && HasCapture())
        ReleaseMouse();
    if (r.refresh)
        Refresh(false);
}

void ScrollBar::OnMouse(wxMouseEvent& event)
{
    const wxPoint p = event.GetPosition();
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) && !model_.IsPressed()) {
        Apply(model_.Press(p.x, p.y));
        // Skipping lets the default handling of a click, such as setting the focus, still take
        // place.
        event.Skip();
    } else if (type == wxEVT_MOTION) {
        // Motion reaches the model whether or not a button is held, so it can serve hovering as
        // well as dragging.
        Apply(model_.Motion(p.x, p.y));
    } else if (type == wxEVT_LEFT_UP && model_.IsPressed()) {
        // Leaving is ignored during a press, since a drag goes on outside the window until the
        // button is released or the capture is lost.
        Apply(model_.Release(p.x, p.y));
    } else if (type == wxEVT_LEAVE_WINDOW && !model_.IsPressed()) {
        Apply(model_.Leave());
    } else {
        event.Skip();
    }
}

void ScrollBar::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // wxWidgets expects a window that captures the mouse to handle this event. No button release
    // may follow, so the model has to end the press here.
    Apply(model_.CaptureLost());
}

void ScrollBar::OnTimer(wxTimerEvent&)
{
    Apply(model_.Tick());
}

void ScrollBar::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    Render(dc);
}

void ScrollBar::Render(wxDC& dc) const
{
    const wxSize size = GetClientSize();
    const ScrollBarMetrics& m = look_.metrics;
    // One state picks the pictures for track and thumb together; the arrows have states of their
    // own.
    const int s = model_.ThumbState();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (m.arrowHeight > 0)
        dc.DrawBitmap(look_.up[model_.UpState()], 0, 0, false);
    const wxBitmap& top = look_.trackTop[s];
    const wxBitmap& bottom = look_.trackBottom[s];
    dc.DrawBitmap(top, 0, m.arrowHeight, false);
    // In a dark bar 100 pixels high the caps take 13 and 14 rows, so the fill starts at 13, the
    // bottom cap at 86, and 73 rows are filled.
    const int fillTop = m.arrowHeight + top.GetHeight();
    const int bottomY = size.y - m.arrowHeight - bottom.GetHeight();
    FillColumns(dc, look_.trackFill[s], 0, fillTop, bottomY - fillTop);
    dc.DrawBitmap(bottom, 0, bottomY, false);
    if (m.arrowHeight > 0)
        dc.DrawBitmap(look_.down[model_.DownState()], 0, size.y - m.arrowHeight, false);

    const int x = m.thumbX;
    int y = model_.ThumbTop();
    // The thumb caps are drawn with transparency, so the track must already be there to show
    // through their rounded corners.
    dc.DrawBitmap(look_.thumbTop[s], x, y, true);
    y += look_.thumbTop[s].GetHeight();
    // An odd pixel goes to the lower part. A dark thumb 45 high has 25 to stretch: 12 above the
    // grip and 13 below, and 6 + 12 + 8 + 13 + 6 gives 45 again.
    const int stretch = model_.ThumbHeight() - m.thumbFixed;
    const int upper = stretch / 2;
    FillColumns(dc, look_.thumbFill[s], x, y, upper);
    // FillColumns draws nothing for a negative height, so y must not move back up either.
    y += std::max(0, upper);
    dc.DrawBitmap(look_.thumbGrip[s], x, y, false);
    y += look_.thumbGrip[s].GetHeight();
    FillColumns(dc, look_.thumbFill[s], x, y, stretch - upper);
    y += std::max(0, stretch - upper);
    dc.DrawBitmap(look_.thumbBottom[s], x, y, true);
}

// Each dark bar builds its own Look, though the thumb cap bitmaps come from one shared set.
ScrollBarDark::ScrollBarDark(wxWindow* parent, wxWindowID id, int range, int thumbSize, int position,
                             const wxSize& size)
    : ScrollBar(parent, id, range, thumbSize, position, size, DarkLook())
{
}

ScrollBarSP::ScrollBarSP(wxWindow* parent, wxWindowID id, int range, int thumbSize, int position, const wxSize& size)
    : ScrollBar(parent, id, range, thumbSize, position, size, LightLook())
{
}

/*
 * Turns raw paint, mouse and parameter traffic into a small set of hooks that a derived control
 * overrides. The constructor binds the handlers; a paint runs Draw through a buffered DC, while
 * press, release and lost capture switch pressed_ first and then call OnPress, OnRelease or
 * OnPressForgotten. Parameter calls wrap the caller's raw pointer with its type id and go to
 * TakeParamValue or GiveParamValue, which refuse by default.
 */
#include "ValueControl.h"

#include <wx/dcbuffer.h>

#include <cstdlib>

namespace fxsuite {

namespace {

// The first window from start upwards whose background colour was set.
wxColour ExplicitBackground(const wxWindow* start, const wxWindow* fallback)
{
    // The climb does not stop at a top-level window: a dialog's own parent is examined too.
    for (const wxWindow* w = start; w; w = w->GetParent()) {
        if (w->UseBgCol())
            return w->GetBackgroundColour();
    }
    return fallback ? fallback->GetBackgroundColour() : wxColour();
}

}  // namespace

wxColour GetEffectiveBackgroundColour(const wxWindow* window) { return ExplicitBackground(window, window); }

wxColour GetParentBackgroundColour(const wxWindow* window)
{
    // A null window leaves both arguments null and gives an invalid colour.
    return ExplicitBackground(window ? window->GetParent() : nullptr, window);
}

wxFont ControlFont(const wxFont& base, int pixelHeight)
{
    wxFont font = base.IsOk() ? base : *wxNORMAL_FONT;
    font.SetFaceName("Arial");
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    // Width 0 lets the toolkit pick the width that suits the height; -11 becomes 11.
    font.SetPixelSize(wxSize(0, std::abs(pixelHeight)));
    return font;
}

ValueControl::ValueControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name, Focus focus)
    : focus_(focus)
{
    // Painted whole by Draw, so the toolkit erases nothing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The window exists only from here on; wxAutoBufferedPaintDC in HandlePaint relies on the
    // paint style set before.
    Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name);
    Bind(wxEVT_PAINT, &ValueControl::HandlePaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &ValueControl::HandleLeftDown, this);
    // The second press of a quick pair arrives as a double click, not a left-down; without this
    // binding it would be lost.
    Bind(wxEVT_LEFT_DCLICK, &ValueControl::HandleLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ValueControl::HandleLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ValueControl::HandleCaptureLost, this);
    Bind(wxEVT_ENTER_WINDOW, &ValueControl::HandleEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &ValueControl::HandleLeave, this);
}

bool ValueControl::SetParamValue(const wxString& name, int type, const void* value)
{
    return TakeParamValue(name, ParamValueIn(type, value));
}

bool ValueControl::GetParamValue(const wxString& name, int type, void* out)
{
    return GiveParamValue(name, ParamValueOut(type, out));
}

bool ValueControl::TakeParamValue(const wxString&, const ParamValueIn&) { return false; }

bool ValueControl::GiveParamValue(const wxString&, const ParamValueOut&) { return false; }

void ValueControl::FillBackground(wxDC& dc, const wxRect& area) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetEffectiveBackgroundColour(this)));
    dc.DrawRectangle(area);
}

wxCommandEvent ValueControl::MakeEvent(wxEventType type) const
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(const_cast<ValueControl*>(this));
    return event;
}

bool ValueControl::SendOwn(wxCommandEvent& event) { return GetEventHandler()->ProcessEvent(event); }

// AddPendingEvent stores a clone, so the caller's event may be a local.
void ValueControl::QueueOwn(const wxCommandEvent& event) { GetEventHandler()->AddPendingEvent(event); }

bool ValueControl::SendToParent(wxCommandEvent& event)
{
    wxWindow* parent = GetParent();
    return parent && parent->GetEventHandler()->ProcessEvent(event);
}

void ValueControl::HandlePaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void ValueControl::HandleLeftDown(wxMouseEvent& event)
{
    // A second press before the release is passed on, so OnPress runs once per remembered press.
    if (pressed_) {
        event.Skip();
        return;
    }
    pressed_ = true;
    if (!HasCapture())
        CaptureMouse();
    OnPress(event.GetPosition());
}

void ValueControl::HandleLeftUp(wxMouseEvent& event)
{
    if (!pressed_) {
        event.Skip();
        return;
    }
    // Cleared before the hook runs, so code reached from OnRelease sees no press in progress.
    pressed_ = false;
    if (HasCapture())
        ReleaseMouse();
    OnRelease(event.GetPosition(), IsInside(event.GetPosition()));
}

void ValueControl::HandleCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so nothing is released here. The event is not skipped because
    // wxWidgets asserts when a capturing window leaves it unhandled.
    if (!pressed_)
        return;
    pressed_ = false;
    OnPressForgotten();
}

void ValueControl::HandleEnter(wxMouseEvent& event)
{
    hot_ = true;
    OnHotChanged();
    event.Skip();
}

void ValueControl::HandleLeave(wxMouseEvent& event)
{
    hot_ = false;
    OnHotChanged();
    event.Skip();
}

}  // namespace fxsuite

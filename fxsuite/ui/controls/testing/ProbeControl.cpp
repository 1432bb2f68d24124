/*
 * Shows how a value reaches the control by two routes: a parameter goes through TakeParamValue
 * into SetValue, which sends nothing, while a release inside counts up and sends an event.
 */
#include "ProbeControl.h"

namespace fxsuite {

ProbeControl::ProbeControl(wxWindow* parent, wxWindowID id, Focus focus)
    : ValueControl(parent, id, wxDefaultPosition, wxSize(40, 20), 0, "probe", focus)
{
}

void ProbeControl::SetValue(int value)
{
    value_ = value;
    Refresh();
}

void ProbeControl::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(GetForegroundColour()));
    dc.DrawRectangle(wxRect(size).Deflate(4));
}

bool ProbeControl::TakeParamValue(const wxString& name, const ParamValueIn& value)
{
    int32_t v;
    // Anything that does not read as an integer is refused before it is noted, so calls_ lists
    // accepted values only.
    if (!value.ReadInt(v))
        return false;
    calls_.push_back({name, value.Type()});
    SetValue(v);
    return true;
}

bool ProbeControl::GiveParamValue(const wxString&, const ParamValueOut& out) { return out.WriteInt(value_); }

void ProbeControl::OnRelease(const wxPoint&, bool inside)
{
    if (!inside)
        return;
    ++value_;
    Refresh();
    // Made after the count, so a fresh control's first click sends 1.
    wxCommandEvent event = MakeEvent(wxEVT_COMMAND_CHECKBOX_CLICKED);
    event.SetInt(value_);
    SendOwn(event);
}

}  // namespace fxsuite

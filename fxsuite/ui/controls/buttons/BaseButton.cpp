/*
 * Turns pointer moves, presses, enabling and the owner's flags into one look number, and repaints
 * for them only when that number changes. UpdateLook collects the flags, gets the number from
 * ButtonVisualState and calls OnLookChanged before the refresh. Callers without a pointer position
 * pass on the hot part of the current look, so changing a flag does not lose it.
 */
#include "BaseButton.h"

#include "ButtonLook.h"

namespace fxsuite {

BaseButton::BaseButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                       long style)
    : ValueControl(parent, id, pos, size, style, "button", Focus::kNotFromKeyboard)
{
    state_ = IsEnabled() ? 0 : 4;
    label_ = label;
    // Needs label_ set first, because a default width or height is filled in from the best size.
    if (size != wxDefaultSize)
        SetInitialSize(size);
    Bind(wxEVT_MOTION, &BaseButton::HandleMotion, this);
}

void BaseButton::SetLabel(const wxString& label)
{
    if (!label_.empty())
        label_ = label;
    Refresh();
}

void BaseButton::SetPressed(bool pressed)
{
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    UpdateLook(IsHotState(state_));
}

void BaseButton::SetActive(bool active)
{
    active_ = active;
    UpdateLook(IsHotState(state_));
}

bool BaseButton::Enable(bool enable)
{
    const bool changed = ValueControl::Enable(enable);
    // A disabled look is never hot, so a button enabled under the pointer turns hot only at the
    // next pointer event.
    if (changed)
        UpdateLook(IsHotState(state_));
    return changed;
}

void BaseButton::UpdateLook(bool hot)
{
    const int state = ButtonVisualState({active_, IsEnabled(), hot, IsPressRemembered(), pressed_});
    if (state == state_)
        return;
    state_ = state;
    OnLookChanged();
    Refresh();
}

void BaseButton::FixSize(const wxSize& size)
{
    // Equal minimum and maximum sizes keep sizers from stretching the button.
    SetMinSize(size);
    SetMaxSize(size);
    SetSize(size);
}

void BaseButton::CutCorners(wxDC& dc, const wxRect& r) const
{
    for (const wxPoint& p : {r.GetTopLeft(), r.GetTopRight(), r.GetBottomLeft(), r.GetBottomRight()})
        FillBackground(dc, wxRect(p, wxSize(1, 1)));
}

wxSize BaseButton::DoGetBestSize() const
{
    wxSize best;
    if (!label_.empty()) {
        best = GetTextExtent(label_);
        // Raises width and height to at least those of this text, so short labels share one size.
        if (!HasFlag(kButtonExactWidth))
            best.IncTo(GetTextExtent("_CANCEL_"));
    } else if (bitmap_.IsOk()) {
        best = bitmap_.GetSize();
    } else {
        best = wxSize(10, 10);
    }
    CacheBestSize(best);
    return best;
}

bool BaseButton::TakeParamValue(const wxString&, const ParamValueIn& value)
{
    // Read into a local, so a value that is no Bool leaves the button unchanged.
    bool pressed;
    if (!value.ReadBool(pressed))
        return false;
    SetPressed(pressed);
    return true;
}

bool BaseButton::GiveParamValue(const wxString&, const ParamValueOut& out) { return out.WriteBool(pressed_); }

void BaseButton::OnPress(const wxPoint& point) { UpdateLook(IsInside(point)); }

void BaseButton::OnRelease(const wxPoint&, bool inside)
{
    // The look is settled before the event goes out, because its handler may change the flags
    // again.
    UpdateLook(inside);
    if (!ButtonClicks(inside, pressed_, toggle_))
        return;
    wxCommandEvent event = MakeEvent(wxEVT_COMMAND_BUTTON_CLICKED);
    event.SetString(command_);
    SendOwn(event);
}

void BaseButton::HandleMotion(wxMouseEvent& event)
{
    UpdateLook(IsInside(event.GetPosition()));
    // Without Skip, the motion event would stop here and miss the handlers further along.
    event.Skip();
}

void BaseButton::Draw(wxDC& dc, const wxSize& size)
{
    // The buffered paint needs every pixel, so the area around is always
    // filled (with the button's own colour when one was set).
    FillBackground(dc, wxRect(size));
    if (!label_.empty()) {
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        const wxSize text = dc.GetTextExtent(label_);
        // A text 40 wide in a button 100 wide starts at 30; a wider text than the button starts at
        // a negative offset.
        dc.DrawText(label_, (size.x - text.x) / 2, (size.y - text.y) / 2);
    } else if (bitmap_.IsOk()) {
        wxDCClipper clip(dc, wxRect(size));
        dc.DrawBitmap(bitmap_, (size.x - bitmap_.GetWidth()) / 2, (size.y - bitmap_.GetHeight()) / 2, true);
    }
}

}  // namespace fxsuite

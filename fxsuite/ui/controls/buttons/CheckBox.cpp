/*
 * Paints a check box from two small pictures made in code and keeps its tick in step with clicks
 * and a bound parameter. The pictures come first, because their sizes feed both the best size and
 * the layout. The layout is then cached, and drawing and partial repaints read the same rectangles
 * from it. A click, or a parameter value that can be read, changes the tick and sends an event;
 * SetValue changes it silently.
 */
#include "CheckBox.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/XpmArt.h"

#include <algorithm>

namespace fxsuite {

namespace {

constexpr int kBoxSize = 10;
constexpr int kMarkSize = 9;

ArtColour Grey(int v)
{
    const auto g = static_cast<uint8_t>(v);
    return {g, g, g};
}

// A sunken square: dark outline, a gradient face.
XpmText BoxArt(bool enabled)
{
    XpmArt art(kBoxSize, kBoxSize);
    if (enabled) {
        art.Rect(0, 0, kBoxSize, kBoxSize, Grey(96));
        art.Rect(1, 1, 8, 8, Grey(201));
        art.Rect(1, 1, 8, 2, Grey(150));
        art.Rect(1, 3, 8, 2, Grey(176));
    } else {
        art.Rect(0, 0, kBoxSize, kBoxSize, Grey(66));
        art.VerticalGradient(1, 1, 8, 8, Grey(74), Grey(102));
    }
    return art.Text();
}

// A tick on white: the darker the pixel, the more opaque the mark.
XpmText MarkArt(bool enabled)
{
    XpmArt art(kMarkSize, kMarkSize, Grey(255));
    // Grey becomes opacity in CheckMarkImage: 16 gives alpha 239 and 168 gives alpha 87, so the
    // disabled tick is the same black, only fainter.
    const ArtColour ink = enabled ? Grey(16) : Grey(168);
    const ArtColour edge = enabled ? Grey(90) : Grey(210);
    // The short stroke down to the bottom, the long one up to the corner.
    const int stroke[][2] = {{1, 4}, {2, 5}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}};
    // Each point paints two ink pixels and a softer one below them. The lowest point, (3, 6), puts
    // its edge in row 8, the last of the nine.
    for (const auto& p : stroke) {
        art.Pixel(p[0], p[1], ink);
        art.Pixel(p[0], p[1] + 1, ink);
        if (p[1] + 2 < kMarkSize)
            art.Pixel(p[0], p[1] + 2, edge);
    }
    art.Pixel(0, 4, edge);
    art.Pixel(8, 0, edge);
    return art.Text();
}

}  // namespace

wxImage CheckMarkImage(const wxImage& source)
{
    if (!source.IsOk())
        return wxImage();
    const int w = source.GetWidth(), h = source.GetHeight();
    wxImage mark(w, h, true);  // black
    // A new image has no alpha channel, and SetAlpha needs one.
    mark.InitAlpha();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            mark.SetAlpha(x, y, static_cast<unsigned char>(255 - source.GetRed(x, y)));
    }
    return mark;
}

CheckBox::CheckBox(wxWindow* parent, wxWindowID id, const wxString& label, bool labelFirst, const wxPoint& pos,
                   const wxSize& size, long style, const wxString& name)
    : ValueControl(parent, id, pos, size, style, name, Focus::kNever), label_(label), labelFirst_(labelFirst)
{
    // Must precede sizing and layout, since both read the bitmap sizes.
    LoadPictures();
    if (size != wxDefaultSize)
        SetInitialSize(size);
    // Still needed after SetInitialSize, because DoSetSize lays out only when the size differs
    // from the current one.
    LayOut();
}

void CheckBox::LoadPictures()
{
    const bool enabled = IsEnabled();
    box_ = wxBitmap(ToWxImage(ReadXpm(BoxArt(enabled).Lines())));
    mark_ = wxBitmap(CheckMarkImage(ToWxImage(ReadXpm(MarkArt(enabled).Lines()))));
}

LabelExtent CheckBox::MeasureLabel() const
{
    LabelExtent e;
    if (!label_.empty())
        GetTextExtent(label_, &e.width, &e.height, &e.descent);
    e.descent = std::min(e.descent, 3);
    return e;
}

void CheckBox::LayOut()
{
    layout_ = LayOutCheckBox(GetClientSize(), box_.GetSize(), mark_.GetSize(), MeasureLabel(), labelFirst_);
}

void CheckBox::SetValue(bool ticked)
{
    // An unchanged value costs no repaint.
    if (ticked == ticked_)
        return;
    ticked_ = ticked;
    RefreshRect(layout_.mark, false);
}

bool CheckBox::Enable(bool enable)
{
    const bool changed = ValueControl::Enable(enable);
    if (changed) {
        // The pictures depend on IsEnabled, so they are remade after the base class has switched.
        // Both looks have the same size, so the layout stays valid.
        LoadPictures();
        Refresh();
    }
    return changed;
}

wxSize CheckBox::DoGetBestSize() const { return CheckBoxBestSize(box_.GetSize(), MeasureLabel(), !label_.empty()); }

void CheckBox::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize before = GetClientSize();
    ValueControl::DoSetSize(x, y, width, height, sizeFlags);
    // A width or height of zero or less starts no new layout, so a move that passes -1 for both
    // keeps the cached one.
    if ((width > 0 && width != before.x) || (height > 0 && height != before.y)) {
        LayOut();
        Refresh();
    }
}

bool CheckBox::TakeParamValue(const wxString&, const ParamValueIn& value)
{
    int32_t given;
    bool flag;
    // Int is tried before Bool. Any nonzero integer ticks the box, but the event carries the
    // number as given: 5 ticks it and sends 5, where a click sends 0 or 1.
    if (value.ReadInt(given)) {
        flag = given != 0;
    } else if (value.ReadBool(flag)) {
        given = flag ? 1 : 0;
    } else {
        return false;
    }
    // SetValue sends nothing itself, so the event below goes out once, even when the tick was
    // already so.
    SetValue(flag);
    wxCommandEvent event = MakeEvent(wxEVT_COMMAND_CHECKBOX_CLICKED);
    event.SetInt(given);
    SendToParent(event);
    return true;
}

bool CheckBox::GiveParamValue(const wxString&, const ParamValueOut& out)
{
    return out.WriteInt(ticked_ ? 1 : 0) || out.WriteBool(ticked_);
}

void CheckBox::OnRelease(const wxPoint&, bool inside)
{
    if (!inside)
        return;
    // Flipped before the event, so a handler that calls GetValue sees the new state.
    ticked_ = !ticked_;
    wxCommandEvent event = MakeEvent(wxEVT_COMMAND_CHECKBOX_CLICKED);
    event.SetInt(ticked_ ? 1 : 0);
    SendOwn(event);
    RefreshRect(layout_.mark, false);
}

void CheckBox::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    // The opaque box goes first; the mark overlaps it and is blended in through its alpha.
    dc.DrawBitmap(box_, layout_.box.GetPosition(), false);
    if (ticked_)
        dc.DrawBitmap(mark_, layout_.mark.GetPosition(), true);
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? wxColour(154, 154, 154) : wxColour(93, 93, 93));
    dc.DrawText(label_, layout_.text.GetPosition());
}

}  // namespace fxsuite

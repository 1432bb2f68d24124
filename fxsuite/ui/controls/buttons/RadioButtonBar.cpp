/*
 * Joins the window to the bar's geometry and model. Mouse points become segment indexes through
 * HitTest, the model decides what changes, and RepaintChanged turns its queue into invalid
 * rectangles, so it must follow each change to the model. Selections by click and by parameter
 * both go through SelectAndNotify, which sends the event; Select on its own stays silent. Drawing
 * reads the state back from the model and picks a picture for each segment.
 */
#include "RadioButtonBar.h"

#include "ui/controls/art/StartupPictures.h"

namespace fxsuite {

namespace {

const wxBitmap& Picture(StartupPicture role, int state) { return StartupPictures::Get().Bitmap(role, state); }

template <typename T>
const T& At(const std::vector<T>& list, int index)
{
    // Static, so the reference returned for a missing entry outlives the call. It is an invalid
    // bitmap or an empty string, which lets the icon and tooltip lists be shorter than the bar.
    static const T none;
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : none;
}

}  // namespace

RadioButtonBar::RadioButtonBar(wxWindow* parent, wxWindowID id, int count, const std::vector<wxBitmap>& icons,
                               const std::vector<wxBitmap>& selectedIcons, const std::vector<wxString>& tooltips)
    : ValueControl(parent, id, wxDefaultPosition, wxDefaultSize, 0, "control", Focus::kNotFromKeyboard),
      model_(count),
      icons_(icons),
      selectedIcons_(selectedIcons),
      tooltips_(tooltips)
{
    // The normal pictures, state 0, set the geometry for all states.
    const wxBitmap& left = Picture(StartupPicture::kRadioLeft, 0);
    geometry_ = {count, left.GetWidth(), Picture(StartupPicture::kRadioMiddle, 0).GetWidth(),
                 Picture(StartupPicture::kRadioRight, 0).GetWidth(), left.GetHeight()};
    // Equal minimum and maximum sizes pin the bar to its pictures.
    SetMinSize(geometry_.Size());
    SetMaxSize(geometry_.Size());
    SetSize(geometry_.Size());
    Bind(wxEVT_MOTION, &RadioButtonBar::HandleMotion, this);
}

void RadioButtonBar::Select(int index)
{
    model_.Select(index);
    RepaintChanged();
}

void RadioButtonBar::SelectAndNotify(int index)
{
    Select(index);
    wxCommandEvent event = MakeEvent(wxEVT_COMMAND_RADIOBOX_SELECTED);
    // Sends the model's selection, not the argument: an index out of range is ignored by Select,
    // and the event then reports the segment still selected.
    event.SetInt(model_.Selected());
    SendOwn(event);
}

bool RadioButtonBar::TakeParamValue(const wxString&, const ParamValueIn& value)
{
    int32_t index;
    if (!value.ReadInt(index))
        return false;
    SelectAndNotify(index);
    return true;
}

bool RadioButtonBar::GiveParamValue(const wxString&, const ParamValueOut& out)
{
    return out.WriteInt(model_.Selected());
}

void RadioButtonBar::OnPress(const wxPoint& point)
{
    model_.Press(geometry_.HitTest(point));
    RepaintChanged();
}

void RadioButtonBar::OnRelease(const wxPoint& point, bool)
{
    const int hit = geometry_.HitTest(point);
    // Release has already made the selection, so the Select inside SelectAndNotify changes nothing
    // more; that call is there for the event.
    const bool selects = model_.Release(hit);
    RepaintChanged();
    if (selects)
        SelectAndNotify(hit);
}

void RadioButtonBar::OnHotChanged()
{
    // Only leaving needs work here, as the motion handler finds the segment while the pointer is
    // inside.
    if (!IsHot())
        SetHover(-1);
}

void RadioButtonBar::HandleMotion(wxMouseEvent& event)
{
    SetHover(geometry_.HitTest(event.GetPosition()));
    // Lets other handlers see the motion too.
    event.Skip();
}

void RadioButtonBar::SetHover(int index)
{
    const int before = model_.Hover();
    model_.SetHover(index);
    // Compares the model before and after, since it ignores some indexes. Motion within one
    // segment stops here and does not set the tooltip again.
    if (model_.Hover() == before)
        return;
    // An index of -1 finds no entry and so sets an empty tooltip.
    SetToolTip(At(tooltips_, index));
    RepaintChanged();
}

void RadioButtonBar::RepaintChanged()
{
    // No background erase is asked for, as Draw fills it itself.
    for (int segment : model_.TakeRepaints())
        RefreshRect(geometry_.SegmentRect(segment), false);
}

void RadioButtonBar::Draw(wxDC& dc, const wxSize& size)
{
    FillBackground(dc, wxRect(size));
    const int count = geometry_.count, h = geometry_.height;
    // The end segments' outer corner pixels are cut in the background.
    dc.SetBrush(wxBrush(GetEffectiveBackgroundColour(this)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < count; ++i) {
        const int state = model_.SegmentState(i);
        const int x = geometry_.SegmentX(i);
        // Tested before the right end, so a bar with one segment is drawn as a left end.
        if (i == 0) {
            dc.DrawBitmap(Picture(StartupPicture::kRadioLeft, state), 0, 0, true);
            // The corner pixels go over the bitmap, so they must be drawn after it.
            dc.DrawRectangle(0, 0, 1, 1);
            dc.DrawRectangle(0, h - 1, 1, 1);
        } else if (i == count - 1) {
            const int r = geometry_.right;
            dc.DrawBitmap(Picture(StartupPicture::kRadioRight, state), x, 0, true);
            dc.DrawRectangle(x + r - 1, 0, 1, 1);
            dc.DrawRectangle(x + r - 1, h - 1, 1, 1);
        } else {
            dc.DrawBitmap(Picture(StartupPicture::kRadioMiddle, state), x, 0, false);
        }
        const wxBitmap& icon = At(i == model_.Selected() ? selectedIcons_ : icons_, i);
        if (icon.IsOk()) {
            // Centred in its segment: a 16 pixel icon in a 27 pixel segment starts 5 pixels in.
            dc.DrawBitmap(icon, x + (geometry_.SegmentWidth(i) - icon.GetWidth()) / 2, (h - icon.GetHeight()) / 2,
                          true);
        }
    }
}

}  // namespace fxsuite

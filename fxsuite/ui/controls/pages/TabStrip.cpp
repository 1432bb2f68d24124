/*
 * Carries the mouse and selection handling of a tab strip, while derived classes supply layout and
 * drawing. The mouse handlers pass positions to model_, which decides whether a press and release
 * pick a tab; a pick then goes through SelectTab and on to the container. LayoutTabs stores the
 * computed rectangles in both the tab records and the model, so drawing and hit testing agree. A
 * derived constructor has to call FinishConstruction, as layout does nothing before that.
 */
#include "TabStrip.h"

#include <wx/dcbuffer.h>

namespace fxsuite {

TabStrip::TabStrip(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                   bool repaintsOnHover)
    : repaintsOnHover_(repaintsOnHover)
{
    // Painted whole by Draw, so the toolkit erases nothing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, "control");
    Bind(wxEVT_PAINT, &TabStrip::HandlePaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &TabStrip::HandleLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TabStrip::HandleLeftUp, this);
    Bind(wxEVT_MOTION, &TabStrip::HandleMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &TabStrip::HandleLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TabStrip::HandleCaptureLost, this);
}

TabStrip::~TabStrip()
{
    // The toolkit complains about a window that goes while holding the mouse.
    if (HasCapture())
        ReleaseMouse();
}

const TabRecord* TabStrip::Entry(int index) const
{
    return index >= 0 && index < EntryCount() ? tabs_[static_cast<size_t>(index)].get() : nullptr;
}

void TabStrip::SelectTab(int index)
{
    const int before = model_.Selected();
    const TabStripModel::Selection s = model_.Select(index);
    if (!s.changed)
        return;
    // Repainted before and after the layout, since a strip may move the
    // selected tab.
    RepaintTab(before);
    RepaintTab(index);
    LayoutTabs();
    RepaintTab(before);
    RepaintTab(index);
    Layout();
    if (!s.notify)
        return;
    wxCommandEvent event(wxEVT_COMMAND_CHOICE_SELECTED, GetId());
    event.SetEventObject(this);
    event.SetInt(index);
    GetEventHandler()->ProcessEvent(event);
}

void TabStrip::AddTab(const wxString& label, bool select)
{
    std::unique_ptr<TabRecord> tab = MakeTab(label);
    // Noted before the move below, which leaves tab null in any case.
    const bool spacer = !tab;
    tabs_.push_back(std::move(tab));
    LayoutTabs();
    RepaintArea();
    if (!select || spacer)
        return;
    // The layout above has already given the model the new tab, so its index is accepted.
    const int index = EntryCount() - 1;
    SelectTab(index);
    if (notebook_)
        notebook_->SelectPage(index);
}

void TabStrip::SelectTabAndNotify(int index)
{
    SelectTab(index);
    // Told even when the tab was already selected and SelectTab changed nothing.
    if (notebook_)
        notebook_->SelectPage(index);
}

std::unique_ptr<TabRecord> TabStrip::MakeTab(const wxString& label)
{
    auto tab = std::make_unique<TabRecord>();
    tab->label = label;
    return tab;
}

void TabStrip::FinishConstruction()
{
    constructed_ = true;
    LayoutTabs();
}

void TabStrip::LayoutTabs()
{
    // During the base constructor the virtual calls below would not get to the derived class, so
    // layout waits for FinishConstruction.
    if (!constructed_)
        return;
    TabLayout layout = ComputeLayout();
    std::vector<bool> hittable;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        TabRecord* tab = tabs_[i].get();
        if (tab && i < layout.tabs.size())
            tab->rect = layout.tabs[i];
        // Spacers and hidden tabs take a slot but cannot be hit.
        hittable.push_back(tab && tab->visible);
    }
    model_.SetTabs(layout.area, std::move(layout.tabs), std::move(hittable));
    // The best size follows the tab area.
    InvalidateBestSize();
    OnLaidOut();
}

void TabStrip::RepaintTab(int index)
{
    if (index >= 0 && index < model_.Count())
        RefreshRect(model_.TabRect(index), false);
}

void TabStrip::RepaintArea() { RefreshRect(model_.Area(), false); }

void TabStrip::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    const wxSize before = GetClientSize();
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    // A move without a change of size needs no new layout.
    if (!constructed_ || GetClientSize() == before)
        return;
    LayoutTabs();
    Refresh(false);
}

void TabStrip::HandleLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (model_.IsPressed() || !model_.Press(event.GetPosition()))
        return;
    if (!HasCapture())
        CaptureMouse();
    RepaintArea();
}

void TabStrip::HandleLeftUp(wxMouseEvent& event)
{
    if (!model_.IsPressed()) {
        event.Skip();
        return;
    }
    // The model forgets the press here, before ReleaseMouse and before SelectTabAndNotify runs
    // other code, so a nested event finds no press held.
    const int picked = model_.Release(event.GetPosition());
    if (HasCapture())
        ReleaseMouse();
    if (picked >= 0)
        SelectTabAndNotify(picked);
    RepaintArea();
}

void TabStrip::HandleMotion(wxMouseEvent& event)
{
    // Motion comes first in the condition so that the hot tab is tracked even when hovering causes
    // no repaint.
    if (model_.Motion(event.GetPosition()) && repaintsOnHover_)
        RepaintArea();
    event.Skip();
}

void TabStrip::HandleLeave(wxMouseEvent& event)
{
    model_.Leave();
    if (repaintsOnHover_)
        RepaintArea();
    event.Skip();
}

// The capture is already gone when this event arrives, so the press is dropped and ReleaseMouse is
// not called.
void TabStrip::HandleCaptureLost(wxMouseCaptureLostEvent&)
{
    if (model_.CaptureLost())
        RepaintArea();
}

void TabStrip::HandlePaint(wxPaintEvent&)
{
    // Needs the wxBG_STYLE_PAINT background style that the constructor sets.
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

}  // namespace fxsuite

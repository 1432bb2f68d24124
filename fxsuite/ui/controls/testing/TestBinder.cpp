#include "TestBinder.h"

#include "ui/controls/pages/Twirler.h"

namespace fxsuite {

void DialogStandIn::OnControlEvent(wxEvent& event)
{
    const auto* command = dynamic_cast<wxCommandEvent*>(&event);
    const auto found = names_.find(event.GetId());
    // Events that are no command event or come from an unmapped id are dropped before they count
    // as handled.
    if (!command || found == names_.end())
        return;
    ++handled_;
    if (event.GetEventType() == wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED) {
        // A page event from anything but a twirler writes nothing, yet still counts and travels
        // on.
        if (const auto* twirler = dynamic_cast<const Twirler*>(event.GetEventObject()))
            params_.SetBool(TestBinder::ValueName(found->second, event.GetEventType()), twirler->IsOpen(), false);
        event.Skip();
    } else if (event.GetEventType() == wxEVT_COMMAND_LISTBOX_SELECTED)
        params_.SetInt(TestBinder::ValueName(found->second, event.GetEventType()), command->GetInt(), true);
    else
        params_.SetInt(found->second, command->GetInt(), false);
}

TestBinder::TestBinder(DynamicParameters& params, wxWindow* panel, const wxString& filterClass)
    : params_(params), panel_(panel), filterClass_(filterClass), dialog_(params)
{
}

TestBinder::~TestBinder()
{
    // The weak reference is null once the panel is destroyed, and its bindings went with it.
    if (!panel_)
        return;
    for (const auto& [type, id] : connected_)
        panel_->Unbind(type, &DialogStandIn::OnControlEvent, &dialog_, id);
}

wxString TestBinder::ValueName(const wxString& name, wxEventType type)
{
    // For example "F.points" becomes "F.points.selectedIndex" for a list box selection.
    if (type == wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED)
        return name + ".open";
    return type == wxEVT_COMMAND_LISTBOX_SELECTED ? name + ".selectedIndex" : name;
}

void TestBinder::Style(wxWindow* control, const BindingElement& element)
{
    control->SetName(element.name);
    if (element.foreground.IsOk())
        control->SetForegroundColour(element.foreground);
    if (element.background.IsOk())
        control->SetBackgroundColour(element.background);
    control->SetFont(ControlFont(panel_->GetFont(), element.fontPixelHeight));
}

// A value already in the set wins over the default; a missing parameter is created from it,
// without notification.
int TestBinder::InitialValue(const wxString& name, int defaultValue, bool isBool)
{
    int value = defaultValue;
    if (isBool) {
        bool open = defaultValue != 0;
        if (params_.GetParam(name))
            params_.GetBool(name, &open);
        else
            params_.SetBool(name, open, false);
        return open ? 1 : 0;
    }
    if (params_.GetParam(name))
        params_.GetInt(name, &value);
    else
        params_.SetInt(name, defaultValue, false);
    return value;
}

void TestBinder::Connect(wxEventType type, wxWindowID id)
{
    panel_->Bind(type, &DialogStandIn::OnControlEvent, &dialog_, id);
    connected_.emplace_back(type, id);
}

}  // namespace fxsuite

// The dialog's OnParamControlChanged rules: writes, notices, picking and the pending button.
#include "ParamControlChange.h"

#include "host/filterlist/DialogNames.h"
#include "ui/controls/buttons/BaseButton.h"
#include "ui/controls/pages/Twirler.h"

#include <wx/listbox.h>
#include <wx/notebook.h>

#include <map>
#include <memory>

namespace fxsuite {

// Turns one control event into parameter writes, a notice to the filter's effect and a refresh.
// DescribeControlEvent reduces a toolkit event to a ParamControlEvent; HandleParamControlChange
// sorts it by type and reaches the windows through ParamControlSide. Picking spans several events:
// a button starts the mode, preview events deliver the point and kind 6 ends it, with the pending
// button's name kept in between. Where a change is told to the effect, the write comes first, so
// the effect finds the new value in place.
void PendingControlPointButton::Press(DynamicParameters& parameters, const wxString& name)
{
    name_ = name;
    parameters.SetBool(name_, true, true);
}

void PendingControlPointButton::Release(DynamicParameters& parameters)
{
    // With no button waiting there is no parameter to write. The name is kept, because
    // HandlePreviewEvent still reads from it which kind of point to add.
    if (!name_.empty())
        parameters.SetBool(name_, false, true);
}

void PendingControlPointButton::Reset(DynamicParameters& parameters)
{
    if (name_.empty())
        return;
    // Has to come before clear(), since name_ says which parameter goes back to false.
    parameters.SetBool(name_, false, true);
    name_.clear();
}

namespace {

// Kinds a recording can carry as text.
bool Recordable(const ParamObject& p) { return p.GetType() >= kParamInt && p.GetType() <= kParamString; }

void Notify(ParamControlSide& side, const wxString& filter, const ParamChangeNotice& notice)
{
    // An effect may answer a change by writing parameters no control shows
    // (a preset list writing its film type): those are bound without a
    // listener so that the recording of OK holds them and a replay renders
    // the same.
    DynamicParameters& parameters = side.Parameters();
    // The trailing dot keeps out a filter whose name merely begins with this one, such as
    // "qvr3::Fog2.x" beside "qvr3::Fog".
    const wxString prefix = filter + ".";
    // Clones of the unbound values as they are before the effect runs; the pass after the call
    // compares against them.
    std::map<wxString, std::unique_ptr<ParamObject>> before;
    for (const wxString& name : parameters.NamesMatching(prefix))
        if (const ParamObject* p = parameters.GetParam(name); p && !p->IsBound() && Recordable(*p))
            before.emplace(name, p->Clone());
    // The answer is not needed: without an effect the second pass finds no difference, and the
    // refresh below is still due for the write already made.
    SendParamChangeNotice(side.EffectInterface(filter), notice);
    for (const wxString& name : parameters.NamesMatching(prefix)) {
        const ParamObject* p = parameters.GetParam(name);
        if (!p || p->IsBound() || !Recordable(*p))
            continue;
        const auto was = before.find(name);
        // A name missing from the snapshot counts as changed, so a parameter the effect has just
        // created is bound as well.
        if (was == before.end() || !p->IsEqual(*was->second))
            parameters.BindListener(name, nullptr, 0);
    }
    side.Refresh();
}

// Handles what the preview reports while picking: event.integer is the kind of click, and a
// nonzero event.extra means event.point is filled. Both blocks can run for one event, so a kind 6
// event with a point first writes the picked value and then ends the picking.
void HandlePreviewEvent(ParamControlSide& side, const ParamControlEvent& event, const wxString& name,
                        const ParamNameParts& parts)
{
    DynamicParameters& parameters = side.Parameters();
    if (event.extra != 0) {
        const wxString last = LastNamePart(parts.relative);
        // Control points are added on kind 4 alone; the two picks below do not look at the kind
        // and write for each event with a point.
        if (NameStartsWith(last, "controlpoint") && event.integer == 4) {
            PendingControlPointButton& pending = side.PendingButton();
            pending.Release(parameters);
            // With no button waiting this is empty, matches neither selection prefix and so adds
            // an effect point.
            const wxString button = LastNamePart(pending.GetName());
            if (NameStartsWith(button, AddPointButtonName(true, false).utf8_str()))
                side.AddControlPoint(ControlPointAdd::kSelectionOpaque, parts.relative, event.point);
            else if (NameStartsWith(button, AddPointButtonName(false, false).utf8_str()))
                side.AddControlPoint(ControlPointAdd::kSelectionClear, parts.relative, event.point);
            else
                side.AddControlPoint(ControlPointAdd::kEffect, parts.relative, event.point);
        } else if (last == "viewCoordinates") {
            // The last part only names the pick mode: "qvr3::Test.centre.viewCoordinates" writes
            // "qvr3::Test.centre".
            const wxString target = NameWithoutLastPart(name);
            wxPoint before(0, 0);
            parameters.GetPoint(target, &before);
            const wxPoint after(event.point.x, event.point.y);
            parameters.SetPoint(target, after, true);
            Notify(side, parts.filter, ParamChangeNotice::Point(NameWithoutLastPart(parts.relative), before, after));
        } else if (last == "viewColor") {
            SampledColour colour;
            if (side.SampleColour(event.point, &colour)) {
                const wxString target = NameWithoutLastPart(name);
                parameters.SetColour(target, wxColour(colour.red, colour.green, colour.blue, 255), true);
                Notify(side, parts.filter, ParamChangeNotice::Null(NameWithoutLastPart(parts.relative)));
            }
        }
    }
    // Stands outside the test of event.extra, so picking also ends when the event brings no point.
    if (event.integer == 6) {
        side.PendingButton().Reset(parameters);
        side.EndPicking();
    }
}

void HandleButton(ParamControlSide& side, const ParamControlEvent& event, const wxString& name,
                  const ParamNameParts& parts)
{
    DynamicParameters& parameters = side.Parameters();
    if (event.text.empty()) {
        Notify(side, parts.filter, ParamChangeNotice::Null(parts.relative));
        return;
    }
    // Runs for each nonempty command, even an unknown one. It must precede the Press below, which
    // overwrites the name and would leave the earlier button's parameter true.
    side.PendingButton().Reset(parameters);
    if (event.text == "colorpicker") {
        wxColour before;
        // Covers a missing parameter as well as an invalid colour; the grey then also serves as
        // the old value in the notice.
        if (!parameters.GetColour(name, &before) || !before.IsOk())
            before = wxColour(128, 128, 128);
        wxColour after;
        if (!side.ChooseColour(before, &after) || !after.IsOk())
            return;
        parameters.SetColour(name, after, true);
        const double oldRgb[3] = {double(before.Red()), double(before.Green()), double(before.Blue())};
        const double newRgb[3] = {double(after.Red()), double(after.Green()), double(after.Blue())};
        Notify(side, parts.filter, ParamChangeNotice::Colour(parts.relative, oldRgb, newRgb));
    } else if (NameStartsWith(event.text, "eyedropper")) {
        const wxString mode = LastNamePart(event.text);
        if (mode != "viewColor" && mode != "viewCoordinates")
            return;
        // "qvr3::Test.colour.eyedropper" with mode "viewColor" becomes
        // "qvr3::Test.colour.viewColor". HandlePreviewEvent cuts the mode off again to find the
        // parameter to write.
        const wxString pickName = NameWithoutLastPart(name) + "." + mode;
        side.StartPicking(pickName, pickName,
                          mode == "viewColor" ? PickingCursor::kEyedropper : PickingCursor::kCrossHair);
        side.ShowPickingButton(dynamic_cast<BaseButton*>(event.source));
    } else if (NameStartsWith(event.text, "controlpoint")) {
        side.PendingButton().Press(parameters, name);
        // The preview gets a name whose last part begins with "controlpoint", which
        // HandlePreviewEvent looks for; the navigator gets the button's own name.
        side.StartPicking(parts.filter + "." + LastNamePart(event.text), name, PickingCursor::kControlPoint);
    } else if (event.text == "BtnClearControlPoints" || event.text == "BtnDeleteControlPoint") {
        if (event.text == "BtnClearControlPoints")
            side.ClearControlPoints();
        else
            side.DeleteSelectedControlPoints();
        Notify(side, parts.filter, ParamChangeNotice::Null(parts.relative));
    }
}

}  // namespace

ParamControlEvent DescribeControlEvent(const wxCommandEvent& event)
{
    constexpr int kPreviewId = 1001;
    ParamControlEvent out;
    out.integer = event.GetInt();
    out.extra = event.GetExtraLong();
    out.text = event.GetString();
    out.source = event.GetEventObject();
    const wxEventType type = event.GetEventType();
    // The id is tested before the event type, so a command-enter from the preview is not taken for
    // a spline curve or for kOther.
    if (event.GetId() == kPreviewId) {
        out.type = ParamControlEvent::Type::kPreview;
        // The cast is unchecked: a sender with this id must attach an IPMPoint whenever the extra
        // value is not 0.
        if (out.extra != 0 && event.GetClientData())
            out.point = *static_cast<const IPMPoint*>(event.GetClientData());
    } else if (type == wxEVT_BUTTON) {
        out.type = ParamControlEvent::Type::kButton;
    } else if (type == wxEVT_COMMAND_ENTER && NameStartsWith(out.text, "splinecurve")) {
        out.type = ParamControlEvent::Type::kSplineCurve;
    } else if (type == wxEVT_LISTBOX) {
        out.type = ParamControlEvent::Type::kListBox;
    } else if (type == wxEVT_NOTEBOOK_PAGE_CHANGED) {
        out.type = ParamControlEvent::Type::kPageChanged;
        const auto* twirler = wxDynamicCast(event.GetEventObject(), Twirler);
        out.twirlerOpen = twirler && twirler->IsOpen();
    }
    return out;
}

bool HandleParamControlChange(ParamControlSide& side, const ParamControlEvent& event, const wxString& name)
{
    const ParamNameParts parts = SplitParamName(name);
    if (!parts.filterParam || !side.HasFilter(parts.filter)) {
        wxString rest;
        if (NavigatorPanelControlRest(name, &rest))
            side.NavigatorPanelControl(event, rest);
        return false;
    }
    DynamicParameters& parameters = side.Parameters();
    switch (event.type) {
    case ParamControlEvent::Type::kPreview: HandlePreviewEvent(side, event, name, parts); return false;
    case ParamControlEvent::Type::kButton: HandleButton(side, event, name, parts); return false;
    case ParamControlEvent::Type::kSplineCurve:
        side.WriteSplineCurve(event, name);
        Notify(side, parts.filter, ParamChangeNotice::Null(parts.relative));
        return false;
    case ParamControlEvent::Type::kListBox:
        parameters.SetInt(name + ".selectedIndex", event.integer, true);
        return false;
    case ParamControlEvent::Type::kPageChanged:
        parameters.SetBool(name + ".open", event.twirlerOpen, false);
        return true;
    case ParamControlEvent::Type::kOther: break;
    }
    int before = 0;
    // Read before the write, which would otherwise destroy the old value the notice has to carry.
    parameters.GetInt(name, &before);
    parameters.SetInt(name, event.integer, false);
    Notify(side, parts.filter, ParamChangeNotice::Int(parts.relative, before, event.integer));
    return false;
}

}  // namespace fxsuite

// The filter dialog's OnParamControlChanged is one call of
// HandleParamControlChange: the dialog describes its event in a
// ParamControlEvent and lends itself as the ParamControlSide for what only
// its windows can do (pick modes, control points, sampling, refresh). The
// parameter writes, the notices and the pending control-point button are
// kept here, apart from any window.
#pragma once

#include "ParamChangeNotice.h"
#include "ui/dialog/picks/PickingCursors.h"
#include "ui/dialog/picks/SampledColour.h"
#include "imaging/pixels/IPMRect.h"
#include "params/DynamicParameters.h"

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

namespace fxsuite {

// The event as the rules need it.
struct ParamControlEvent {
    enum class Type {
        kPreview,      // id 1001, also the navigator's forwarded ones
        kButton,       // button clicked
        kSplineCurve,  // command-enter whose text starts with "splinecurve"
        kListBox,      // list-box selected
        kPageChanged,  // notebook page changed, sent by a twirler
        kOther,        // sliders, check boxes, combo boxes, choices
    };
    Type type = Type::kOther;
    int32_t integer = 0;
    long extra = 0;
    IPMPoint point{};  // a preview event's clicked point, when extra != 0
    wxString text;
    bool twirlerOpen = false;
    wxObject* source = nullptr;  // the sending control, when known
};

// The control-point button waiting for a click in the preview: its full
// parameter name, empty when none.
class BaseButton;

class PendingControlPointButton {
public:
    const wxString& GetName() const { return name_; }
    bool IsEmpty() const { return name_.empty(); }
    // The button's parameter goes true with notification and waits.
    void Press(DynamicParameters& parameters, const wxString& name);
    // The button pops up; the name stays for the click that follows.
    void Release(DynamicParameters& parameters);
    // When one waits: false with notification, and none waits any more.
    void Reset(DynamicParameters& parameters);

private:
    wxString name_;
};

enum class ControlPointAdd { kSelectionOpaque, kSelectionClear, kEffect };

// What the dialog does for the rules.
class ParamControlSide {
public:
    virtual ~ParamControlSide() = default;

    virtual DynamicParameters& Parameters() = 0;
    virtual bool HasFilter(const wxString& filter) = 0;
    // Null when the filter has no effect interface.
    virtual IPMEffectInterface* EffectInterface(const wxString& filter) = 0;
    virtual PendingControlPointButton& PendingButton() = 0;

    // Render invalidated, navigator refreshed, preview's filtered buffers
    // invalidated.
    virtual void Refresh() = 0;
    // After a click of kind 6: the tool is reapplied, the navigator updates
    // its preview mode.
    virtual void EndPicking() = 0;
    // Picking mode in the preview for previewName and in the navigator for
    // navigatorName with the cursor; the tool is cleared and the loupe lock
    // handled.
    virtual void StartPicking(const wxString& previewName, const wxString& navigatorName, PickingCursor cursor) = 0;
    // The eyedropper button that started the pick: it shows pressed until the
    // pick ends.
    virtual void ShowPickingButton(BaseButton* /*button*/) {}
    virtual void AddControlPoint(ControlPointAdd kind, const wxString& relativeName, const IPMPoint& point) = 0;
    virtual void ClearControlPoints() = 0;
    virtual void DeleteSelectedControlPoints() = 0;
    virtual bool SampleColour(const IPMPoint& point, SampledColour* out) = 0;
    // The colour-picker chain from `current`; false when nothing was taken.
    virtual bool ChooseColour(const wxColour& current, wxColour* chosen) = 0;
    // The curve of the spline control that sent the event (event.source),
    // for the channel event.integer: see SplineCurveWrite.h.
    virtual void WriteSplineCurve(const ParamControlEvent& event, const wxString& name) = 0;
    // Names of the dialog's own panels ("QVR_3_0.Ctrl.View.<rest>").
    virtual void NavigatorPanelControl(const ParamControlEvent& event, const wxString& rest) = 0;
};

// The event as the rules need it, from a control's command event: id 1001
// is the preview (its client data the clicked point when the extra value
// is not 0), a notebook page change carries the sending twirler's state.
ParamControlEvent DescribeControlEvent(const wxCommandEvent& event);

// Runs the rules for one event on the full parameter name. Answers
// whether the event must be skipped so that it reaches its other handlers
// (the twirler's page change).
bool HandleParamControlChange(ParamControlSide& side, const ParamControlEvent& event, const wxString& name);

}  // namespace fxsuite

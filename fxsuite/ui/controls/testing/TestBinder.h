// The filter dialog's way of binding a control to its parameter, for tests:
// the seven steps of the panel builder against a real parameter set, and a
// dialog stand-in that writes user changes back without notification.
#pragma once

#include "params/DynamicParameters.h"
#include "ui/controls/values/ValueControl.h"

#include <wx/notebook.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <type_traits>

namespace fxsuite {

// The dialog's id map and its single control-event handler.
class DialogStandIn {
public:
    explicit DialogStandIn(DynamicParameters& params) : params_(params) {}

    void Map(wxWindowID id, const wxString& name) { names_[id] = name; }
    // Maps the id back to its parameter and writes the event's value there
    // without notification. A list box's selection goes to the name's
    // ".selectedIndex" with notification, so it comes back to the list; a
    // twirler's open state to the name's ".open" as a Bool.
    void OnControlEvent(wxEvent& event);
    int Handled() const { return handled_; }

private:
    DynamicParameters& params_;
    std::map<wxWindowID, wxString> names_;
    int handled_ = 0;
};

struct BindingElement {
    wxString name;
    int defaultValue = 0;
    wxColour foreground;  // set when valid
    wxColour background;
    int fontPixelHeight = 11;
    wxEventType eventType = wxEVT_COMMAND_BUTTON_CLICKED;
    bool listens = true;  // buttons of "button" elements and twirlers do not
};

class TestBinder {
public:
    TestBinder(DynamicParameters& params, wxWindow* panel, const wxString& filterClass);
    ~TestBinder();
    TestBinder(const TestBinder&) = delete;
    TestBinder& operator=(const TestBinder&) = delete;

    DialogStandIn& Dialog() { return dialog_; }
    wxString ParamName(const wxString& element) const { return filterClass_ + "." + element; }

    // make constructs the control (step 1); put gives it the value without
    // any event (step 5).
    template <typename Control>
    Control* Bind(const BindingElement& element, const std::function<Control*(wxWindow*, wxWindowID)>& make,
                  const std::function<void(Control*, int)>& put)
    {
        const wxWindowID id = wxWindow::NewControlId();
        Control* control = make(panel_, id);
        Style(control, element);
        const wxString name = ParamName(element.name);
        dialog_.Map(id, name);
        const wxString valueName = ValueName(name, element.eventType);
        put(control,
            InitialValue(valueName, element.defaultValue, element.eventType == wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED));
        if constexpr (std::is_base_of_v<DynamicControlInterface, Control>) {
            if (element.listens)
                params_.BindListener(valueName, control, 0);
        }
        Connect(element.eventType, id);
        return control;
    }

    // Where the control's value is kept: a list box's under ".selectedIndex",
    // a twirler's under ".open".
    static wxString ValueName(const wxString& name, wxEventType type);

private:
    void Style(wxWindow* control, const BindingElement& element);
    // A twirler's open state is kept as a Bool (0 or 1 here).
    int InitialValue(const wxString& name, int defaultValue, bool isBool);
    void Connect(wxEventType type, wxWindowID id);

    DynamicParameters& params_;
    wxWeakRef<wxWindow> panel_;
    wxString filterClass_;
    DialogStandIn dialog_;
    std::vector<std::pair<wxEventType, wxWindowID>> connected_;
};

}  // namespace fxsuite

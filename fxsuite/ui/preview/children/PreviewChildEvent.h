// The events a list of preview children sends: added, removed, selected,
// moved, let go, a value changed.
#pragma once

#include <cstdint>

#include <wx/object.h>
#include <wx/string.h>

namespace fxsuite {

// What a child-object list tells its listeners. The list owns the event
// for the length of one notification; a listener that wants to keep it
// keeps a Clone.
class PreviewChildEvent : public wxObject {
public:
    enum : int32_t {
        kUpdate = 1,          // moved or changed look (PreviewChildEventUpdate)
        kChangeFinished = 2,  // a control point was let go
        kAdded = 3,
        kRemoved = 4,
        kSelected = 5,
        kDeselected = 6,
        kNamedValue = 7,  // PreviewChildEventUpdateVal
    };

    // Creation by class name: type 0, value 0.
    PreviewChildEvent() = default;
    PreviewChildEvent(int32_t type, int32_t value) : value_(value), type_(type) {}

    virtual PreviewChildEvent* Clone() const { return new PreviewChildEvent(type_, value_); }

    int32_t GetType() const { return type_; }
    int32_t GetValue() const { return value_; }

protected:
    int32_t value_ = 0;
    int32_t type_ = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(PreviewChildEvent);
};

class PreviewChildEventUpdate : public PreviewChildEvent {
public:
    // Flag 1 while dragged or when the position was set from outside.
    PreviewChildEventUpdate(uint8_t flag = 0, int32_t value = 0) : PreviewChildEvent(kUpdate, value), flag_(flag) {}

    PreviewChildEvent* Clone() const override { return new PreviewChildEventUpdate(flag_, value_); }
    uint8_t GetFlag() const { return flag_; }

private:
    uint8_t flag_;

    wxDECLARE_DYNAMIC_CLASS(PreviewChildEventUpdate);
};

// A child's named value changed; the base's integer carries an index.
class PreviewChildEventUpdateVal : public PreviewChildEvent {
public:
    PreviewChildEventUpdateVal(const wxString& name = wxString(), double number = 0.0, int32_t index = 0)
        : PreviewChildEvent(kNamedValue, index), number_(number), name_(name)
    {
    }

    PreviewChildEvent* Clone() const override { return new PreviewChildEventUpdateVal(name_, number_, value_); }
    const wxString& GetName() const { return name_; }
    double GetNamedValue() const { return number_; }
    int32_t GetIndex() const { return value_; }

private:
    double number_;
    wxString name_;

    wxDECLARE_DYNAMIC_CLASS(PreviewChildEventUpdateVal);
};

}  // namespace fxsuite

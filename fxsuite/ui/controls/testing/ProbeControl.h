// A small value control for tests of the shared conventions: it takes Int
// values only, remembers what reached it, and counts up on each click.
#pragma once

#include "ui/controls/values/ValueControl.h"

#include <vector>

namespace fxsuite {

class ProbeControl : public ValueControl {
public:
    struct Call {
        wxString name;
        int type;
    };

    ProbeControl(wxWindow* parent, wxWindowID id, Focus focus = Focus::kAny);

    // Puts a value without any event, as a builder does.
    void SetValue(int value);
    int GetValue() const { return value_; }
    const std::vector<Call>& Calls() const { return calls_; }
    int Forgotten() const { return forgotten_; }

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    bool TakeParamValue(const wxString& name, const ParamValueIn& value) override;
    bool GiveParamValue(const wxString& name, const ParamValueOut& out) override;
    void OnRelease(const wxPoint& point, bool inside) override;
    void OnPressForgotten() override { ++forgotten_; }

private:
    int value_ = 0;
    int forgotten_ = 0;
    std::vector<Call> calls_;
};

}  // namespace fxsuite

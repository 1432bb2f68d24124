// A row of exclusive icon buttons drawn as one joined bar: the preview's
// mode choice. Bound to an Int parameter, the selected index; a value from
// the parameter is always answered with the selection event.
#pragma once

#include "RadioBarModel.h"
#include "ui/controls/values/ValueControl.h"

#include <wx/bitmap.h>

#include <vector>

namespace fxsuite {

class RadioButtonBar : public ValueControl {
public:
    RadioButtonBar(wxWindow* parent, wxWindowID id, int count, const std::vector<wxBitmap>& icons,
                   const std::vector<wxBitmap>& selectedIcons, const std::vector<wxString>& tooltips);

    // No event; out of range or current: ignored.
    void Select(int index);
    // Select, then always the selection event with the selection after it.
    void SelectAndNotify(int index);
    int GetSelection() const { return model_.Selected(); }
    const RadioBarModel& Model() const { return model_; }
    const RadioBarGeometry& Geometry() const { return geometry_; }

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override { return geometry_.Size(); }

    bool TakeParamValue(const wxString& name, const ParamValueIn& value) override;
    bool GiveParamValue(const wxString& name, const ParamValueOut& out) override;
    void OnPress(const wxPoint& point) override;
    void OnRelease(const wxPoint& point, bool inside) override;
    void OnHotChanged() override;

private:
    void HandleMotion(wxMouseEvent& event);
    void SetHover(int index);
    void RepaintChanged();

    RadioBarGeometry geometry_;
    RadioBarModel model_;
    std::vector<wxBitmap> icons_;
    std::vector<wxBitmap> selectedIcons_;
    std::vector<wxString> tooltips_;
};

}  // namespace fxsuite

// The skinned check box: a small box, a check mark standing a pixel out of
// its top-right corner, and a label before or after it. Bound to an Int or
// Bool parameter; a value from the parameter is always sent on to the
// parent, so the dialog treats it like a click.
#pragma once

#include "CheckBoxLayout.h"
#include "ui/controls/values/ValueControl.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace fxsuite {

// The mark picture as drawn: black, its alpha 255 minus the source's red.
wxImage CheckMarkImage(const wxImage& source);

class CheckBox : public ValueControl {
public:
    CheckBox(wxWindow* parent, wxWindowID id, const wxString& label, bool labelFirst,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
             const wxString& name = "checkBox");

    // No event.
    void SetValue(bool ticked);
    bool GetValue() const { return ticked_; }
    bool Enable(bool enable = true) override;

    const CheckBoxLayout& GetLayout() const { return layout_; }

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

    bool TakeParamValue(const wxString& name, const ParamValueIn& value) override;
    bool GiveParamValue(const wxString& name, const ParamValueOut& out) override;
    void OnRelease(const wxPoint& point, bool inside) override;

private:
    void LoadPictures();
    LabelExtent MeasureLabel() const;
    void LayOut();

    wxString label_;
    bool labelFirst_;
    bool ticked_ = false;
    CheckBoxLayout layout_;
    wxBitmap box_;
    wxBitmap mark_;
};

}  // namespace fxsuite

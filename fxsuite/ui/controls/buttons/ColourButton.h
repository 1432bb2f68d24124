// The swatch of a colour parameter: a framed rectangle in the colour, with
// the colour spelt out in its model as the tooltip. A click is an ordinary
// button click; the dialog picks the colour and sends it back.
#pragma once

#include "BaseButton.h"
#include "params/ParamValues.h"

namespace fxsuite {

class ColourButton : public BaseButton {
public:
    ColourButton(wxWindow* parent, wxWindowID id, const wxColour& colour, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    const wxColour& GetColour() const { return colour_; }
    const ColorExtValue& GetColorExt() const { return ext_; }

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override { return wxSize(10, 10); }
    bool TakeParamValue(const wxString& name, const ParamValueIn& value) override;

private:
    void UpdateTooltip();

    wxColour colour_;
    ColorExtValue ext_{};  // display RGB, channel values, colour model
};

}  // namespace fxsuite

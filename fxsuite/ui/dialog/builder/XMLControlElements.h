// The control elements of a UI description: those that bind no parameter
// ("button", "label", "imagelabel", "comment", "textbox") and the value
// elements, each bound to the effect's parameters.
#pragma once

#include "IPMHostXMLBase.h"
#include "imaging/tables/SplineCurve.h"

#include <wx/font.h>

namespace fxsuite {

class Gradient;

// The grey label style of labels and check boxes, and the centred heading.
wxFont LabelFont(const wxFont& base, bool heading);
inline const wxColour kLabelGrey(154, 154, 154);

class IPMHostXMLControlButton : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlButton() : IPMHostXMLControlBase("button") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLControlLabel : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlLabel() : IPMHostXMLControlBase("label") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLControlImageLabel : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlImageLabel() : IPMHostXMLControlBase("imagelabel") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
    // Red with a black diagonal, for an image that names no bitmap.
    static wxImage Placeholder(int width, int height);
};

class IPMHostXMLControlComment : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlComment() : IPMHostXMLControlBase("comment") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLControlTextbox : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlTextbox() : IPMHostXMLControlBase("textbox") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLControlSlider : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlSlider() : IPMHostXMLControlBase("slider") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
    // A 256 x 4 ramp when both colours are given; null otherwise.
    static std::unique_ptr<Gradient> ReadGradient(const wxXmlNode* node);
};

class IPMHostXMLControlCombobox : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlCombobox() : IPMHostXMLControlBase("combobox") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class DynamicParameters;
class SplineControl;

class IPMHostXMLControlSplinecurve : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlSplinecurve() : IPMHostXMLControlBase("splinecontrol") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
    // Binds one channel's table, point and count and loads its stored
    // points, or the straight line when fewer than two usable ones remain.
    static void BindChannel(const wxString& fullName, int index, const wxString& channel, DynamicParameters& parameters,
                            SplineControl* editor);

    static constexpr int kArea = 160;
    static constexpr int kMaxPoints = kMostCurvePoints;
    static constexpr int kTableSize = 2048;
};

class IPMHostXMLControlCheckbox : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlCheckbox() : IPMHostXMLControlBase("checkbox") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLControlListbox : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlListbox() : IPMHostXMLControlBase("listbox") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

class IPMHostXMLControlHistogram : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlHistogram() : IPMHostXMLControlBase("histogram") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
    // The four band texts every histogram of a filter shares, with the
    // letter each shows until the effect has measured the image.
    static constexpr const char* kBandTexts[4][2] = {
        {"RedIntegral", "A"}, {"GreenIntegral", "B"}, {"BlueIntegral", "C"}, {"OrangeIntegral", "D"}};
};

class IPMHostXMLControlColorpicker : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlColorpicker() : IPMHostXMLControlBase("colorpicker") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

// Builds nothing for a mode other than "viewCoordinates" or "viewColor",
// or without a "textitem".
class IPMHostXMLControlEyedropper : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlEyedropper() : IPMHostXMLControlBase("eyedropper") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

// Builds nothing without a "textitem".
class IPMHostXMLControlCPButton : public IPMHostXMLControlBase {
public:
    IPMHostXMLControlCPButton() : IPMHostXMLControlBase("controlpointbutton") {}
    XMLUIItemPtr Build(wxXmlNode* node, const XMLBuildContext& context) const override;
};

// The pictures of the picking buttons: normal, hot and down, 19 x 17.
enum class PickerIcon { kColourEyedropper, kViewColor, kViewCoordinates, kControlPoint };
struct PickerIconSet;
const PickerIconSet& PickerIcons(PickerIcon which);

}  // namespace fxsuite

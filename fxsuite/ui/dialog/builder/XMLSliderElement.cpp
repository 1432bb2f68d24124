/*
 * Turns a slider element of a panel description into a live control tied to a stored parameter.
 * Build first gathers attributes and child elements into local values, since their order in the
 * XML is free, and only then creates the window and applies them. A value already stored under the
 * parameter is applied last and overrides the described default; otherwise the slider's own value
 * is stored. ReadGradient supplies the two-colour picture that can back the shaft.
 */
#include "IPMHostXMLBuilder.h"
#include "XMLControlElements.h"
#include "XMLReading.h"
#include "params/DynamicParameters.h"
#include "ui/controls/sliders/ImageSlider.h"

#include <wx/xml/xml.h>

#include <optional>

namespace fxsuite {

// Returns null unless both a start and an end with text are found, so half a gradient counts as
// none. A repeated element replaces the earlier colour.
std::unique_ptr<Gradient> IPMHostXMLControlSlider::ReadGradient(const wxXmlNode* node)
{
    std::optional<wxColour> start, end;
    for (const wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        const bool isStart = xmlread::IsElement(child, "start");
        if (!isStart && !xmlread::IsElement(child, "end"))
            continue;
        const std::optional<wxString> text = xmlread::Content(child);
        if (!text)
            continue;
        // The description gives the digits without the hash: "ff8000" becomes "#ff8000", a form
        // wxColour parses.
        const wxColour colour("#" + *text);
        (isStart ? start : end) = colour;
    }
    if (!start || !end)
        return nullptr;
    return std::make_unique<Gradient>(*start, *end, wxRect(0, 0, 256, 4));
}

XMLUIItemPtr IPMHostXMLControlSlider::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const wxString unit = xmlread::AttributeOr(node, "unit", wxString());
    int thumbHeight = 7;
    const wxString thumbText = xmlread::AttributeOr(node, "thumbheight", wxString());
    if (!thumbText.empty())
        thumbHeight = xmlread::LeadingInteger(thumbText);

    wxString name, label, image, minDescription, maxDescription;
    bool left = false;
    // A slider without one end of its range uses 0 or 100 there.
    int minimum = 0, maximum = 100, minProposed = 0, maxProposed = 0;
    std::optional<int> defaultValue;
    std::optional<wxBitmap> shaft;
    std::unique_ptr<Gradient> gradient;
    // The shaft background, spectrum and gradient elements all write the same shaft variable, so
    // the last one that yields a picture wins.
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& tag = child->GetName();
        if (tag == "textitem") {
            xmlread::AttributeIfPresent(child, "name", &name);
            // Only the label is translated. The name is part of the parameter's key and must stay
            // as written.
            if (xmlread::AttributeIfPresent(child, "text", &label))
                label = Translate(context, label);
            image = xmlread::AttributeOr(child, "image", wxString());
            left = xmlread::AttributeOr(child, "style", wxString()) == "left";
        } else if (tag == "minvalue") {
            xmlread::ReadNumber(child, &minimum);
        } else if (tag == "maxvalue") {
            xmlread::ReadNumber(child, &maximum);
        } else if (tag == "default") {
            // Optional, so that a default of 0 differs from no default. Text that is not a whole
            // integer sets nothing.
            const std::optional<wxString> text = xmlread::Content(child);
            int value = 0;
            if (text && xmlread::WholeInteger(*text, &value))
                defaultValue = value;
        } else if (tag == "minproposed") {
            xmlread::ReadNumber(child, &minProposed);
        } else if (tag == "maxproposed") {
            xmlread::ReadNumber(child, &maxProposed);
        } else if (tag == "mindescription") {
            minDescription = xmlread::AttributeOr(child, "text", wxString());
        } else if (tag == "maxdescription") {
            maxDescription = xmlread::AttributeOr(child, "text", wxString());
        } else if (tag == "shaftBackground") {
            wxString shaftImage;
            if (xmlread::AttributeIfPresent(child, "image", &shaftImage))
                shaft = ParamBitmap(context, shaftImage);
        } else if (tag == "spectrum") {
            if (xmlread::Content(child).value_or(wxString()) == "true")
                shaft = wxBitmap(HuePicture());
        } else if (tag == "gradient") {
            // A gradient lacking one colour leaves an earlier shaft picture in place.
            if (std::unique_ptr<Gradient> ramp = ReadGradient(child)) {
                gradient = std::move(ramp);
                shaft = gradient->GetBitmap();
            }
        }
    }

    const wxWindowID id = NewId(context);
    const SliderSetup setup{.a = minimum,
                            .value = minimum,
                            .b = maximum,
                            .label = label,
                            .unit = unit,
                            .style = image.empty() ? kSliderPlain : (left ? kSliderBitmapOnly : kSliderBitmapLeft),
                            .thumbSize = thumbHeight};
    // A shaft picture takes precedence over the label image: with both, the image only influences
    // the style chosen above. The parent window owns the slider, hence the raw pointer.
    Slider* slider = nullptr;
    if (shaft)
        slider = new ImageSlider(context.parent, id, *shaft, setup);
    else if (image.empty())
        slider = new Slider(context.parent, id, setup);
    else
        slider = Slider::SliderWithBitmap(context.parent, id, setup, ParamBitmap(context, image));
    gradient.reset();
    shaft.reset();

    // Needs a non-empty span: 20 to 60 is applied, while 60 to 20 or the initial 0 to 0 is
    // ignored.
    if (maxProposed > minProposed)
        slider->SetProposedRange(false, minProposed, maxProposed);
    if (defaultValue) {
        slider->SetValue(*defaultValue);
        slider->SetValueText(wxString::Format("%d", *defaultValue));
    }
    slider->SetName(name);
    if (!minDescription.empty() && !maxDescription.empty())
        slider->SetDescriptions(true, minDescription, maxDescription);
    // The minimum alone decides this: -100 to 100 is signed, 0 to 100 is not.
    if (minimum < 0)
        slider->SetSigned(true);
    int leading = 0, trailing = 0;
    slider->GetLabelWidths(&leading, &trailing);

    const wxString fullName = ParamName(context, name);
    RememberControl(context, id, fullName);
    DynamicParameters& parameters = Parameters(context);
    int value = 0;
    // With a default of 50 and a stored 30 the slider ends at 30; with nothing stored, 50 is
    // written to the parameter.
    if (parameters.GetInt(fullName, &value))
        slider->SetValue(value);
    else
        parameters.SetInt(fullName, slider->GetValue(), false);
    // Bound after the write above, so the slider is not yet the listener when its own initial
    // value is stored.
    parameters.BindListener(fullName, slider, 0);
    ConnectEvent(context, id, wxEVT_COMMAND_SLIDER_UPDATED);

    // The caller owns the item, but the window in it still belongs to its parent.
    auto item = std::make_unique<XMLUIItem>();
    item->leadingWidth = leading;
    item->trailingWidth = trailing;
    item->window = slider;
    item->growth = kGrowWide;
    return item;
}

}  // namespace fxsuite

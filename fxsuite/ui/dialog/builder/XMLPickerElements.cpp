/*
 * Builds the colour swatch, eyedropper and control-point buttons of a dialog from their XML
 * elements. Each Build takes a fresh id, creates the control under the context's parent, gives it
 * a name and a command string, then registers it by id, binds it as a listener to a dynamic
 * parameter and connects its click. The toggle buttons come from MakePickerButton, with faces that
 * MakeIcons draws in code and PickerIcons keeps after first use.
 */
#include "IPMHostXMLBuilder.h"
#include "XMLControlElements.h"
#include "XMLReading.h"
#include "params/DynamicParameters.h"
#include "params/ParamObject.h"
#include "ui/controls/buttons/ColourButton.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/art/XpmArt.h"

#include <wx/sizer.h>
#include <wx/xml/xml.h>

#include <array>
#include <map>

namespace fxsuite {

// Indexed normal, hot, down: the order in which MakeIcons fills it and MakePickerButton reads it.
struct PickerIconSet {
    std::array<XpmText, 3> faces;
};

namespace {

// The coordinates in DrawTool are absolute for this size: cross hairs and rings are centred on
// pixel (9, 8), the middle of 19 by 17. A new size means new coordinates there.
constexpr int kIconWidth = 19;
constexpr int kIconHeight = 17;

// The tool drawn over a face: a pipette leaning right (one tint for the
// colour picker's own, one for the preview's colour), cross hairs for a
// position, a ring round a dot for a control point.
void DrawTool(XpmArt& art, PickerIcon which, ArtColour ink)
{
    switch (which) {
    case PickerIcon::kColourEyedropper:
    case PickerIcon::kViewColor: {
        // Nine overlapping 2 by 2 squares step from (4, 12) up to (12, 4) and make the slanted
        // stem; the 4 by 4 block then forms its upper end.
        for (int i = 0; i < 9; ++i)
            art.Rect(4 + i, 12 - i, 2, 2, ink);
        art.Rect(12, 2, 4, 4, ink);
        const ArtColour tint =
            which == PickerIcon::kViewColor ? ArtColour{200, 60, 60} : RoleColour(ArtRole::kHighlight);
        // Painted after the stem because it covers the stem's lowest square.
        art.Rect(4, 12, 2, 2, tint);
        break;
    }
    case PickerIcon::kViewCoordinates:
        art.Rect(9, 3, 1, 11, ink);
        art.Rect(4, 8, 11, 1, ink);
        art.Outline(7, 6, 5, 5, ink);
        break;
    case PickerIcon::kControlPoint:
        art.Outline(5, 4, 9, 9, ink);
        art.Rect(8, 7, 3, 3, ink);
        break;
    }
}

PickerIconSet MakeIcons(PickerIcon which)
{
    const ArtRole faces[3] = {ArtRole::kFace, ArtRole::kFaceHot, ArtRole::kFaceDown};
    std::array<XpmText, 3> texts{XpmText({}), XpmText({}), XpmText({})};
    for (int f = 0; f < 3; ++f) {
        XpmArt art(kIconWidth, kIconHeight, RoleColour(faces[f]));
        art.Outline(0, 0, kIconWidth, kIconHeight, RoleColour(ArtRole::kOutline));
        art.RoundCorners(2, true, true, true, true);
        DrawTool(art, which, f == 2 ? RoleColour(ArtRole::kActive) : RoleColour(ArtRole::kArrow));
        texts[static_cast<size_t>(f)] = art.Text();
    }
    return PickerIconSet{texts};
}

IconicButton* MakePickerButton(const XMLBuildContext& context, wxWindowID id, PickerIcon which, bool fourth,
                               const wxString& tooltip)
{
    const PickerIconSet& icons = PickerIcons(which);
    // The fourth face reuses the down picture; without one, an empty list is passed.
    const XpmLines hotDown = fourth ? icons.faces[2].Lines() : XpmLines();
    auto* button = new IconicButton(context.parent, id, icons.faces[0].Lines(), icons.faces[1].Lines(),
                                    icons.faces[2].Lines(), hotDown, tooltip, wxDefaultPosition);
    button->SetToggleButton(true);
    // A button leaves its pressed state to its owner; these alternate on
    // every click before the click goes on to the dialog.
    button->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [button](wxCommandEvent& event) {
        button->SetPressed(!button->IsPressed());
        event.Skip();
    });
    return button;
}

// Takes either a sizer or a window; the sizer wins if both are given. The spacers keep 10 pixels
// above the control and 2 below.
wxSizer* Framed(wxSizer* inner, wxWindow* window)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(10, 10, 0);
    if (inner != nullptr)
        column->Add(inner, 0, 0, 0);
    else
        column->Add(window, 0, 0, 0);
    column->Add(2, 2, 0);
    return column;
}

XMLUIItemPtr PickerItem(wxSizer* sizer)
{
    auto item = std::make_unique<XMLUIItem>();
    item->sizer = sizer;
    item->alignment = wxALIGN_RIGHT;
    item->growth = kGrowTall;
    return item;
}

// Looks at direct children only, so a text item nested deeper is not found.
wxXmlNode* FirstTextItem(wxXmlNode* node)
{
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext())
        if (xmlread::IsElement(child, "textitem"))
            return child;
    return nullptr;
}

}  // namespace

const PickerIconSet& PickerIcons(PickerIcon which)
{
    // A std::map keeps its elements in place when others are added, so a reference handed out
    // earlier stays valid.
    static std::map<PickerIcon, PickerIconSet> sets;
    auto it = sets.find(which);
    if (it == sets.end())
        it = sets.emplace(which, MakeIcons(which)).first;
    return it->second;
}

XMLUIItemPtr IPMHostXMLControlColorpicker::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const wxColour grey(127, 127, 127, 255);
    const wxWindowID id = NewId(context);
    auto* swatch = new ColourButton(context.parent, id, grey, wxDefaultPosition, wxSize(20, 10));
    const wxString name = xmlread::AttributeOr(node, "name", "btnColour");
    swatch->SetName(name);
    swatch->SetCommandString("colorpicker");

    const wxString fullName = ParamName(context, name);
    RememberControl(context, id, fullName);
    DynamicParameters& parameters = Parameters(context);
    wxColour stored;
    // A stored colour is pushed into the swatch. Without one, the parameter gets the grey the
    // swatch was created with, so both agree; this happens before the swatch starts to listen.
    if (parameters.GetColour(fullName, &stored))
        static_cast<DynamicControlInterface*>(swatch)->SetParamValue(fullName, kParamColor, &stored);
    else
        parameters.SetColour(fullName, wxColour(127, 127, 127), false);
    parameters.BindListener(fullName, swatch, 0);
    ConnectEvent(context, id, wxEVT_COMMAND_BUTTON_CLICKED);

    wxString withEyedropper;
    // Only the exact text "true" adds the eyedropper; "True" or "yes" gives the swatch alone.
    if (!xmlread::AttributeIfPresent(node, "eyedropper", &withEyedropper) || withEyedropper != "true")
        return PickerItem(Framed(nullptr, swatch));

    const wxWindowID id2 = NewId(context);
    wxString tooltip = Translate(context, xmlread::AttributeOr(node, "tooltip", wxString()));
    // Also reached when the attribute is present but its text is empty.
    if (tooltip.empty())
        tooltip = Translate(context, "@IPMHost.Colorpicker.Eyedropper.Tooltip");
    IconicButton* dropper = MakePickerButton(context, id2, PickerIcon::kColourEyedropper, false, tooltip);
    dropper->SetName(name + ".eyedropper");
    dropper->SetCommandString("eyedropper.viewColor");
    // For a swatch named "tint" the button is "tint.eyedropper" and listens to that parameter, not
    // to the colour. Its command string is the one a separate eyedropper in viewColor mode gets.
    const wxString name2 = ParamName(context, name + ".eyedropper");
    RememberControl(context, id2, name2);
    parameters.BindListener(name2, dropper, 0);
    ConnectEvent(context, id2, wxEVT_COMMAND_BUTTON_CLICKED);

    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(swatch, 1, wxEXPAND, 0);
    line->Add(3, 3, 0);
    line->Add(dropper, 1, wxEXPAND, 0);
    return PickerItem(Framed(line, nullptr));
}

XMLUIItemPtr IPMHostXMLControlEyedropper::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    wxXmlNode* text = FirstTextItem(node);
    const wxString mode = xmlread::AttributeOr(node, "mode", wxString());
    // Rejected before anything is created, so no id, window or listener is left behind.
    if (text == nullptr || (mode != "viewCoordinates" && mode != "viewColor"))
        return nullptr;
    const wxString tooltip = Translate(context, xmlread::AttributeOr(text, "tooltip", wxString()));
    const wxString name = xmlread::AttributeOr(text, "name", wxString());

    const wxWindowID id = NewId(context);
    IconicButton* button = MakePickerButton(
        context, id, mode == "viewColor" ? PickerIcon::kViewColor : PickerIcon::kViewCoordinates, true, tooltip);
    button->SetName(name + ".eyedropper");
    button->SetCommandString("eyedropper." + mode);
    RememberControl(context, id, ParamName(context, name + ".eyedropper"));
    // It listens to the parameter the picking writes.
    Parameters(context).BindListener(ParamName(context, name), button, 0);
    ConnectEvent(context, id, wxEVT_COMMAND_BUTTON_CLICKED);
    return PickerItem(Framed(nullptr, button));
}

XMLUIItemPtr IPMHostXMLControlCPButton::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    wxXmlNode* text = FirstTextItem(node);
    if (text == nullptr)
        return nullptr;
    const wxString name = xmlread::AttributeOr(text, "name", wxString());
    const wxWindowID id = NewId(context);
    IconicButton* button = MakePickerButton(context, id, PickerIcon::kControlPoint, false, context.tooltip);
    button->SetName(name);
    button->SetCommandString("controlpoint");
    const wxString fullName = ParamName(context, name);
    RememberControl(context, id, fullName);
    ConnectEvent(context, id, wxEVT_COMMAND_BUTTON_CLICKED);

    DynamicParameters& parameters = Parameters(context);
    // The pressed state lives in a parameter beside the named one, with ".State" added to the full
    // name. A stored value restores the button; otherwise false is stored, so the parameter has a
    // value before the button listens to it.
    const wxString stateName = fullName + ".State";
    bool pressed = false;
    if (parameters.GetBool(stateName, &pressed))
        button->SetPressed(pressed);
    else
        parameters.SetBool(stateName, false, false);
    parameters.BindListener(stateName, button, 0);

    // Handed over as a bare window, without the frame, right alignment and growth the other
    // pickers get.
    auto item = std::make_unique<XMLUIItem>();
    item->window = button;
    return item;
}

}  // namespace fxsuite

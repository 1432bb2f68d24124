/*
 * Builds the check box, list box and histogram of a description. Each handler creates its control
 * under the context's parent with a new id, records that id under the full parameter name, and
 * binds the control as listener to its parameters. The check box and list box also take over a
 * stored value and connect their command event; the histogram connects none. The returned item
 * tells the enclosing layout what to place and that it may grow in width.
 */
#include "IPMHostXMLBuilder.h"
#include "XMLControlElements.h"
#include "XMLReading.h"
#include "params/DynamicParameters.h"
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/curves/HistogramDisplay.h"
#include "ui/controls/lists/ListBox.h"

#include <wx/sizer.h>
#include <wx/xml/xml.h>

namespace fxsuite {

XMLUIItemPtr IPMHostXMLControlCheckbox::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    wxXmlNode* first = node->GetChildren();
    if (first == nullptr)
        return nullptr;
    wxString label, name;
    // Label and name come from the very first child alone; later children count only as "default".
    if (first->GetType() == wxXML_ELEMENT_NODE) {
        label = Translate(context, xmlread::AttributeOr(first, "text", wxString())).Trim(false);
        name = xmlread::AttributeOr(first, "name", wxString()).Trim(false);
    }
    // Without a "default" the box starts unticked.
    bool ticked = false;
    // The last "default" wins, and its content must be exactly "true": "True" or "1" leaves the
    // box unticked.
    for (wxXmlNode* child = first; child != nullptr; child = child->GetNext())
        if (xmlread::IsElement(child, "default"))
            ticked = xmlread::Content(child).value_or(wxString()) == "true";

    const wxWindowID id = NewId(context);
    auto* box = new CheckBox(context.parent, id, label, true, wxDefaultPosition, wxDefaultSize, 0, "checkBox");
    box->SetName(name);
    box->SetForegroundColour(kLabelGrey);
    box->SetFont(LabelFont(context.parent->GetFont(), false));

    const wxString fullName = ParamName(context, name);
    RememberControl(context, id, fullName);
    DynamicParameters& parameters = Parameters(context);
    int stored = 0;
    // A stored value beats the description: a stored 0 unticks a box whose "default" is true, and
    // a stored 5 ticks it. Only when no integer can be read is the default written, as 1 or 0.
    if (parameters.GetInt(fullName, &stored))
        ticked = stored != 0;  // the stored value itself stays until a click
    else
        parameters.SetInt(fullName, ticked ? 1 : 0, false);
    box->SetValue(ticked);
    parameters.BindListener(fullName, box, 0);
    ConnectEvent(context, id, wxEVT_COMMAND_CHECKBOX_CLICKED);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(10, 10, 0);
    column->Add(box, 0, wxALIGN_RIGHT, 0);
    column->Add(9, 9, 0);
    auto item = std::make_unique<XMLUIItem>();
    item->sizer = column;
    item->alignment = wxALIGN_RIGHT;
    item->growth = kGrowWide;
    return item;
}

XMLUIItemPtr IPMHostXMLControlListbox::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const bool enabled = xmlread::AttributeOr(node, "enabled", "true") == "true";
    // Multiple selection is the default; any value other than "true" makes a single-selection
    // list.
    const bool multiple = xmlread::AttributeOr(node, "multiselect", "true") == "true";
    wxString name;
    std::vector<wxString> entries;
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (xmlread::IsComment(child))
            continue;
        // The first non-empty name among the children names the whole list: with the names "",
        // "Mode" and "Other" it is "Mode". Each child other than a comment adds an entry, even one
        // without text, so entry indexes follow the children.
        if (name.empty())
            name = xmlread::AttributeOr(child, "name", wxString());
        entries.push_back(Translate(context, xmlread::AttributeOr(child, "text", wxString())));
    }

    const wxWindowID id = NewId(context);
    const long style = wxNO_BORDER | (multiple ? wxLB_EXTENDED : wxLB_SINGLE);
    auto* list = new ListBox(context.parent, id, wxDefaultPosition, wxDefaultSize, entries, style, wxDefaultValidator,
                             "listBox");
    list->SetForegroundColour(wxColour(157, 157, 157));
    list->SetBackgroundColour(wxColour(51, 51, 51));
    list->Enable(enabled);
    wxFont font = context.parent->GetFont();
    font.SetFaceName("Arial");  // the toolkit's face stays where Arial is missing
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    font.SetPixelSize(wxSize(0, 8));
    list->SetFont(font);

    const wxString fullName = ParamName(context, name);
    RememberControl(context, id, fullName);
    DynamicParameters& parameters = Parameters(context);
    const wxString selectionName = fullName + ".selectedIndex";
    int stored = -1;
    // Only a single-selection list restores its index. With three entries, 0 to 2 are accepted,
    // while -1 or 3, perhaps stored for a longer list, selects nothing here.
    if (!multiple && parameters.GetInt(selectionName, &stored) && stored >= 0 && stored < list->GetCount())
        list->SelectIndex(stored);
    // The list listens to the ".selectedIndex" parameter, while its id is remembered under the
    // plain name.
    parameters.BindListener(selectionName, list, 0);
    ConnectEvent(context, id, wxEVT_COMMAND_LISTBOX_SELECTED);

    auto item = std::make_unique<XMLUIItem>();
    item->window = list;
    item->growth = kGrowWide;
    return item;
}

XMLUIItemPtr IPMHostXMLControlHistogram::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const wxString name = xmlread::AttributeOr(node, "name", wxString());
    const wxWindowID id = NewId(context);
    auto* display = new HistogramDisplay(context.parent, id, wxDefaultPosition, wxSize(192, 120), 0, 0, 0, 0);
    display->SetName(name);
    display->SetBackgroundColour(wxColour(41, 41, 41));
    display->ComputeIntegrals();

    const wxString fullName = ParamName(context, name);
    RememberControl(context, id, fullName);
    // Every histogram of a filter shows the same band texts and overview.
    const wxString prefix = fullName.BeforeLast('.') + ".";
    DynamicParameters& parameters = Parameters(context);
    for (const auto& [key, letter] : kBandTexts) {
        // The band texts are written again for each histogram built, unlike the histogram
        // parameters below, which are created only when missing. With the full name "Fx.Red" the
        // prefix is "Fx.", so sibling histograms share these entries.
        parameters.SetString(prefix + key, letter, false);
        parameters.BindListener(prefix + key, display, 0);
    }
    // The display listens to two histograms, the shared overview and its own; both must exist as
    // parameters before they are bound.
    for (const wxString& histogram : {prefix + "AdvancedHistogram", fullName}) {
        // An existing histogram keeps its figures.
        if (parameters.GetParam(histogram) == nullptr)
            parameters.SetHistogram(histogram, nullptr);
        parameters.BindListener(histogram, display, 0);
    }

    auto item = std::make_unique<XMLUIItem>();
    // The item carries the bare window and no sizer, so placing it and any margin is left to the
    // enclosing element.
    item->window = display;
    item->growth = kGrowWide;
    return item;
}

}  // namespace fxsuite

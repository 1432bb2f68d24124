#include "IPMHostXMLBuilder.h"
#include "XMLControlElements.h"
#include "XMLReading.h"
#include "params/DynamicParameters.h"
#include "ui/controls/lists/IconicComboBox.h"

#include <wx/sizer.h>
#include <wx/xml/xml.h>

namespace fxsuite {

namespace {

// What the box shows while no entry is chosen.
const char* const kNoChoiceText = "Fine";
constexpr int kComboSkin = 3;

wxArrayString ToArray(const std::vector<wxString>& texts)
{
    wxArrayString array;
    for (const wxString& text : texts)
        array.Add(text);
    return array;
}

}  // namespace

XMLUIItemPtr IPMHostXMLControlCombobox::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const bool centred = xmlread::AttributeOr(node, "alignment", wxString()) == "center";
    xmlread::ComboItems items =
        xmlread::ReadComboItems(node, [&context](const wxString& text) { return Translate(context, text); });

    const wxWindowID id = NewId(context);
    IconicComboBox* box = nullptr;
    if (items.grouped) {
        const std::vector<wxString> headers = xmlread::InsertGroupHeaders(items);
        box = new IconicComboBox(context.parent, id, kNoChoiceText, ToArray(items.texts), kComboSkin, true,
                                 ToArray(headers), true, items.name);
    } else {
        box = new IconicComboBox(context.parent, id, kNoChoiceText, ToArray(items.texts), kComboSkin, true, items.name);
    }
    box->SetOwnsPictures(true);
    // A name that is no bitmap leaves its entry without a picture: the
    // toolkit refuses to draw an invalid one.
    for (size_t i = 0; i < items.images.size(); ++i) {
        if (items.images[i].empty())
            continue;
        const wxBitmap picture = ParamBitmap(context, items.images[i]);
        if (picture.IsOk())
            box->SetItemBitmap(static_cast<int>(i), new wxBitmap(picture));
    }

    const wxString fullName = ParamName(context, items.name);
    RememberControl(context, id, fullName);
    DynamicParameters& parameters = Parameters(context);
    // Entries the effect supplies replace the description's at once; without
    // them binding leaves an integer there and the entries stay.
    const wxString valuesName = fullName + ".values";
    wxString values;
    const bool supplied = parameters.GetString(valuesName, &values);
    parameters.BindListener(valuesName, box, 0);
    if (supplied)
        parameters.SetString(valuesName, values, true);

    int stored = 0;
    if (parameters.GetInt(fullName, &stored)) {
        if (stored < static_cast<int>(box->GetCount()))
            box->SetSelection(stored < 0 ? wxNOT_FOUND : stored);
        else
            parameters.SetInt(fullName, box->GetSelection(), false);
    }
    parameters.BindListener(fullName, box, 0);
    ConnectEvent(context, id, wxEVT_COMMAND_COMBOBOX_SELECTED);

    auto item = std::make_unique<XMLUIItem>();
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (centred) {
        // The stretch spacers centre the box; a centring flag on it would
        // only draw an assertion from the horizontal box.
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->AddStretchSpacer(1);
        line->Add(box, 0, 0, 0);
        line->AddStretchSpacer(1);
        column->Add(line, 0, 0, 0);
        column->Add(15, 15, 0);
    } else {
        column->Add(10, 10, 0);
        column->Add(box, 0, wxALIGN_RIGHT, 0);
        column->Add(9, 9, 0);
        item->alignment = wxALIGN_RIGHT;
    }
    item->sizer = column;
    item->growth = kGrowWide;
    return item;
}

}  // namespace fxsuite

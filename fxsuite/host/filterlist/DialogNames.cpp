#include "DialogNames.h"

#include "localization/DOMParser.h"

namespace fxsuite {

namespace {

using GUI_Common::DOMElement;
using GUI_Common::DOMNode;

void CollectNames(const DOMElement& element, std::set<wxString>* names)
{
    if (const std::string name = element.GetAttribute("name"); !name.empty())
        names->insert(wxString::FromUTF8(name));
    if (const DOMNode::NodeList* children = element.GetChildren())
        for (const auto& child : *children)
            if (child->GetType() == DOMNode::kElement)
                CollectNames(static_cast<const DOMElement&>(*child), names);
}

}  // namespace

wxString AddPointButtonName(bool fullOpacity, bool small)
{
    return wxString(fullOpacity ? "BtnAddSelectionCP100" : "BtnAddSelectionCP0") + (small ? "Small" : "");
}

DialogNames::DialogNames(const std::string& uiDescription)
{
    if (uiDescription.empty())
        return;
    GUI_Common::DOMParser parser;
    const std::unique_ptr<GUI_Common::DOMTree> tree = parser.parseData(uiDescription);
    if (!tree || !tree->root)
        return;
    bool panel = false, ownTypes = false;
    if (const DOMNode::NodeList* parts = tree->root->GetChildren())
        for (const auto& part : *parts) {
            if (part->GetType() != DOMNode::kElement)
                continue;
            if (part->GetName() == "uidescription" && !panel) {
                CollectNames(static_cast<const DOMElement&>(*part), &names_);
                panel = true;
            }
            ownTypes = ownTypes || part->GetName() == "cpdescription";
        }
    // The area comes with a panel, and only where the filter brings no
    // control-point types of its own.
    if (!panel || ownTypes)
        return;
    for (bool full : {false, true})
        for (bool small : {false, true})
            names_.insert(AddPointButtonName(full, small));
    names_.insert(kBaseEffectSliderName);
    names_.insert(kControlPointFoldName);
}

bool DialogNames::Writes(const wxString& key) const
{
    if (names_.count(key))
        return true;
    // A sub-value: the control's name and a dotted part, tried at each dot.
    for (size_t dot = key.find('.'); dot != wxString::npos; dot = key.find('.', dot + 1))
        if (names_.count(key.Left(dot)))
            return true;
    return false;
}

}  // namespace fxsuite

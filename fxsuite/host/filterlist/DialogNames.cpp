/*
 * Walks a filter's UI description once, in the constructor, and keeps the results in sets and a
 * map that the queries only read. The walk gathers element names, combo box entry counts and curve
 * names together. The control-point area's names are added afterwards, since they depend on what
 * the whole description holds. An empty or unparsable description leaves everything empty, so the
 * queries find nothing.
 */
#include "DialogNames.h"

#include "localization/DOMParser.h"

namespace fxsuite {

using GUI_Common::DOMElement;
using GUI_Common::DOMNode;

namespace {

// A combo box's entries as the box takes them: from its first named item
// on, pictures only with their image.
void CountChoices(const DOMElement& box, std::map<wxString, int>* choices)
{
    wxString name;
    int count = 0;
    if (const DOMNode::NodeList* items = box.GetChildren())
        for (const auto& node : *items) {
            if (node->GetType() != DOMNode::kElement)
                continue;
            const DOMElement& item = static_cast<const DOMElement&>(*node);
            if (item.GetName() == "imageitem" && item.GetAttribute("image").empty())
                continue;
            if (item.GetName() != "imageitem" && item.GetName() != "textitem")
                continue;
            // The name comes from the items, not from the box's own attribute. An entry before the
            // first name adds 0: an unnamed text, "look" with an image, "look" without one, "look"
            // with an image and a text "look" give 3.
            if (name.empty())
                name = wxString::FromUTF8(item.GetAttribute("name"));
            count += name.empty() ? 0 : 1;
        }
    // When two boxes share a name, emplace keeps the first one's count.
    if (!name.empty())
        choices->emplace(name, count);
}

}  // namespace

// Recurses into a combo box's items too, which is how a box named only by its items gets into
// names_.
void DialogNames::Collect(const DOMElement& element)
{
    const std::string name = element.GetAttribute("name");
    if (!name.empty())
        names_.insert(wxString::FromUTF8(name));
    if (element.GetName() == "combobox")
        CountChoices(element, &choices_);
    if (element.GetName() == "splinecontrol" && !name.empty())
        curves_.insert(wxString::FromUTF8(name));
    if (const DOMNode::NodeList* children = element.GetChildren())
        for (const auto& child : *children)
            if (child->GetType() == DOMNode::kElement)
                Collect(static_cast<const DOMElement&>(*child));
}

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
            // Only the first such part is collected, but the loop goes on, because a
            // "cpdescription" may follow it.
            if (part->GetName() == "uidescription" && !panel) {
                Collect(static_cast<const DOMElement&>(*part));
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

// Compares whole names only: "curves.luminance.curvePoint[1]" matches at its first dot as
// "curves", while "popupx.values" does not match "popup".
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

// Takes the exact name, without the dotted lookup of Writes, so "popup.values" has no count.
std::optional<int> DialogNames::Choices(const wxString& key) const
{
    const auto found = choices_.find(key);
    return found == choices_.end() ? std::nullopt : std::optional<int>(found->second);
}

}  // namespace fxsuite

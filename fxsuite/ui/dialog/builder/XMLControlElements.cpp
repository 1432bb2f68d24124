/*
 * Turns five kinds of XML element into wx windows or sizers: a button, a label, a picture, an
 * italic text and a disabled text field. Each Build reads its attributes, creates the window under
 * context.parent and returns an XMLUIItem holding either a window or a sizer, which the caller
 * then places. A null result means the element had no usable child. Button, label and text field
 * take a fresh id and register it under their parameter name, and the button also connects its
 * click event.
 */
#include "XMLControlElements.h"

#include "IPMHostXMLBuilder.h"
#include "XMLReading.h"
#include "ui/controls/panels/ImagePanel.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/buttons/TextualButton.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>

namespace fxsuite {

namespace {

// Callers here pass either a window or a sizer and null for the other. Margin widths and stacking
// keep the defaults of XMLUIItem.
XMLUIItemPtr ItemOf(wxWindow* window, wxSizer* sizer, int alignment, int growth)
{
    auto item = std::make_unique<XMLUIItem>();
    item->window = window;
    item->sizer = sizer;
    item->alignment = alignment;
    item->growth = growth;
    return item;
}

}  // namespace

// A heading is bold and 12 pixels high, other labels are normal weight and 11. The width of 0
// leaves the glyph width to the toolkit. An invalid base font is replaced first, so the setters
// work on a valid one.
wxFont LabelFont(const wxFont& base, bool heading)
{
    wxFont font = base.IsOk() ? base : *wxNORMAL_FONT;
    font.SetFaceName("Arial");  // the toolkit's face stays where Arial is missing
    font.SetWeight(heading ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetPixelSize(wxSize(0, heading ? 12 : 11));
    return font;
}

XMLUIItemPtr IPMHostXMLControlButton::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    // toggleText is assigned anew from each textitem, so the last one alone decides whether the
    // button toggles. Without any textitem, or without the attribute, it does.
    wxString label, tooltip, name, toggleText = "true";
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (!xmlread::IsElement(child, "textitem"))
            continue;
        xmlread::AttributeIfPresent(child, "text", &label);
        xmlread::AttributeIfPresent(child, "tooltip", &tooltip);
        xmlread::AttributeIfPresent(child, "name", &name);
        toggleText = xmlread::AttributeOr(child, "isToggleButton", "true");
    }
    // The comparison is exact: "True" or "1" gives a plain button.
    const bool toggle = toggleText == "true" || toggleText == "yes";
    const wxWindowID id = NewId(context);
    auto* button = new TextualButton(context.parent, id, Translate(context, label), Translate(context, tooltip), 0);
    button->SetToggleButton(toggle);
    button->SetName(name);
    // A button never flips its own pressed state; a toggle built here does,
    // before the click goes on to the dialog.
    if (toggle)
        button->Bind(wxEVT_COMMAND_BUTTON_CLICKED, [button](wxCommandEvent& event) {
            // The handler is bound to the button itself, so the captured pointer lives as long as
            // the handler can run.
            button->SetPressed(!button->IsPressed());
            event.Skip();
        });
    RememberControl(context, id, ParamName(context, name));
    ConnectEvent(context, id, wxEVT_COMMAND_BUTTON_CLICKED);
    return ItemOf(button, nullptr, 0, 0);
}

XMLUIItemPtr IPMHostXMLControlLabel::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    // Only the first child is looked at. If it is not an element, the text stays empty and the
    // label becomes the 28 x 28 gap below; with no child at all nothing is built.
    wxXmlNode* first = node->GetChildren();
    if (first == nullptr)
        return nullptr;
    wxString text, name;
    if (first->GetType() == wxXML_ELEMENT_NODE) {
        text = Translate(context, xmlread::AttributeOr(first, "text", wxString()));
        // Strips blanks from the left end only.
        name = xmlread::AttributeOr(first, "name", wxString()).Trim(false);
    }
    const wxString alignment = xmlread::AttributeOr(node, "alignment", wxString());
    const bool centred = alignment == "center";
    const bool right = alignment == "right";

    auto* block = new wxBoxSizer(wxVERTICAL);
    if (!text.empty()) {
        const wxWindowID id = NewId(context);
        auto* label = new wxStaticText(context.parent, id, text, wxDefaultPosition, wxDefaultSize, 0, name);
        label->SetForegroundColour(kLabelGrey);
        // Centring and heading style go together: a centred label is drawn as a heading.
        label->SetFont(LabelFont(context.parent->GetFont(), centred));
        RememberControl(context, id, ParamName(context, name));
        block->Add(12, 12, 0);
        block->Add(label, 0, 0, 0);
    } else {
        block->Add(28, 28, 0);
    }
    if (centred) {
        // Box sizers ignore alignment along their own direction; the stretch
        // spacers centre the block.
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->AddStretchSpacer(1);
        line->Add(block, 0, 0, 0);
        line->AddStretchSpacer(1);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(9, 9, 0);
        outer->Add(line, 0, 0, 0);
        outer->Add(7, 7, 0);
        return ItemOf(nullptr, outer, wxALIGN_CENTER, kGrowWide);
    }
    // Spacer and block share the width 3 to 1: a line of 400 pixels gives 300 to the spacer and
    // 100 to the block, if the block's minimum size allows it.
    if (right) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(0, 0, 3);
        line->Add(block, 1, 0, 0);
        return ItemOf(nullptr, line, wxALIGN_RIGHT, kGrowWide);
    }
    return ItemOf(nullptr, block, 0, kGrowWide);
}

// The diagonal starts at the top left and runs at 45 degrees, so on a 20 x 10 image it ends at
// pixel (9, 9) and not in the corner.
wxImage IPMHostXMLControlImageLabel::Placeholder(int width, int height)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x == y)
                image.SetRGB(x, y, 0, 0, 0);
            else
                image.SetRGB(x, y, 200, 0, 0);
        }
    return image;
}

XMLUIItemPtr IPMHostXMLControlImageLabel::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const wxString name = xmlread::AttributeOr(node, "name", wxString());
    int width = 0, height = 0;
    wxString image;
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (xmlread::IsElement(child, "size")) {
            // A size element without a width or height counts as 10 for it, and negative values
            // become 0. Without a size element both stay 0 and no placeholder is drawn.
            width = std::max(0, xmlread::LeadingInteger(xmlread::AttributeOr(child, "width", "10")));
            height = std::max(0, xmlread::LeadingInteger(xmlread::AttributeOr(child, "height", "10")));
        } else if (xmlread::IsElement(child, "textitem")) {
            image = xmlread::AttributeOr(child, "name", wxString());
        }
    }
    // The given size serves the placeholder only; a bitmap that is found keeps its own size. With
    // neither, the panel is still built, at 0 x 0.
    wxBitmap bitmap = ParamBitmap(context, image);
    if (!bitmap.IsOk() && width > 0 && height > 0)
        bitmap = wxBitmap(Placeholder(width, height));
    const wxSize size = bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
    auto* panel = new ImagePanel(context.parent, wxID_ANY, bitmap, wxDefaultPosition, size, 0);
    panel->SetName(name);
    return ItemOf(panel, nullptr, 0, 0);
}

XMLUIItemPtr IPMHostXMLControlComment::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    // An element's own content field is empty: its text sits in a child.
    auto* text = new wxStaticText(context.parent, wxID_ANY, node->GetContent(), wxDefaultPosition, wxDefaultSize, 0,
                                  xmlread::AttributeOr(node, "name", wxString()));
    // The font is a copy, so the change takes effect only once it is set again.
    wxFont font = text->GetFont();
    font.SetStyle(wxFONTSTYLE_ITALIC);
    text->SetFont(font);
    return ItemOf(text, nullptr, 0, 0);
}

XMLUIItemPtr IPMHostXMLControlTextbox::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    wxXmlNode* first = node->GetChildren();
    while (first != nullptr && xmlread::IsComment(first))
        first = first->GetNext();
    if (first == nullptr)
        return nullptr;
    // The tag of the first child that is not a comment is itself the name: a child <total/> names
    // the field "total".
    const wxString name = first->GetName();
    const wxWindowID id = NewId(context);
    auto* field = new TextCtrl(context.parent, id, wxString(), 0, wxDefaultPosition, wxSize(32, 16), 4);
    field->SetName(name);
    // The field shows text but takes no input from the user.
    field->Disable();
    RememberControl(context, id, ParamName(context, name));
    return ItemOf(field, nullptr, 0, 0);
}

}  // namespace fxsuite

/*
 * Arranges the items built by child elements into sizers, tab pages and twirlers, and reads
 * control point types. Items travel upward: a parent has its children built, then puts each into
 * its own sizer through Place or PaddedLine, which empties the item, while dropped items go
 * through Discard. The leading and trailing widths say how much margin an item already contains,
 * so a parent pads only the difference and the cores line up. Growth, stacking and alignment tell
 * the parent how to treat the item. The Parse methods at the end create no windows; they fill the
 * type map of the parse context.
 */
#include "XMLLayoutElements.h"

#include "IPMHostXMLBuilder.h"
#include "XMLReading.h"
#include "host/filterlist/ControlPointType.h"
#include "params/DynamicParameters.h"
#include "ui/controls/pages/CenteredTabControl.h"
#include "ui/controls/lists/IconicComboBox.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/pages/Twirler.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xml/xml.h>

#include <algorithm>

namespace fxsuite {

namespace {

constexpr long kPanelStyle = wxTAB_TRAVERSAL | wxNO_BORDER;

// Puts the item's window and then its sizer; the sizer then owns them.
void Place(wxSizer* sizer, XMLUIItem& item, int proportion, int flag)
{
    if (item.window != nullptr)
        sizer->Add(item.window, proportion, flag, 0);
    if (item.sizer != nullptr)
        sizer->Add(item.sizer, proportion, flag, 0);
    // Once cleared, the item can no longer lead to a second placement, or to a Discard that would
    // delete a sizer now owned by another.
    item.window = nullptr;
    item.sizer = nullptr;
}

// An item nobody places: its windows are hidden, its sizer deleted.
void Discard(XMLUIItem& item)
{
    if (item.window != nullptr)
        item.window->Hide();
    if (item.sizer != nullptr) {
        // Deleting a sizer does not destroy the windows it manages. They remain children of their
        // parent window, so they have to be hidden first or they would stay visible without a
        // layout.
        item.sizer->ShowItems(false);
        delete item.sizer;
    }
    item.window = nullptr;
    item.sizer = nullptr;
}

// Leading and trailing are blank widths already inside the window or sizer. Parents subtract them
// from the margin they want.
XMLUIItemPtr MakeItem(int leading, int trailing, wxWindow* window, wxSizer* sizer, int stacking, int alignment,
                      int growth)
{
    auto item = std::make_unique<XMLUIItem>();
    item->leadingWidth = leading;
    item->trailingWidth = trailing;
    item->window = window;
    item->sizer = sizer;
    item->stacking = stacking;
    item->alignment = alignment;
    item->growth = growth;
    return item;
}

// A line of pad, the item, pad: lines up the item's core with its neighbours'.
wxBoxSizer* PaddedLine(XMLUIItem& item, int lead, int trail, int proportion, int flag)
{
    // With a wanted lead of 12 and an item that already has 5, the caller passes 7. Zero or less
    // adds no pad on that side. The proportion applies along the line, so it governs the width,
    // and wxEXPAND governs the height.
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    if (lead > 0)
        line->Add(lead, 0, 0);
    Place(line, item, proportion, flag);
    if (trail > 0)
        line->Add(trail, 0, 0);
    return line;
}

wxXmlNode* FirstNonComment(wxXmlNode* node)
{
    while (node != nullptr && xmlread::IsComment(node))
        node = node->GetNext();
    return node;
}

// Builds a page; a page that yields no window becomes an empty panel.
wxWindow* BuildPage(wxXmlNode* node, const XMLBuildContext& context)
{
    XMLUIItemPtr item = context.builder->BuildChild(node, context);
    wxWindow* window = nullptr;
    if (item) {
        // The window is taken out before Discard, which would otherwise hide it. Discard then
        // deals with a sizer, which cannot serve as a page.
        window = item->window;
        item->window = nullptr;
        Discard(*item);
    }
    // The empty panel keeps pages and titles in step: without it, later pages would move up to the
    // wrong title.
    if (window == nullptr)
        window = new wxPanel(context.parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle, "tabpage");
    return window;
}

// Returns one title for each child that is not a comment. A child without text gives an empty
// title instead of being skipped, so title i stays with page i.
std::vector<wxString> TitlesOf(wxXmlNode* header)
{
    std::vector<wxString> titles;
    for (wxXmlNode* child = header->GetChildren(); child != nullptr; child = child->GetNext())
        if (!xmlread::IsComment(child))
            titles.push_back(xmlread::AttributeOr(child, "text", wxString()));
    return titles;
}

}  // namespace

// Joins the items of a container into one block with kBlockMargin at both sides. The first item
// with a non-zero stacking decides the direction: a row stacks everything vertically, while a col,
// or no stacked item at all, sets everything side by side. For example, a plain control followed
// by a row and a col is stacked vertically.
wxBoxSizer* StackBlock(XMLUIItemList& items)
{
    const auto stacked =
        std::find_if(items.begin(), items.end(), [](const XMLUIItemPtr& i) { return i->stacking != 0; });
    if (stacked != items.end() && (*stacked)->stacking == kStackRow) {
        auto* block = new wxBoxSizer(wxVERTICAL);
        for (XMLUIItemPtr& item : items) {
            // In a vertical block each item touches both sides, so each is padded on its own. An
            // item that already reports the full margin on both sides needs no extra line.
            if (item->leadingWidth < kBlockMargin || item->trailingWidth < kBlockMargin) {
                // Growth is split over two sizers. Height is the proportion of the line in the
                // block plus wxEXPAND within the line; width is the proportion within the line,
                // which itself always expands.
                const int tall = item->GrowsTall() ? 1 : 0;
                wxBoxSizer* line =
                    PaddedLine(*item, kBlockMargin - item->leadingWidth, kBlockMargin - item->trailingWidth,
                               item->GrowsWide() ? 1 : 0, item->GrowsTall() ? wxEXPAND : 0);
                block->Add(line, tall, wxEXPAND, 0);
            } else {
                Place(block, *item, item->GrowsTall() ? 1 : 0, item->GrowsWide() ? wxEXPAND : 0);
            }
        }
        return block;
    }
    auto* block = new wxBoxSizer(wxHORIZONTAL);
    // Side by side, only the outer edges matter: the lead of the first item and the trail of the
    // last. An empty list counts as 0 on both sides and gives a block of margins alone.
    const int lead = items.empty() ? 0 : items.front()->leadingWidth;
    const int trail = items.empty() ? 0 : items.back()->trailingWidth;
    if (lead < kBlockMargin)
        block->Add(kBlockMargin - lead, 0, 0);
    for (XMLUIItemPtr& item : items)
        Place(block, *item, item->GrowsWide() ? 1 : 0, item->GrowsTall() ? wxEXPAND : 0);
    if (trail < kBlockMargin)
        block->Add(kBlockMargin - trail, 0, 0);
    return block;
}

XMLUIItemPtr IPMHostXMLUIDescription::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    XMLUIItemList items = BuildChildren(node, context);
    // StackBlock has already brought both sides to kBlockMargin, and reporting that keeps a parent
    // from padding again. An element without children still yields an item.
    return MakeItem(kBlockMargin, kBlockMargin, nullptr, StackBlock(items), 0, 0, kGrowWide);
}

// Sets the children side by side and tags the result kStackRow, which makes StackBlock stack
// vertically. No children give null.
XMLUIItemPtr IPMHostXMLRow::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    XMLUIItemList items = BuildChildren(node, context);
    if (items.empty())
        return nullptr;
    if (items.size() == 1) {
        // A single child is passed up without a sizer around it, keeping its margins and growth.
        // Its alignment is cleared, so an enclosing col does not take over wxALIGN_RIGHT from it.
        XMLUIItemPtr only = std::move(items.front());
        only->stacking = kStackRow;
        only->alignment = 0;
        return only;
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    int growth = 0;
    const int lead = items.front()->leadingWidth;
    const int trail = items.back()->trailingWidth;
    for (XMLUIItemPtr& item : items) {
        // The stretch spacer pushes this item and those after it to the right. The row must then
        // grow wide itself, or there would be no spare width for the spacer to take.
        if (item->alignment & wxALIGN_RIGHT) {
            row->AddStretchSpacer(1);
            growth |= kGrowWide;
        }
        // One growing child is enough to make the whole row grow in that direction.
        growth |= item->growth & (kGrowWide | kGrowTall);
        Place(row, *item, item->GrowsWide() ? 1 : 0, item->GrowsTall() ? wxEXPAND : 0);
    }
    return MakeItem(lead, trail, nullptr, row, kStackRow, 0, growth);
}

// Stacks the children vertically with their cores lined up, and tags the result kStackCol. A
// single child is passed up as it is but, unlike in a row, keeps its alignment.
XMLUIItemPtr IPMHostXMLCol::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    XMLUIItemList items = BuildChildren(node, context);
    if (items.empty())
        return nullptr;
    if (items.size() == 1) {
        XMLUIItemPtr only = std::move(items.front());
        only->stacking = kStackCol;
        return only;
    }
    // The col takes the widest lead and trail of its children as its own. With leads of 0 and 12,
    // the first child gets a pad of 12, the second none, and the col reports 12 to its parent. One
    // right-aligned child makes the whole col right-aligned.
    int lead = 0, trail = 0, growth = 0, alignment = 0;
    for (const XMLUIItemPtr& item : items) {
        lead = std::max(lead, item->leadingWidth);
        trail = std::max(trail, item->trailingWidth);
        growth |= item->growth & (kGrowWide | kGrowTall);
        if (item->alignment & wxALIGN_RIGHT)
            alignment = wxALIGN_RIGHT;
    }
    auto* col = new wxBoxSizer(wxVERTICAL);
    for (XMLUIItemPtr& item : items) {
        if (item->leadingWidth < lead || item->trailingWidth < trail) {
            const int tall = item->GrowsTall() ? 1 : 0;
            wxBoxSizer* line = PaddedLine(*item, lead - item->leadingWidth, trail - item->trailingWidth,
                                          item->GrowsWide() ? 1 : 0, item->GrowsTall() ? wxEXPAND : 0);
            col->Add(line, tall, wxEXPAND, 0);
        } else {
            Place(col, *item, item->GrowsTall() ? 1 : 0, item->GrowsWide() ? wxEXPAND : 0);
        }
    }
    return MakeItem(lead, trail, nullptr, col, kStackCol, alignment, growth);
}

// The result is at least 1: a missing or unreadable count, 0 and negative numbers all give one
// column. Build relies on this for its modulo and for the first and last element of its width
// lists.
int IPMHostXMLGrid::Columns(const wxXmlNode* node)
{
    int columns = 0;
    if (!xmlread::WholeInteger(xmlread::AttributeOr(node, "cols", wxString()), &columns))
        columns = 0;
    return std::max(columns, 1);
}

XMLUIItemPtr IPMHostXMLGrid::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const int columns = Columns(node);
    XMLUIItemList items = BuildChildren(node, context);
    std::vector<int> lead(columns, 0), trail(columns, 0);
    // Items fill the grid row by row, so item k falls into column k % columns. With 3 columns,
    // items 3 and 4 open the second row in columns 0 and 1. Margins are evened out per column, not
    // over the whole grid.
    for (size_t k = 0; k < items.size(); ++k) {
        const size_t c = k % columns;
        lead[c] = std::max(lead[c], items[k]->leadingWidth);
        trail[c] = std::max(trail[c], items[k]->trailingWidth);
    }
    // No row or column is made growable, so the cells keep their minimum sizes, and the item
    // accordingly reports no growth.
    auto* grid = new wxFlexGridSizer(columns, 0, 0);
    for (size_t k = 0; k < items.size(); ++k) {
        XMLUIItem& item = *items[k];
        const size_t c = k % columns;
        if (item.leadingWidth < lead[c] || item.trailingWidth < trail[c]) {
            wxBoxSizer* line =
                PaddedLine(item, lead[c] - item.leadingWidth, trail[c] - item.trailingWidth, 1, wxEXPAND);
            grid->Add(line, 0, wxEXPAND, 0);
        } else {
            Place(grid, item, 1, wxEXPAND);
        }
    }
    // Only the outer columns touch the neighbours, so their widths stand for the grid. With fewer
    // items than columns the last column is empty and its trail is 0.
    return MakeItem(lead.front(), trail.back(), nullptr, grid, 0, 0, 0);
}

XMLUIItemPtr IPMHostXMLControl::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    // The tooltip is set on a copy, so it reaches the children of this element but not its
    // siblings. A missing attribute clears it instead of passing on an outer one.
    XMLBuildContext inner = context;
    inner.tooltip = xmlread::AttributeOr(node, "tooltip", wxString());
    XMLUIItemList items = BuildChildren(node, inner);
    if (items.empty())
        return nullptr;
    // Only the last child is placed; the others stay bound but unseen.
    for (size_t i = 0; i + 1 < items.size(); ++i)
        Discard(*items[i]);
    return std::move(items.back());
}

// The first child that is not a comment is the header and picks the form: a twirler with an open
// and a closed page, pages behind a tab strip, or pages chosen by a combo box. The siblings after
// the header are the pages. Another header, or none, builds nothing.
XMLUIItemPtr IPMHostXMLTab::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    wxXmlNode* header = FirstNonComment(node->GetChildren());
    if (header == nullptr || header->GetType() != wxXML_ELEMENT_NODE)
        return nullptr;
    if (header->GetName() == "twirlercontrol")
        return BuildTwirlerForm(node, header, context);
    if (header->GetName() == "tabcontrol")
        return BuildPagedForm(node, header, false, context);
    if (header->GetName() == "control")
        return BuildPagedForm(node, header, true, context);
    return nullptr;
}

XMLUIItemPtr IPMHostXMLTab::BuildTwirlerForm(wxXmlNode* node, wxXmlNode* header, const XMLBuildContext& context) const
{
    wxXmlNode* openNode = FirstNonComment(header->GetNext());
    if (openNode == nullptr)
        return nullptr;
    wxXmlNode* closedNode = nullptr;
    // The loop runs to the end, so the last sibling becomes the closed page: after the header,
    // pages A, B and C give A as open and C as closed, and B is not built. A lone page leaves the
    // closed one null.
    for (wxXmlNode* n = openNode->GetNext(); n != nullptr; n = n->GetNext())
        if (!xmlread::IsComment(n))
            closedNode = n;

    wxString title = xmlread::AttributeOr(header, "title", wxString());
    if (!title.empty())
        title = Translate(context, title);
    const wxString fullName = ParamName(context, xmlread::AttributeOr(node, "name", wxString()));
    const wxWindowID id = NewId(context);
    auto* twirler = new Twirler(context.parent, id, kBlockMargin, kBlockMargin);
    // The pages must be child windows of the twirler, so it is created first and passed down as
    // their parent.
    const XMLBuildContext inner = context.WithParent(twirler);
    wxWindow* openPage = BuildPage(openNode, inner);
    wxWindow* closedPage = closedNode != nullptr ? BuildPage(closedNode, inner) : nullptr;

    // The state is kept in a parameter of its own, the full name plus ".open". When it cannot be
    // read, the twirler starts closed.
    bool open = false;
    if (!Parameters(context).GetBool(fullName + ".open", &open))
        open = false;
    RememberControl(context, id, fullName);
    ConnectEvent(context, id, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED);
    twirler->Setup(title, openPage, closedPage, false, open, true);
    return MakeItem(kBlockMargin, kBlockMargin, twirler, nullptr, 0, 0, kGrowWide);
}

// Builds a selector with a notebook below it. The selector is either a tab strip or, when selector
// is true, a combo box bound to the parameter named on the tab element. Titles come from the
// children of the tabcontrol or of the combobox.
XMLUIItemPtr IPMHostXMLTab::BuildPagedForm(wxXmlNode* node, wxXmlNode* header, bool selector,
                                           const XMLBuildContext& context) const
{
    wxXmlNode* titleSource = header;
    if (selector) {
        titleSource = header->GetChildren();
        // The combobox must be the very first child of the control; a comment before it makes the
        // form build nothing.
        if (!xmlread::IsElement(titleSource, "combobox"))
            return nullptr;
    }
    const std::vector<wxString> titles = TitlesOf(titleSource);
    std::vector<wxXmlNode*> pages;
    for (wxXmlNode* n = header->GetNext(); n != nullptr; n = n->GetNext())
        if (!xmlread::IsComment(n))
            pages.push_back(n);
    // Each page needs a title, since titles is indexed by page below. The test comes before any
    // window is created, so nothing is left behind on failure. Surplus titles are simply not used.
    if (pages.size() > titles.size())
        return nullptr;

    const wxWindowID id = NewId(context);
    auto* set = new wxBoxSizer(wxVERTICAL);
    // Strip and combo box share this interface, through which the notebook works with either of
    // them.
    NotebookControlInterface* control = nullptr;
    int selected = 0;
    if (!selector) {
        auto* strip = new CenteredTabControl(context.parent, id, wxDefaultPosition, wxDefaultSize, 0);
        set->Add(strip, 0, wxEXPAND, 0);
        control = strip;
    } else {
        auto* combo = new IconicComboBox(context.parent, id, wxString(), wxArrayString(), wxArrayString(), 3, true,
                                         "ComboboxCtrl");
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->AddStretchSpacer(1);
        line->Add(combo, 0, 0, 0);
        line->AddStretchSpacer(1);
        set->Add(line, 0, 0, 0);
        set->Add(15, 15, 0);
        control = combo;

        const wxString fullName = ParamName(context, xmlread::AttributeOr(node, "name", wxString()));
        RememberControl(context, id, fullName);
        DynamicParameters& parameters = Parameters(context);
        int value = 0;
        // The stored value is a page index counted from 0, so 2 opens the third page. A value
        // beyond the last page matches none in the loop below, and no page is added as the
        // selected one.
        if (parameters.GetInt(fullName, &value))
            selected = value;
        else
            parameters.SetInt(fullName, selected, false);  // the page shown, not the still empty box's -1
        parameters.BindListener(fullName, combo, 0);
        ConnectEvent(context, id, wxEVT_COMMAND_COMBOBOX_SELECTED);
    }
    // The notebook needs the selector's pointer and shares its id, so it is created after it. The
    // pages in turn need the notebook as their parent.
    auto* notebook = new Notebook(context.parent, control, id);
    set->Add(notebook, 1, wxEXPAND, 0);
    const XMLBuildContext inner = context.WithParent(notebook);
    for (size_t i = 0; i < pages.size(); ++i) {
        wxWindow* page = BuildPage(pages[i], inner);
        notebook->AddPage(page, Translate(context, titles[i]), static_cast<int>(i) == selected);
    }
    return MakeItem(kBlockMargin, kBlockMargin, nullptr, set, 0, 0, kGrowWide);
}

// Builds one page as a panel. The panel exists before its children because they are created inside
// it, and StackBlock then lays them out with the margins already included.
XMLUIItemPtr IPMHostXMLTabPage::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    auto* panel = new wxPanel(context.parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle, "tabpage");
    XMLUIItemList items = BuildChildren(node, context.WithParent(panel));
    panel->SetSizer(StackBlock(items));
    return MakeItem(kBlockMargin, kBlockMargin, panel, nullptr, 0, 0, kGrowWide);
}

// A twirler around its own children, with no closed page. It starts closed each time it is built:
// unlike the twirler form of a tab, it reads no stored state and registers no control.
XMLUIItemPtr IPMHostXMLTwirler::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const wxWindowID id = NewId(context);
    auto* twirler = new Twirler(context.parent, id, kBlockMargin, kBlockMargin);
    auto* panel = new wxPanel(twirler, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle, "panel");
    XMLUIItemList items = BuildChildren(node, context.WithParent(panel));
    // The panel takes over the sizer, which holds all the items built above.
    panel->SetSizer(StackBlock(items));
    twirler->Setup(Translate(context, xmlread::AttributeOr(node, "title", wxString())), panel, nullptr, false, false,
                   true);
    return MakeItem(kBlockMargin, kBlockMargin, twirler, nullptr, 0, 0, kGrowWide);
}

// Hands each child to the registered handlers with the same context, so the control point types
// among them end up in one shared map.
void IPMHostXMLCPDescription::Parse(wxXmlNode* node, const XMLParseContext& context) const
{
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext())
        context.handlers->Parse(child, context);
}

namespace {

// Collects all children first and adds the slider at the end, so their order does not matter,
// except that the later of two elements setting the same field wins. Both textitem and imageitem
// set the name.
void AddCPSlider(wxXmlNode* node, ControlPointType* type, const XMLParseContext& context)
{
    wxString name, text, image, unit, minDescription, maxDescription;
    xmlread::CPSliderNumbers numbers;
    double increment = 0;
    // Gives no value for missing or unreadable content, so a limit that was not given stays
    // distinct from a limit of 0.
    auto number = [](const wxXmlNode* n) -> std::optional<double> {
        const std::optional<wxString> content = xmlread::Content(n);
        double value = 0;
        if (content && xmlread::WholeDouble(*content, &value))
            return value;
        return std::nullopt;
    };
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& tag = child->GetName();
        if (tag == "textitem") {
            name = xmlread::AttributeOr(child, "name", wxString());
            text = xmlread::AttributeOr(child, "text", wxString());
        } else if (tag == "imageitem") {
            name = xmlread::AttributeOr(child, "name", wxString());
            image = xmlread::AttributeOr(child, "image", wxString());
        } else if (tag == "unit") {
            unit = xmlread::AttributeOr(child, "text", wxString());
        } else if (tag == "mindescription") {
            minDescription = xmlread::AttributeOr(child, "text", wxString());
        } else if (tag == "maxdescription") {
            maxDescription = xmlread::AttributeOr(child, "text", wxString());
        } else if (tag == "minvalue" || tag == "maxvalue" || tag == "minproposed" || tag == "maxproposed" ||
                   tag == "increment") {
            const std::optional<double> value = number(child);
            // An unreadable number is skipped and leaves the field as it was: a limit stays unset
            // and the increment stays 0.
            if (!value)
                continue;
            if (tag == "minvalue")
                numbers.minimum = value;
            else if (tag == "maxvalue")
                numbers.maximum = value;
            else if (tag == "minproposed")
                numbers.proposedMinimum = value;
            else if (tag == "maxproposed")
                numbers.proposedMaximum = value;
            else
                increment = *value;
        }
    }
    // The limits are resolved together only now, because any of them may be absent and they can
    // come in any order.
    const xmlread::CPSliderRange range = xmlread::ResolveCPSliderRange(numbers);
    const wxString tooltip = xmlread::AttributeOr(node, "tooltip", wxString());
    // Whole numbers are the default. Only the exact word "true" keeps them; any other value gives
    // fractional ones.
    const bool integerValues = xmlread::AttributeOr(node, "integervalues", "true") == "true";
    // A non-empty text takes precedence over a picture. The image is looked up only when there is
    // no text.
    if (!text.empty()) {
        if (range.hasProposed)
            type->AddItemWithProposedRange(name, text, tooltip, range.minimum, range.maximum, range.proposedMinimum,
                                           range.proposedMaximum, unit, minDescription, maxDescription, integerValues,
                                           increment);
        else
            type->AddItem(name, text, tooltip, range.minimum, range.maximum, unit, minDescription, maxDescription,
                          integerValues, increment);
        return;
    }
    const BitmapImage bitmap = context.builder->GetParameters().GetBitmap(context.builder->ParamName(image));
    if (range.hasProposed)
        type->AddBitmapItemWithProposedRange(name, bitmap, tooltip, range.minimum, range.maximum, range.proposedMinimum,
                                             range.proposedMaximum, unit, minDescription, maxDescription, integerValues,
                                             increment);
    else
        type->AddBitmapItem(name, bitmap, tooltip, range.minimum, range.maximum, unit, minDescription, maxDescription,
                            integerValues, increment);
}

}  // namespace

// Builds one control point type from its sliders and stores it in the context's map under its
// name. Without a map there is nowhere to put it, so nothing is read.
void IPMHostXMLCPType::Parse(wxXmlNode* node, const XMLParseContext& context) const
{
    if (context.types == nullptr)
        return;
    const wxString name = xmlread::AttributeOr(node, "name", wxString());
    auto type = std::make_unique<ControlPointType>(name, xmlread::AttributeOr(node, "tooltip", wxString()));
    wxXmlNode* child = node->GetChildren();
    while (child != nullptr) {
        // The walk moves down into the marker's children, so sliders before it are ordinary items
        // and those inside it are added after BeginAdvancedItems.
        if (xmlread::IsElement(child, "cpadvanced")) {
            type->BeginAdvancedItems();
            // What follows the advanced marker at this level is not read.
            child = child->GetChildren();
            // Skips the step to the next sibling, as child already points at the first node inside
            // the marker. An empty marker makes it null and ends the loop.
            continue;
        }
        if (xmlread::IsElement(child, "cpslider"))
            AddCPSlider(child, type.get(), context);
        child = child->GetNext();
    }
    // A new name creates a null slot. A repeated name replaces the earlier type, which is deleted
    // here, except for the selection type: that one is shared and does not belong to the map.
    ControlPointType*& slot = (*context.types)[name];
    if (slot != nullptr && slot != GetSelectionControlPointType())
        delete slot;
    // Ownership passes from the unique_ptr to the map, which holds a plain pointer.
    slot = type.release();
}

}  // namespace fxsuite

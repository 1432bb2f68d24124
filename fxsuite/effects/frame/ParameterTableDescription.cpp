/*
 * Builds the XML text of an effect's panel from its parameter table. DescriptionOf returns the
 * table's own text or one made once and kept; MakeDescription walks the entries in table order,
 * opening and closing tab pages as the page number changes, and Row picks the builder for each
 * control. The two protection sliders are held back and written as one block at the end, which
 * AdvancedBlockOf also gives on its own. Texts are joined in as they stand, so a table must hold
 * them in a form that is valid inside XML attributes.
 */
#include "ParameterTableDescription.h"

#include "ParameterTablePictures.h"

#include <map>
#include <mutex>
#include <string_view>

namespace qvr3 {

namespace {

// n must not be negative: as a size_t it would ask for an enormous string.
std::string Pad(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Adds the "@zelQV." prefix itself, so callers pass only the part of the text key below it.
std::string TextItem(std::string_view name, std::string_view text)
{
    return "<textitem name=\"" + std::string(name) + "\" text=\"@zelQV." + std::string(text) + "\"/>";
}

// The elements after the range: proposed range, default and decoration, in
// the order the effects' texts have them.
std::string SliderBody(const ParameterEntry& p, const char* lineStart, const char* lineEnd)
{
    // With both line strings empty the elements run together on one line; otherwise each gets its
    // indent and its newline.
    auto element = [&](const char* tag, int32_t v) {
        return std::string(lineStart) + "<" + tag + ">" + std::to_string(v) + "</" + tag + ">" + lineEnd;
    };
    auto line = [&](const char* body) { return std::string(lineStart) + body + lineEnd; };
    std::string s = element("minvalue", p.minimum) + element("maxvalue", p.maximum);
    if (p.look == Look::kSpectrumFirst)
        s += line("<spectrum>true</spectrum>");
    // One end other than 0 is enough, so a proposed range of 0..25 is written.
    if (p.minProposed != 0 || p.maxProposed != 0)
        s += element("minproposed", p.minProposed) + element("maxproposed", p.maxProposed);
    if (p.defaultShown)
        s += element("default", p.defaultValue);
    // The spectrum that goes first was already written above and must not be repeated here, so it
    // falls to the default case with the looks that have no decoration.
    switch (p.look) {
    case Look::kSpectrum: s += line("<spectrum>true</spectrum>"); break;
    case Look::kGreyGradient: s += line("<gradient><start>000000</start><end>ffffff</end></gradient>"); break;
    case Look::kWarmGradient: s += line("<gradient><start>70b9ff</start><end>d5aa15</end></gradient>"); break;
    default: break;
    }
    return s;
}

// A slider of its own row: one element a line at the top level, all on one
// line inside a tab page.
std::string Slider(const ParameterEntry& p, int indent)
{
    const std::string open =
        "<slider unit=\"" + std::string(p.unit) + "\"" + (p.enabled ? "" : " enabled=\"false\"") + ">";
    // The layout follows the entry's own page, not the indent passed in.
    if (p.page > 0)
        return Pad(indent) + "<row><control>" + open + TextItem(p.key, p.text) + SliderBody(p, "", "") +
               "</slider></control></row>\n";
    const std::string in = Pad(indent + 3);
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<control>\n" + Pad(indent + 2) + open + "\n" + in +
           TextItem(p.key, p.text) + "\n" + SliderBody(p, in.c_str(), "\n") + Pad(indent + 2) + "</slider>\n" +
           Pad(indent + 1) + "</control>\n" + Pad(indent) + "</row>\n";
}

// Makes a row of two columns, the label and the combo box. The items are gathered first, since the
// look decides only how they are laid out in lines, not what they contain.
std::string ImageChoice(const ParameterEntry& p, int indent)
{
    const std::string images = PictureStem(p);
    const bool lines = p.look == Look::kLines;
    std::string items;
    // picture selects the image name and number is the text shown; the two part ways when groups
    // count their items anew. A group's own image names replace the entry's.
    auto add = [&](int picture, int number, const char* group, const char* groupImages = nullptr) {
        std::string item = "<imageitem name=\"" + std::string(p.key) + "\" image=\"" +
                           PictureName(groupImages ? groupImages : images, picture, p.imageDigits) + "\"";
        if (group)
            item += " groupname=\"@zelQV." + std::string(group) + "\"";
        if (!p.itemText)
            item += " text=\"" + std::to_string(number) + "\"";
        else if (*p.itemText)
            item += " text=\"" + std::string(p.itemText) + "\"";
        item += "/>";
        items += lines ? Pad(indent + 3) + item + "\n" : item;
    };
    // With groups, the number of items comes from the groups alone and the entry's choices are not
    // read.
    if (p.groups.empty()) {
        for (int i = 1; i <= p.choices; ++i)
            add(i, i, nullptr);
    } else {
        // Pictures count on across the groups, or start again in each;
        // each group numbers its items from 1.
        int picture = 0;
        // Groups of 3 and 2 items use pictures 1, 2, 3 and 4, 5, with texts 1, 2, 3 and 1, 2. With
        // picturesPerGroup the second group uses pictures 1, 2 again. A group with its own images
        // also starts at 1 and leaves the running count as it was.
        for (const ChoiceGroup& g : p.groups)
            for (int i = 1; i <= g.items; ++i)
                add(p.picturesPerGroup || g.images ? i : ++picture, i, g.text, g.images);
    }
    const std::string combo = "<combobox title=\"" + std::string(p.title) + "\">";
    std::string s = Pad(indent) + "<row>\n" + Pad(indent + 1) + "<col factor=\"50\"><control><label>" +
                    TextItem(p.label ? p.label : "popupLabel", p.text) + "</label></control></col>\n" +
                    Pad(indent + 1) + "<col factor=\"50\"><control>";
    if (lines)
        s += "\n" + Pad(indent + 2) + combo + "\n" + items + Pad(indent + 2) + "</combobox>\n" + Pad(indent + 1) +
             "</control></col>\n";
    else
        s += combo + items + "</combobox></control></col>\n";
    return s + Pad(indent) + "</row>\n";
}

// A centred combo box of numbered texts inside a control element.
std::string TextCombo(const ParameterEntry& p, int indent)
{
    // The result is a control without a row around it, because a tab puts it directly under its
    // tab element while Row wraps it in a row. The items share one name: the key, unless the entry
    // gives another.
    const std::string name = p.itemName ? p.itemName : p.key;
    std::string s =
        Pad(indent) + "<control>\n" + Pad(indent + 1) + "<combobox title=\"" + p.title + "\" alignment=\"center\">\n";
    // The number is appended to the text key, so a text "Foo.popup" with three choices needs the
    // texts Foo.popup1 to Foo.popup3.
    for (int i = 1; i <= p.choices; ++i)
        s += Pad(indent + 2) + TextItem(name, std::string(p.text) + std::to_string(i)) + "\n";
    return s + Pad(indent + 1) + "</combobox>\n" + Pad(indent) + "</control>\n";
}

// A label and the combo box of texts side by side.
std::string LabelledTextCombo(const ParameterEntry& p, int indent)
{
    // Needs a choiceLabel that is not null, as it is turned into a string below; Row checks this
    // before calling.
    const std::string name = p.itemName ? p.itemName : p.key;
    std::string items;
    for (int i = 1; i <= p.choices; ++i)
        items += TextItem(name, std::string(p.text) + std::to_string(i));
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<col factor=\"50\"><control><label>" +
           TextItem("popupLabel", p.choiceLabel) + "</label></control></col>\n" + Pad(indent + 1) +
           "<col factor=\"50\"><control><combobox title=\"" + p.title + "\">" + items +
           "</combobox></control></col>\n" + Pad(indent) + "</row>\n";
}

// Takes no indent, so the row has the same leading spaces on a tab page as at the top level. The
// description names no default colour; the host gets it from SetTableDefaults.
std::string Colour(const ParameterEntry& p)
{
    const std::string label = "<label>" + TextItem(p.label ? p.label : "Color", p.text) + "</label>";
    const std::string picker = "<colorpicker name=\"" + std::string(p.key) + "\" eyedropper=\"true\"/>";
    if (p.look == Look::kLines)
        return "  <row>\n   <col factor=\"50\">\n    <control>\n     " + label +
               "\n    </control>\n   </col>\n   <col factor=\"50\">\n    <control>\n     " + picker +
               "\n    </control>\n   </col>\n  </row>\n";
    return "  <row>\n   <col factor=\"50\"><control>" + label + "</control></col>\n   <col factor=\"50\"><control>" +
           picker + "</control></col>\n  </row>\n";
}

// A right-aligned label and the picker of a point in the preview.
std::string Position(const ParameterEntry& p, int indent)
{
    // The same caption serves the label and the picker's own text item.
    const std::string caption = "@zelQV." + std::string(p.text);
    std::string picker =
        "<eyedropper mode=\"viewCoordinates\"><textitem name=\"" + std::string(p.key) + "\" text=\"" + caption + "\"";
    if (p.tooltip)
        picker += " tooltip=\"@zelQV." + std::string(p.tooltip) + "\"";
    picker += "/></eyedropper>";
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<col factor=\"50\"><control><label alignment=\"right\">" +
           TextItem("Position", p.text) + "</label></control></col>\n" + Pad(indent + 1) +
           "<col factor=\"50\"><control>" + picker + "</control></col>\n" + Pad(indent) + "</row>\n";
}

// A check box of its own row, its label first.
std::string Checkbox(const ParameterEntry& p, int indent)
{
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<control>\n" + Pad(indent + 2) + "<checkbox>\n" +
           Pad(indent + 3) + TextItem(p.key, p.text) + "\n" + Pad(indent + 3) + "<default>" +
           (p.defaultValue != 0 ? "true" : "false") + "</default>\n" + Pad(indent + 2) + "</checkbox>\n" +
           Pad(indent + 1) + "</control>\n" + Pad(indent) + "</row>\n";
}

// Tabs and protection sliders are taken out by MakeDescription before this call. Hidden, kept and
// merely written entries end in the default case and add no row, though they still have defaults.
std::string Row(const ParameterEntry& p, int indent)
{
    switch (p.control) {
    case Control::kSlider: return Slider(p, indent);
    case Control::kImageChoice: return ImageChoice(p, indent);
    case Control::kTextChoice:
        return p.choiceLabel ? LabelledTextCombo(p, indent)
                             : Pad(indent) + "<row>\n" + TextCombo(p, indent + 1) + Pad(indent) + "</row>\n";
    case Control::kColour: return Colour(p);
    case Control::kCheckbox: return Checkbox(p, indent);
    case Control::kPosition: return Position(p, indent);
    default: return "";
    }
}

// The shadows/highlights block: the big twins on the open page, the small
// sliders on the folded one.
std::string ProtectionBlock(const ParameterEntry& shadows, const ParameterEntry& highlights, bool images)
{
    // The big slider is named by the twin's key, so the entry's twin must not be null. The flag
    // removes only its image.
    auto big = [images](const ParameterEntry& p, const char* image, const char* text) {
        std::string s = std::string("     <row factor=\"10\"><control><slider unit=\"%\"><textitem name=\"") + p.twin +
                        "\"" + (images ? std::string(" image=\"") + image + "\"" : std::string()) +
                        " text=\"@zelQV.AdvancedTab." + text + "\"/><minvalue>" + std::to_string(p.minimum) +
                        "</minvalue><maxvalue>" + std::to_string(p.maximum) + "</maxvalue>";
        if (p.minProposed != 0 || p.maxProposed != 0)
            s += "<minproposed>" + std::to_string(p.minProposed) + "</minproposed><maxproposed>" +
                 std::to_string(p.maxProposed) + "</maxproposed>";
        return s + "<default>" + std::to_string(p.defaultValue) + "</default></slider></control></row>\n";
    };
    // The small slider carries the entry's own key. It keeps its image whatever the flag says and
    // shows no proposed range, which belongs to the big one.
    auto small = [](const ParameterEntry& p, const char* image) {
        return std::string("      <col factor=\"50\"><control><slider unit=\"%\" thumbheight=\"5\"><textitem name=\"") +
               p.key + "\" text=\"\" image=\"" + image + "\" style=\"left\"/><minvalue>" + std::to_string(p.minimum) +
               "</minvalue><maxvalue>" + std::to_string(p.maximum) + "</maxvalue><default>" +
               std::to_string(p.defaultValue) + "</default></slider></control></col>\n";
    };
    // The tab pages follow the order of the twirler's items: Basic holds the histogram and the big
    // sliders, Advanced the small ones.
    return "  <row>\n"
           "   <tab name=\"QVRTab\">\n"
           "    <twirlercontrol name=\"QVRTabControl\" title=\"@zelQV.AdvancedTab.ShadowsHilights.Label\">"
           "<textitem name=\"BasicTab\" text=\"@zelQV.Tab.Basic\"/>"
           "<textitem name=\"AdvancedTab\" text=\"@zelQV.Tab.Advanced\"/></twirlercontrol>\n"
           "    <tabpage>\n"
           "     <row factor=\"40\"><control><histogram name=\"AdvancedHistogram\" view=\"qvAdvanced\" "
           "backgroundColor=\"FFFFFF\"/></control></row>\n" +
           big(shadows, "shadows_small", "SliderProtectShadows") +
           big(highlights, "hilights_small", "SliderProtectHighlights") +
           "    </tabpage>\n"
           "    <tabpage>\n"
           "     <row>\n" +
           small(shadows, "shadows_small") + small(highlights, "hilights_small") +
           "     </row>\n"
           "    </tabpage>\n"
           "   </tab>\n"
           "  </row>\n";
}

// Entries of one page must stand together, and the tab's entry, itself on page 0, must come right
// before its first page: it opens the row and tab that the end of the last page closes.
std::string MakeDescription(const EffectParameters& table)
{
    std::string s = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ipm>\n <uidescription name=\"") +
                    table.title + "\" helpurl=\"zelqv/index.htm\">\n";
    const ParameterEntry* protection[2] = {nullptr, nullptr};
    int page = 0;
    for (const ParameterEntry& p : table.parameters) {
        // Pages 0, 1, 1, 2, 0 open a page at 1, close it and open another at 2, and close page,
        // tab and row at the last 0. This runs before the control is looked at, so even a hidden
        // entry with page 0 between two pages would end the tab.
        if (p.page != page) {
            if (page > 0)
                s += p.page > 0 ? "    </tabpage>\n" : "    </tabpage>\n   </tab>\n  </row>\n";
            if (p.page > 0)
                s += "    <tabpage>\n";
            page = p.page;
        }
        // Leaves the row and tab open after the combo box, for the pages that follow.
        if (p.control == Control::kPages) {
            s += "  <row>\n   <tab name=\"" + std::string(p.key) + "\">\n" + TextCombo(p, 4);
            continue;
        }
        if (p.control == Control::kProtection) {
            // The first protection entry is taken as shadows and the next as highlights, by table
            // order and not by key.
            protection[protection[0] ? 1 : 0] = &p;
            continue;
        }
        s += Row(p, page > 0 ? 5 : 2);
    }
    // A table that ends on a tab page has no later entry to trigger the closing, so it is done
    // here.
    if (page > 0)
        s += "    </tabpage>\n   </tab>\n  </row>\n";
    s += "  <row>\n   <control>\n    <label><textitem name=\"leer\" text=\"\"/></label>\n   </control>\n  </row>\n";
    // The block needs both sliders; with one alone, nothing of it is shown.
    if (protection[0] && protection[1])
        s += ProtectionBlock(*protection[0], *protection[1], table.protectionImages);
    return s + " </uidescription>\n</ipm>\n";
}

}  // namespace

const char* DescriptionOf(const EffectParameters& table)
{
    // The table's own function is called on each request; its result is not kept here.
    if (table.description)
        return table.description();
    static std::mutex mutex;
    // The key is the address of the entry array, not the title, so each table needs an array of
    // its own that stays in place while the program runs.
    static std::map<const ParameterEntry*, std::string> made;
    // Held while the text is made, so a second thread asking for the same table waits and gets the
    // finished text.
    const std::lock_guard<std::mutex> lock(mutex);
    auto [it, inserted] = made.try_emplace(table.parameters.data());
    if (inserted)
        it->second = MakeDescription(table);
    // The pointer stays valid after the lock is released: map elements do not move when others are
    // added, and a text is neither changed nor erased once made.
    return it->second.c_str();
}

// Picks the two sliders by the same rule as MakeDescription, so both give the same block for a
// table. The result is empty when the table has fewer than two.
std::string AdvancedBlockOf(const EffectParameters& table)
{
    const ParameterEntry* protection[2] = {nullptr, nullptr};
    for (const ParameterEntry& p : table.parameters)
        if (p.control == Control::kProtection)
            protection[protection[0] ? 1 : 0] = &p;
    if (!protection[0] || !protection[1])
        return {};
    return ProtectionBlock(*protection[0], *protection[1], table.protectionImages);
}

}  // namespace qvr3

/*
 * Serves an effect's parameter table in both directions: towards the host as the XML of its
 * dialog, its picture names and its default values, and back as settings read from the host.
 * MakeDescription walks the entries in table order and lets Row choose the builder for a control,
 * while DescriptionOf keeps the finished text. The order functions turn the table into a list of
 * keys that SetTableDefaults follows. ReadTable reads through a ParameterSnapshot, so the settings
 * change together or not at all, and then clamps the stored ints.
 */
#include "ParameterTable.h"

#include "host/effect/EffectBase.h"
#include "ParameterSnapshot.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace qvr3 {

namespace {

// The count must not be negative, since the cast to size_t would turn it into a huge length.
std::string Pad(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Name and text go in as they stand, so the table's strings must already be valid inside an XML
// attribute.
std::string TextItem(std::string_view name, std::string_view text)
{
    return "<textitem name=\"" + std::string(name) + "\" text=\"@zelQV." + std::string(text) + "\"/>";
}

// The elements after the range: proposed range, default and decoration, in
// the order the effects' texts have them.
std::string SliderBody(const ParameterEntry& p, const char* lineStart, const char* lineEnd)
{
    auto element = [&](const char* tag, int32_t v) {
        return std::string(lineStart) + "<" + tag + ">" + std::to_string(v) + "</" + tag + ">" + lineEnd;
    };
    auto line = [&](const char* body) { return std::string(lineStart) + body + lineEnd; };
    std::string s = element("minvalue", p.minimum) + element("maxvalue", p.maximum);
    // The same element as for kSpectrum below, but placed before the proposed range instead of
    // after the default.
    if (p.look == Look::kSpectrumFirst)
        s += line("<spectrum>true</spectrum>");
    // Two zeros mean that there is no proposed range; one nonzero bound is enough to write both,
    // as for 0..50.
    if (p.minProposed != 0 || p.maxProposed != 0)
        s += element("minproposed", p.minProposed) + element("maxproposed", p.maxProposed);
    // This governs the text alone: SetTableDefaults uses defaultValue whether it is shown or not.
    if (p.defaultShown)
        s += element("default", p.defaultValue);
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
    if (p.page > 0)
        return Pad(indent) + "<row><control>" + open + TextItem(p.key, p.text) + SliderBody(p, "", "") +
               "</slider></control></row>\n";
    const std::string in = Pad(indent + 3);
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<control>\n" + Pad(indent + 2) + open + "\n" + in +
           TextItem(p.key, p.text) + "\n" + SliderBody(p, in.c_str(), "\n") + Pad(indent + 2) + "</slider>\n" +
           Pad(indent + 1) + "</control>\n" + Pad(indent) + "</row>\n";
}

// A choice's picture names before the number: "popup" shows "popupa1",
// "popupTE" "popupaTE1".
std::string PictureStem(const ParameterEntry& p)
{
    const std::string key = p.key;
    // The first five characters of the key are dropped without a look at them, and a key of five
    // or fewer gives plain "popupa".
    return p.images ? p.images : "popupa" + (key.size() > 5 ? key.substr(5) : "");
}

// Pads the number with zeros up to the given digits: picture 7 with 2 digits ends in "07". A
// longer number is not cut, so 123 stays "123", and 0 digits means no padding.
std::string PictureName(const std::string& stem, int picture, int32_t digits)
{
    std::string number = std::to_string(picture);
    if (static_cast<int32_t>(number.size()) < digits)
        number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
    return stem + number;
}

std::string ImageChoice(const ParameterEntry& p, int indent)
{
    const std::string images = PictureStem(p);
    const bool lines = p.look == Look::kLines;
    std::string items;
    // The picture number goes into the image name and the item number into the visible text; the
    // two part ways when pictures count on across groups. A group's own stem takes the place of
    // the entry's.
    auto add = [&](int picture, int number, const char* group, const char* groupImages = nullptr) {
        std::string item = "<imageitem name=\"" + std::string(p.key) + "\" image=\"" +
                           PictureName(groupImages ? groupImages : images, picture, p.imageDigits) + "\"";
        if (group)
            item += " groupname=\"@zelQV." + std::string(group) + "\"";
        // A null itemText shows the item's number, an empty one leaves the attribute out, and
        // other text is repeated on each item.
        if (!p.itemText)
            item += " text=\"" + std::to_string(number) + "\"";
        else if (*p.itemText)
            item += " text=\"" + std::string(p.itemText) + "\"";
        item += "/>";
        items += lines ? Pad(indent + 3) + item + "\n" : item;
    };
    if (p.groups.empty()) {
        for (int i = 1; i <= p.choices; ++i)
            add(i, i, nullptr);
    } else {
        // Pictures count on across the groups, or start again in each;
        // each group numbers its items from 1.
        int picture = 0;
        // Groups of 3 and 2 items show pictures 1 2 3 4 5 over the numbers 1 2 3 1 2, or pictures
        // 1 2 3 1 2 with picturesPerGroup. A group with images of its own starts at 1 and leaves
        // the running count alone, so the next group carries on where the last counted one
        // stopped. PicturesOf must number in the same way.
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
    const std::string name = p.itemName ? p.itemName : p.key;
    std::string s =
        Pad(indent) + "<control>\n" + Pad(indent + 1) + "<combobox title=\"" + p.title + "\" alignment=\"center\">\n";
    // The number is joined to the text's name, so "Mode" with 3 choices refers to Mode1, Mode2 and
    // Mode3, and the text resources need one for each choice.
    for (int i = 1; i <= p.choices; ++i)
        s += Pad(indent + 2) + TextItem(name, std::string(p.text) + std::to_string(i)) + "\n";
    return s + Pad(indent + 1) + "</combobox>\n" + Pad(indent) + "</control>\n";
}

// A label and the combo box of texts side by side.
std::string LabelledTextCombo(const ParameterEntry& p, int indent)
{
    const std::string name = p.itemName ? p.itemName : p.key;
    std::string items;
    for (int i = 1; i <= p.choices; ++i)
        items += TextItem(name, std::string(p.text) + std::to_string(i));
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<col factor=\"50\"><control><label>" +
           TextItem("popupLabel", p.choiceLabel) + "</label></control></col>\n" + Pad(indent + 1) +
           "<col factor=\"50\"><control><combobox title=\"" + p.title + "\">" + items +
           "</combobox></control></col>\n" + Pad(indent) + "</row>\n";
}

// Takes no indent, so the row is laid out for the top level wherever it stands. The two forms hold
// the same elements and differ only in white space.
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
    const std::string caption = "@zelQV." + std::string(p.text);
    // Written out here and not by TextItem, because the tooltip has to follow the text inside the
    // same element before it closes.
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
    // Any nonzero default counts as true, and the default is written without regard to
    // defaultShown.
    return Pad(indent) + "<row>\n" + Pad(indent + 1) + "<control>\n" + Pad(indent + 2) + "<checkbox>\n" +
           Pad(indent + 3) + TextItem(p.key, p.text) + "\n" + Pad(indent + 3) + "<default>" +
           (p.defaultValue != 0 ? "true" : "false") + "</default>\n" + Pad(indent + 2) + "</checkbox>\n" +
           Pad(indent + 1) + "</control>\n" + Pad(indent) + "</row>\n";
}

// The other controls give no row. MakeDescription handles kPages and kProtection before it gets
// here, since their text spans more than one row.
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
    // The big sliders carry the twin's name and the small ones the entry's own key, so the dialog
    // holds two controls for one value, which MirrorTableTwins deals with. Both entries need a
    // twin, as its name is appended without a test. The images flag touches only the big sliders;
    // the small ones have no text and show their image in either case.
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
    auto small = [](const ParameterEntry& p, const char* image) {
        return std::string("      <col factor=\"50\"><control><slider unit=\"%\" thumbheight=\"5\"><textitem name=\"") +
               p.key + "\" text=\"\" image=\"" + image + "\" style=\"left\"/><minvalue>" + std::to_string(p.minimum) +
               "</minvalue><maxvalue>" + std::to_string(p.maximum) + "</maxvalue><default>" +
               std::to_string(p.defaultValue) + "</default></slider></control></col>\n";
    };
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

// Keeps the number of the open page while it walks the table, 0 meaning none, and writes closing
// tags from the change of that number. The entries of a page must therefore stand together, after
// the kPages entry that opens the tab; a page taken up again later would start a second tabpage.
std::string MakeDescription(const EffectParameters& table)
{
    std::string s = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ipm>\n <uidescription name=\"") +
                    table.title + "\" helpurl=\"zelqv/index.htm\">\n";
    const ParameterEntry* protection[2] = {nullptr, nullptr};
    int page = 0;
    for (const ParameterEntry& p : table.parameters) {
        // Going from page 1 to 2 closes one tabpage and opens the next. Going from 2 back to 0
        // also closes the tab and the row that the kPages entry left open.
        if (p.page != page) {
            if (page > 0)
                s += p.page > 0 ? "    </tabpage>\n" : "    </tabpage>\n   </tab>\n  </row>\n";
            if (p.page > 0)
                s += "    <tabpage>\n";
            page = p.page;
        }
        // The tab and its row stay open on purpose: the page entries that follow go inside them,
        // and the tags are closed at the return to page 0 or after the loop.
        if (p.control == Control::kPages) {
            s += "  <row>\n   <tab name=\"" + std::string(p.key) + "\">\n" + TextCombo(p, 4);
            continue;
        }
        // The first such entry is taken as the shadows and the next as the highlights, so their
        // order in the table matters. Both are held back because their block comes last.
        if (p.control == Control::kProtection) {
            protection[protection[0] ? 1 : 0] = &p;
            continue;
        }
        s += Row(p, page > 0 ? 5 : 2);
    }
    // A table that ends on a page had no later entry to trigger the closing tags.
    if (page > 0)
        s += "    </tabpage>\n   </tab>\n  </row>\n";
    s += "  <row>\n   <control>\n    <label><textitem name=\"leer\" text=\"\"/></label>\n   </control>\n  </row>\n";
    // One protection entry alone gets no block and, having been passed over in the loop, no row
    // either.
    if (protection[0] && protection[1])
        s += ProtectionBlock(*protection[0], *protection[1], table.protectionImages);
    return s + " </uidescription>\n</ipm>\n";
}

// The same number that a snapshot gives for too many reads, so the result alone does not tell the
// two apart.
constexpr int32_t kReadFailed = 16;

}  // namespace

// Returns the table's own description if it has one, else builds the text at the first call and
// hands out the kept copy afterwards. The lock is held during the building, so a second thread
// waits for the finished text.
const char* DescriptionOf(const EffectParameters& table)
{
    if (table.description)
        return table.description();
    static std::mutex mutex;
    // Keyed by the address of the first entry, so the entries must stay in place and unchanged,
    // and tables with different titles must not share them. Nodes of a std::map do not move and
    // none is erased here, which keeps the returned pointers valid as the map grows.
    static std::map<const ParameterEntry*, std::string> made;
    const std::lock_guard<std::mutex> lock(mutex);
    auto [it, inserted] = made.try_emplace(table.parameters.data());
    if (inserted)
        it->second = MakeDescription(table);
    return it->second.c_str();
}

// Gives the same block that MakeDescription appends, by the same rule of first shadows, then
// highlights; the result is empty unless the table has both.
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

// Pairs the image names that ImageChoice writes with the numbers of the pictures behind them. A
// change to the numbering there has to be made here too, or the dialog will ask for names that
// this list lacks.
std::vector<NamedPicture> PicturesOf(const EffectParameters& table)
{
    std::vector<NamedPicture> pictures;
    // Name and picture advance together: the stem "popupa" with first 200 and count 3 gives
    // popupa1 to popupa3 for 200 to 202. firstNumber shifts only the names.
    auto run = [&pictures](const std::string& stem, int32_t first, int count, int32_t digits, int firstNumber = 1) {
        for (int i = 0; i < count; ++i)
            pictures.push_back({PictureName(stem, firstNumber + i, digits), first + i});
    };
    for (const ParameterEntry& p : table.parameters) {
        // As the description numbers them: a group of its own names from 1,
        // the others counting on across the groups, or each from 1 again.
        int counted = p.groups.empty() ? p.choices : 0, perGroup = 0;
        // With picturesPerGroup the groups share the names from 1 on, so the largest decides: 3
        // and 5 items need 5 pictures. Counting on across the groups they need 8. A group with a
        // stem but no first picture of its own adds nothing to either count.
        for (const ChoiceGroup& g : p.groups) {
            if (g.images && g.firstPicture != 0)
                run(g.images, g.firstPicture, g.items, p.imageDigits);
            else if (g.images)
                continue;
            else if (p.picturesPerGroup)
                perGroup = std::max(perGroup, g.items);
            else
                counted += g.items;
        }
        // At most one of the two counts is nonzero, so the maximum simply picks the one in use. A
        // first picture of 0 means that the entry lists none.
        if (p.firstPicture != 0)
            run(PictureStem(p), p.firstPicture, std::max(counted, perGroup), p.imageDigits);
    }
    for (const PictureRun& r : table.pictures)
        run(r.names, r.firstPicture, r.count, r.digits, r.firstNumber);
    return pictures;
}

// Scales bytes to the host's range of 0..1; a component of 51 becomes 0.2. The divisor is a
// double, as an integer division would leave only 0 and 1.
void ColourDefault(const ParameterEntry& param, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = param.defaultColour[k] / 255.0;
}

namespace {

// The n of "slider<n>val", else -1.
int SliderNumber(std::string_view key)
{
    constexpr std::string_view kHead = "slider", kTail = "val";
    // Head and tail take 9 characters, and a key must be longer than that, so "sliderval" without
    // a digit is refused.
    if (key.size() <= kHead.size() + kTail.size() || !key.starts_with(kHead) || !key.ends_with(kTail))
        return -1;
    const std::string_view digits = key.substr(kHead.size(), key.size() - kHead.size() - kTail.size());
    int n = 0;
    for (const char c : digits) {
        // The limit is tested before the next digit is added, so n reaches 99999 at most and
        // cannot overflow: "slider99999val" gives 99999, while a sixth digit after 12345 gives -1.
        if (c < '0' || c > '9' || n > 9999)
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Lists the points, then the sliders by number, then the other entries in table order, and at the
// end the keys that have twins followed by the twins. A colour whose key has no slider number is
// left out; SetTableDefaults sets it after the list.
std::vector<const char*> ByNumberOrder(const EffectParameters& table)
{
    std::vector<const ParameterEntry*> numbered;
    std::vector<const char*> keys, protection, twins;
    for (const ParameterEntry& p : table.parameters)
        if (p.IsPoint())
            keys.push_back(p.key);
        else if (SliderNumber(p.key) >= 0)
            numbered.push_back(&p);
    // Compares the numbers and not the text, which would put "slider10val" before "slider2val".
    // Equal numbers keep their table order.
    std::stable_sort(numbered.begin(), numbered.end(), [](const ParameterEntry* a, const ParameterEntry* b) {
        return SliderNumber(a->key) < SliderNumber(b->key);
    });
    for (const ParameterEntry* p : numbered)
        keys.push_back(p->key);
    for (const ParameterEntry& p : table.parameters) {
        if (p.twin) {
            protection.push_back(p.key);
            twins.push_back(p.twin);
        } else if (!p.IsPoint() && !p.IsColour() && SliderNumber(p.key) < 0) {
            keys.push_back(p.key);
        }
    }
    // With shadows and highlights this gives both keys first and then both twins, not each key
    // beside its twin.
    keys.insert(keys.end(), protection.begin(), protection.end());
    keys.insert(keys.end(), twins.begin(), twins.end());
    return keys;
}

// The n of "slider<n>val" and of a page's "slider<n>val<page>", else -1.
int PageSliderNumber(std::string_view key)
{
    // Cuts the key after its first "val", so "slider3val2" is read as "slider3val" and gives 3;
    // the page digits play no part.
    const size_t tail = key.find("val");
    return tail == std::string_view::npos ? -1 : SliderNumber(key.substr(0, tail + 3));
}

// Lists the page controls and the points, then goes page by page with the sliders by number before
// the page's other entries. Keys with twins and then the twins come last, as in ByNumberOrder.
std::vector<const char*> ByPageOrder(const EffectParameters& table)
{
    std::vector<const char*> keys, protection, twins;
    int32_t pages = 0;
    for (const ParameterEntry& p : table.parameters) {
        if (p.control == Control::kPages)
            keys.push_back(p.key);
        pages = std::max(pages, p.page);
    }
    for (const ParameterEntry& p : table.parameters)
        if (p.IsPoint())
            keys.push_back(p.key);
    // Page 0, the entries on no page, last.
    for (int32_t n = 1; n <= pages + 1; ++n) {
        // With 2 pages n runs 1, 2, 3 and page takes 1, 2, 0. A table without pages runs once, for
        // page 0.
        const int32_t page = n <= pages ? n : 0;
        std::vector<const ParameterEntry*> numbered;
        for (const ParameterEntry& p : table.parameters)
            if (p.page == page && PageSliderNumber(p.key) >= 0)
                numbered.push_back(&p);
        std::stable_sort(numbered.begin(), numbered.end(), [](const ParameterEntry* a, const ParameterEntry* b) {
            return PageSliderNumber(a->key) < PageSliderNumber(b->key);
        });
        for (const ParameterEntry* p : numbered)
            keys.push_back(p->key);
        // The conditions keep out what is listed elsewhere: sliders just above, page controls and
        // points before the loop, twins after it. Colours are left to SetTableDefaults.
        for (const ParameterEntry& p : table.parameters)
            if (p.page == page && PageSliderNumber(p.key) < 0 && !p.twin && p.control != Control::kPages &&
                !p.IsPoint() && !p.IsColour())
                keys.push_back(p.key);
    }
    for (const ParameterEntry& p : table.parameters)
        if (p.twin) {
            protection.push_back(p.key);
            twins.push_back(p.twin);
        }
    keys.insert(keys.end(), protection.begin(), protection.end());
    keys.insert(keys.end(), twins.begin(), twins.end());
    return keys;
}

// Sorts by the places given in the table, where an entry and its twin have a place each: with
// place 5 and twinPlace 2 the twin comes first. A place of 0 or less keeps the key out of the
// list, and equal places keep table order.
std::vector<const char*> ByPlaceOrder(const EffectParameters& table)
{
    std::vector<std::pair<int32_t, const char*>> placed;
    for (const ParameterEntry& p : table.parameters) {
        if (p.place > 0)
            placed.push_back({p.place, p.key});
        if (p.twin && p.twinPlace > 0)
            placed.push_back({p.twinPlace, p.twin});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const char*> keys;
    for (const auto& p : placed)
        keys.push_back(p.second);
    return keys;
}

}  // namespace

// An explicit list in the table wins over the rule. An empty result is not an error:
// SetTableDefaults then goes through the table in its own order.
std::vector<const char*> DefaultsOrderOf(const EffectParameters& table)
{
    if (!table.defaultsOrder.empty())
        return {table.defaultsOrder.begin(), table.defaultsOrder.end()};
    switch (table.order) {
    case DefaultsOrder::kByNumber: return ByNumberOrder(table);
    case DefaultsOrder::kByPage: return ByPageOrder(table);
    case DefaultsOrder::kByPlace: return ByPlaceOrder(table);
    default: return {};
    }
}

// Writes the defaults to the host in the order that DefaultsOrderOf gives. Each key is looked up
// in the table by its characters, not its address, to find out whether it is a point, a colour or
// an int; a key that matches neither an entry nor a twin sets nothing. A twin gets the default of
// its entry.
void SetTableDefaults(const HostAccess& host, const EffectParameters& table)
{
    auto setColour = [&host](const ParameterEntry& p) {
        double colour[3];
        ColourDefault(p, colour);
        host.SetColour(p.key, colour);
    };
    const std::vector<const char*> order = DefaultsOrderOf(table);
    auto named = [&order](const ParameterEntry& p) {
        return std::any_of(order.begin(), order.end(),
                           [&p](const char* key) { return std::string_view(key) == p.key; });
    };
    for (const char* key : order)
        for (const ParameterEntry& p : table.parameters)
            if (std::string_view(key) == p.key && p.IsPoint())
                host.SetPoint(key, kUnplacedPoint);
            else if (std::string_view(key) == p.key && p.IsColour())
                setColour(p);
            else if (std::string_view(key) == p.key || (p.twin && std::string_view(key) == p.twin))
                host.SetInt(key, p.defaultValue);
    // With a list in force, only colours are made up for when it lacks them. An int or point that
    // is missing from the list is not set at all, so a new entry needs its place there.
    if (!order.empty()) {
        for (const ParameterEntry& p : table.parameters)
            if (p.IsColour() && !named(p))
                setColour(p);
        return;
    }
    // Without a list the table's own order holds, with a twin set right after its entry.
    for (const ParameterEntry& p : table.parameters) {
        if (p.IsColour()) {
            setColour(p);
            continue;
        }
        if (p.IsPoint()) {
            host.SetPoint(p.key, kUnplacedPoint);
            continue;
        }
        host.SetInt(p.key, p.defaultValue);
        if (p.twin)
            host.SetInt(p.twin, p.defaultValue);
    }
}

// An entry that is not clamped passes the value through. For a clamped one the minimum must not
// exceed the maximum, as std::clamp requires; with 0..100 a value of 130 becomes 100.
int32_t ClampToEntry(const ParameterEntry& param, int32_t value)
{
    return param.Clamped() ? std::clamp(value, param.minimum, param.maximum) : value;
}

// The result a failed read is answered with.
static int32_t FailedReadResult(const HostAccess& host, const EffectParameters& table, int32_t first)
{
    // Without answeredRead the snapshot's first failure stands. Otherwise that one parameter is
    // read again by its kind, and the result of this read, 0 included, replaces the first; the
    // value goes to a local and is dropped.
    if (!table.answeredRead)
        return first;
    for (const ParameterEntry& p : table.parameters) {
        if (std::string_view(p.key) != table.answeredRead)
            continue;
        if (p.IsColour()) {
            double colour[3];
            return host.GetColour(p.key, colour);
        }
        if (p.IsPoint()) {
            int32_t point[2];
            return host.GetPoint(p.key, point);
        }
    }
    // Reached by int entries and by a name that is not in the table at all.
    int32_t scratch = 0;
    return host.GetInt(table.answeredRead, &scratch);
}

// Sets the defaults straight into the settings, without the host and without clamping. Entries
// whose field is empty or belongs to other settings are passed over.
void FillDefaults(const EffectParameters& table, EffectSettings& settings, const void* settingsTag)
{
    for (const ParameterEntry& p : table.parameters) {
        const Field& f = p.field;
        // The field's members may be applied only to the settings type it was made for, and the
        // tag is what tells the types apart.
        if (f.owner != settingsTag)
            continue;
        if (f.IsInt())
            *f.Int(settings) = p.defaultValue;
        else if (f.colour)
            ColourDefault(p, settings.*f.colour);
        else if (f.point)
            std::copy(std::begin(kUnplacedPoint), std::end(kUnplacedPoint), settings.*f.point);
    }
}

// Runs in three steps: queue a read for each readable entry, commit them together, clamp the ints.
// A return before the commit leaves the settings as they were. The snapshot's limit of 32 applies,
// so a table with more readable entries fails with 16.
int32_t ReadTable(const HostAccess& host, const EffectParameters& table, EffectSettings& settings,
                  const void* settingsTag)
{
    // Where a value read with the others but kept nowhere goes.
    int32_t discardedValue = 0;
    double discardedColour[3] = {};
    int32_t discardedPoint[2] = {};
    ParameterSnapshot snapshot(host);
    for (const ParameterEntry& p : table.parameters) {
        const Field& f = p.field;
        // A field that is filled in must belong to these settings, match the entry's kind and be
        // readable. One that does not fit fails the whole read instead of being skipped as in
        // FillDefaults.
        if (!f.Empty() && (f.owner != settingsTag || p.IsColour() != (f.colour != nullptr) ||
                           p.IsPoint() != (f.point != nullptr) || !p.Read()))
            return kReadFailed;
        if (!p.Read())
            continue;
        // An entry without a field is still read, into a discard, so a host that lacks this
        // parameter fails the read as well.
        if (p.IsColour())
            snapshot.Colour(p.key, f.colour ? settings.*f.colour : discardedColour);
        else if (p.IsPoint())
            snapshot.Point(p.key, f.point ? settings.*f.point : discardedPoint);
        else
            snapshot.Int(p.key, f.IsInt() ? f.Int(settings) : &discardedValue);
    }
    if (const int32_t result = snapshot.Commit())
        return FailedReadResult(host, table, result);
    // Must follow the commit, which is what stores the values. The owner needs no second test,
    // since the first loop returned on a foreign field. Only the settings are clamped; nothing is
    // written back to the host.
    for (const ParameterEntry& p : table.parameters)
        if (p.field.IsInt())
            *p.field.Int(settings) = ClampToEntry(p, *p.field.Int(settings));
    return 0;
}

// Passes the change on for each entry with a twin, without testing here whether it concerns that
// entry or is null.
void MirrorTableTwins(EffectBase& effect, const EffectParameters& table, const ParameterChange* change)
{
    for (const ParameterEntry& p : table.parameters)
        if (p.twin)
            effect.MirrorParameter(change, p.key, p.twin);
}

}  // namespace qvr3

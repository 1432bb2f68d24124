// How a "combobox" reads its entries, name and groups, without windows.
#include "XMLReading.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace fxsuite {

namespace {

// Entries as "text|image|group" joined by ", "; translated texts marked "T:".
std::string ComboEntriesOf(const xmlread::ComboItems& items)
{
    // Texts, images and groups are parallel lists read by one index, so entry i is made of element
    // i of each.
    std::string out;
    for (size_t i = 0; i < items.texts.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += (items.texts[i] + "|" + items.images[i] + "|" + items.groups[i]).ToStdString();
    }
    return out;
}

// Wraps the children in a root element and hands that root to the reader. The "T:" translator
// stands in for the real one, so an expected string shows which fields passed through translation.
// A failed load is a non-fatal check: the test goes on and names the XML that did not parse.
xmlread::ComboItems ReadComboText(const std::string& children)
{
    wxXmlDocument document;
    wxStringInputStream stream(wxString::FromUTF8("<combobox>" + children + "</combobox>"));
    EXPECT_TRUE(document.Load(stream, "UTF-8")) << children;
    return xmlread::ReadComboItems(document.GetRoot(), [](const wxString& text) { return "T:" + text; });
}

}  // namespace

// Each case checks three results of one read: the name of the box, its entries in order, and
// whether it counts as grouped.
TEST(XMLComboReadingTest, EntriesNameAndGrouping)
{
    struct Case {
        const char* what;
        std::string children;
        const char* name;
        const char* entries;
        bool grouped;
    };
    // A missing text shows up as a single blank, so in "T:x|i1|T:A,  |i2|T:A" the first space
    // after the comma belongs to the separator and the second is the text of the entry. A
    // "dynamic" child gives an entry with all three fields empty, "||". Grouping holds only while
    // every kept entry has a groupname attribute, even an empty one.
    const Case cases[] = {
        {"same name on every item",
         R"(<textitem name="p" text="a"/><textitem name="p" text="b"/><textitem name="p" text="c"/>)", "p",
         "T:a||, T:b||, T:c||", false},
        {"picture items with groups",
         R"(<imageitem name="f" image="i1" text="x" groupname="A"/><imageitem name="f" image="i2" groupname="A"/>)"
         R"(<imageitem name="f" image="i3" text="z" groupname="B"/>)",
         "f", "T:x|i1|T:A,  |i2|T:A, T:z|i3|T:B", true},
        {"text item groups are not translated", R"(<textitem name="n" text="x" groupname="G"/>)", "n", "T:x||G", true},
        {"empty group name still groups", R"(<textitem name="n" text="x" groupname=""/>)", "n", "T:x||", true},
        {"one item without group ungroups", R"(<imageitem name="f" image="i" groupname="A"/><textitem text="t"/>)", "f",
         " |i|T:A, T:t||", false},
        {"unnamed items before the first name are dropped",
         R"(<textitem text="lost"/><textitem name="n" text="kept"/><textitem text="also"/>)", "n", "T:kept||, T:also||",
         false},
        {"picture item without image dropped, its name taken",
         R"(<imageitem name="f" text="x" groupname="A"/><imageitem image="i" text="y" groupname="A"/>)", "f",
         "T:y|i|T:A", true},
        {"dynamic names the box and ungroups", R"(<textitem name="a" text="x" groupname="G"/><dynamic name="d"/>)", "d",
         "T:x||G, ||", false},
        {"dynamic without name", R"(<dynamic/><textitem name="a" text="x"/>)", "a", "||, T:x||", false},
        {"other children and comments ignored", R"(<!-- c --><other name="o"/><textitem name="n"/>)", "n", " ||",
         false},
    };
    for (const Case& c : cases) {
        const xmlread::ComboItems items = ReadComboText(c.children);
        EXPECT_EQ(items.name, c.name) << c.what;
        EXPECT_EQ(ComboEntriesOf(items), c.entries) << c.what;
        EXPECT_EQ(items.grouped, c.grouped) << c.what;
    }
}

// InsertGroupHeaders changes the lists in place and returns the header texts. A header goes in
// wherever the group differs from the entry before, so groups that are not neighbours are not
// merged: A, B, A gives three headers.
TEST(XMLComboReadingTest, HeadersStartEveryRunOfNeighbouringGroups)
{
    struct Case {
        std::vector<std::string> groups;
        const char* entries;
        std::vector<std::string> headers;
    };
    // In the first case three items become five entries: headers land at 0 and 3, and item 2 moves
    // to index 4. Two empty groups still get one header, a bare "@", while an empty list gets
    // none.
    const Case cases[] = {
        {{"A", "A", "B"}, "@A, 0, 1, @B, 2", {"@A", "@B"}},
        {{"A", "B", "A"}, "@A, 0, @B, 1, @A, 2", {"@A", "@B", "@A"}},
        {{"", ""}, "@, 0, 1", {"@"}},
        {{}, "", {}},
    };
    for (const Case& c : cases) {
        xmlread::ComboItems items;
        for (size_t i = 0; i < c.groups.size(); ++i) {
            // Each text is the item's index before the call, so the joined result shows both the
            // order and the places of the headers.
            items.texts.push_back(std::to_string(i));
            items.images.push_back("img" + std::to_string(i));
            items.groups.push_back(c.groups[i]);
        }
        const std::vector<wxString> headers = xmlread::InsertGroupHeaders(items);
        std::string entries;
        for (size_t i = 0; i < items.texts.size(); ++i) {
            entries += (i > 0 ? ", " : "") + items.texts[i].ToStdString();
            // Headers carry no picture; items keep theirs.
            EXPECT_EQ(items.images[i].empty(), items.texts[i].StartsWith("@")) << entries;
        }
        EXPECT_EQ(entries, c.entries);
        // This must stop the test on a mismatch, because the loop below indexes both lists by the
        // size of one.
        ASSERT_EQ(headers.size(), c.headers.size()) << c.entries;
        for (size_t i = 0; i < headers.size(); ++i)
            EXPECT_EQ(headers[i], c.headers[i]);
    }
}

}  // namespace fxsuite

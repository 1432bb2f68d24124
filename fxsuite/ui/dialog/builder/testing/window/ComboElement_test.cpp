// The combo box element built in a real window: entries, headers, pictures,
// the run-time entries, the stored index and the layout read back.
#include "BuilderHarness.h"

#include "imaging/pixels/BitmapImage.h"
#include "params/testing/RecordingListener.h"
#include "ui/controls/lists/IconicComboBox.h"
#include "ui/dialog/builder/XMLControlElements.h"

#include <optional>

namespace fxsuite {

using namespace buildertest;

namespace {

// Joins the texts in list order with commas, so that a whole box can be compared in one check.
// Group headers are entries too and show up with their leading "@", as in "@A,x,y"; an empty box
// gives an empty string.
std::string ComboTextsOf(const IconicComboBox& box)
{
    std::string out;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        out += (i > 0 ? "," : "") + box.GetString(i).ToStdString();
    return out;
}

}  // namespace

using ComboElementTest = BuilderTest;

// The stored index counts positions in the finished list, headers included. The cases therefore
// check the texts, the grouping, the selection and the pictures together, as a header shifts all
// that follows it.
TEST_F(ComboElementTest, PlainAndGroupedBoxesSelectTheStoredIndex)
{
    // The parameter is given this object's address. Being static, the bitmap outlives the
    // fixture's parameter set.
    static const BitmapImage thumb(12, 9, 3, std::vector<uint8_t>(12 * 9 * 3, 90));
    params.SetBitmapHandle("qvr3::Test.thumb", &thumb);
    // `selection` and `storedAfter` are kept apart because they can differ: with nothing stored
    // the box selects nothing (-1) while the parameter becomes 0. `pictured` lists the positions
    // that must have a bitmap.
    struct Case {
        const char* what;
        std::string children;
        std::optional<int> stored;
        const char* texts;
        bool grouped;
        int selection;
        int storedAfter;
        std::vector<int> pictured;
    };
    const std::string five =
        R"(<textitem name="p" text="a"/><textitem name="p" text="b"/>)"
        R"(<textitem name="p" text="c"/><textitem name="p" text="d"/><textitem name="p" text="e"/>)";
    const std::string groups = R"(<imageitem name="p" image="thumb" text="x" groupname="A"/>)"
                               R"(<imageitem name="p" image="thumb" text="y" groupname="A"/>)"
                               R"(<imageitem name="p" image="none" text="z" groupname="B"/>)";
    // In "headers counted" the list is 0 "@A", 1 "x", 2 "y", 3 "@B", 4 "z", so index 4 selects "z"
    // and the pictures sit at 1 and 2. One item without a group removes all headers: "x" and "y"
    // move to 0 and 1, and the textless item shows as a blank. Index 5 of five entries is written
    // back as -1, but -2 stays as it was.
    const Case cases[] = {
        {"five plain entries", five, 2, "a,b,c,d,e", false, 2, 2, {}},
        {"headers counted", groups, 4, "@A,x,y,@B,z", true, 4, 4, {1, 2}},
        {"neighbours only",
         R"(<textitem name="p" text="1" groupname="A"/><textitem name="p" text="2" groupname="B"/>)"
         R"(<textitem name="p" text="3" groupname="A"/>)",
         {},
         "@A,1,@B,2,@A,3",
         true,
         -1,
         0,
         {}},
        {"one ungrouped item", groups + R"(<textitem name="p"/>)", 1, "x,y,z, ", false, 1, 1, {0, 1}},
        {"index past the end", five, 5, "a,b,c,d,e", false, -1, -1, {}},
        {"negative index", five, -2, "a,b,c,d,e", false, -1, -2, {}},
        {"nothing stored", five, {}, "a,b,c,d,e", false, -1, 0, {}},
    };
    for (const Case& c : cases) {
        // Both keys outlast a build, so both are cleared; a leftover index would spoil "nothing
        // stored".
        params.RemoveParam("qvr3::Test.p");
        params.RemoveParam("qvr3::Test.p.values");
        RecordingListener earlier;
        if (c.stored) {
            params.SetInt("qvr3::Test.p", *c.stored, false);
            params.BindListener("qvr3::Test.p", &earlier, 0);
        }
        XMLUIItemPtr item = BuildItem("<combobox>" + c.children + "</combobox>");
        ASSERT_TRUE(item) << c.what;
        auto* box = FindNamed<IconicComboBox>(holder, "p");
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(ComboTextsOf(*box), c.texts) << c.what;
        EXPECT_EQ(box->Grouped(), c.grouped) << c.what;
        EXPECT_EQ(box->GetSelection(), c.selection) << c.what;
        EXPECT_EQ(params.GetIntOrZero("qvr3::Test.p"), c.storedAfter) << c.what;
        EXPECT_EQ(params.GetParam("qvr3::Test.p")->GetListener(), box) << c.what;
        EXPECT_EQ(*names.Find(box->GetId()), "qvr3::Test.p") << c.what;
        // The earlier listener must hear nothing, even where the build writes -1 over a stored 5.
        EXPECT_TRUE(earlier.calls.empty()) << c.what;
        std::vector<int> pictured;
        for (int i = 0; i < static_cast<int>(box->GetCount()); ++i)
            if (box->ItemBitmap(i) != nullptr)
                pictured.push_back(i);
        EXPECT_EQ(pictured, c.pictured) << c.what;
        // A name that is no bitmap ("none") gives its entry no picture.
        for (int i : c.pictured)
            EXPECT_EQ(box->ItemBitmap(i)->GetSize(), wxSize(12, 9)) << c.what;
        // The sizer was not given to a window, so it is freed here; the combo box stays with its
        // panel.
        delete item->sizer;
    }
}

// The entries come from the text parameter named after the item plus ".values", split at
// semicolons. It has to exist before the build: only then does a later change of the text reach
// the box, as the two halves of the test show.
TEST_F(ComboElementTest, EntriesSuppliedAtRunTimeReplaceTheDescriptions)
{
    params.SetString("qvr3::Test.film.values", "Slide;Negative;Paper", false);
    params.SetInt("qvr3::Test.film", 1, false);
    XMLUIItemPtr item = BuildItem(R"(<combobox><dynamic name="film"/></combobox>)");
    ASSERT_TRUE(item);
    auto* box = FindNamed<IconicComboBox>(holder, "film");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ComboTextsOf(*box), "Slide,Negative,Paper");
    EXPECT_EQ(box->GetSelection(), 1);
    EXPECT_EQ(params.GetParam("qvr3::Test.film.values")->GetListener(), box);
    // The effect may replace them later.
    params.SetString("qvr3::Test.film.values", "One;Two", true);
    EXPECT_EQ(ComboTextsOf(*box), "One,Two");
    delete item->sizer;

    // Without the text, binding leaves an integer 0 and the entries stay.
    XMLUIItemPtr plain = BuildItem(R"(<combobox><textitem name="mode" text="a"/></combobox>)");
    auto* modeBox = FindNamed<IconicComboBox>(holder, "mode");
    ASSERT_NE(modeBox, nullptr);
    ASSERT_NE(params.GetParam("qvr3::Test.mode.values"), nullptr);
    EXPECT_EQ(params.GetParam("qvr3::Test.mode.values")->GetType(), kParamInt);
    EXPECT_EQ(params.GetIntOrZero("qvr3::Test.mode.values"), 0);
    // This notifies just as the change to "film" did, but here the parameter began as an integer,
    // and the box keeps its single entry "a".
    params.SetString("qvr3::Test.mode.values", "x;y", true);
    EXPECT_EQ(ComboTextsOf(*modeBox), "a");
    delete plain->sizer;
}

// Centring puts the box between two empty spacers that share the spare width equally, and leaves
// the item's own alignment at 0. Right alignment is the default, so "right" and no attribute must
// give the same tree.
TEST_F(ComboElementTest, CentredOrRightAlignedLayouts)
{
    struct Case {
        const char* alignment;
        const char* tree;
        int itemAlignment;
    };
    const Case cases[] = {
        {R"( alignment="center")", "V(H(s0x0*1 <c> s0x0*1) s15x15)", 0},
        {R"( alignment="right")", "V(s10x10 <c>+f200 s9x9)", wxALIGN_RIGHT},
        {"", "V(s10x10 <c>+f200 s9x9)", wxALIGN_RIGHT},
    };
    for (const Case& c : cases) {
        XMLUIItemPtr item =
            BuildItem(std::string("<combobox") + c.alignment + R"(><textitem name="c" text="a"/></combobox>)");
        ASSERT_TRUE(item) << c.alignment;
        EXPECT_EQ(DescribeSizer(item->sizer), c.tree) << c.alignment;
        EXPECT_EQ(item->alignment, c.itemAlignment) << c.alignment;
        EXPECT_EQ(item->growth, kGrowWide);
        // The box is reachable only through the sizer; an item with both would offer it twice.
        EXPECT_EQ(item->window, nullptr);
        delete item->sizer;
    }
}

// Builds a whole panel, so the row and control elements are part of the path as well. The popup is
// told to send its event for entry 1 directly, without being opened.
TEST_F(ComboElementTest, AChoiceReachesTheCallbackWithItsIndex)
{
    wxPanel* panel = BuildBlocks(
        R"(<row><control><combobox><textitem name="c" text="a"/><textitem name="c" text="b"/></combobox></control>)"
        R"(</row>)");
    ASSERT_NE(panel, nullptr);
    auto* box = FindNamed<IconicComboBox>(panel, "c");
    ASSERT_NE(box, nullptr);
    auto* popup = dynamic_cast<IconicComboBoxPopup*>(box->GetPopupControl());
    ASSERT_NE(popup, nullptr);
    popup->SendItemEvent(1);
    // The choice may be delivered later, so the test waits for the sink before it reads the first
    // event.
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    EXPECT_EQ(sink.events[0].type, wxEVT_COMMAND_COMBOBOX_SELECTED);
    EXPECT_EQ(sink.events[0].integer, 1);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.c");
}

}  // namespace fxsuite

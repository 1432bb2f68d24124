// The check box, list box and histogram elements built in a real window:
// their states, bindings, the id map and the parameter set read back.
#include "BuilderHarness.h"

#include "params/testing/RecordingListener.h"
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/curves/HistogramDisplay.h"
#include "ui/controls/lists/ListBox.h"
#include "ui/dialog/builder/XMLControlElements.h"

#include <optional>

namespace fxsuite {

using namespace buildertest;

using CheckListElementsTest = BuilderTest;

// Each case builds one check box from a description loaded for the filter class "qvr3::Test", so
// an item named "c" belongs to the parameter "qvr3::Test.c". A stored value is expected to win
// over the description, and the last default element counts where nothing is stored. A stored 5
// ticks the box but stays 5, because building must not normalise the effect's own value to 1.
TEST_F(CheckListElementsTest, CheckBoxesStartFromTheirDefaultOrTheStoredValue)
{
    // An empty `stored` means that the parameter does not exist before the build. `value` is what
    // it must hold afterwards, which is not simply `ticked` as a number: a stored 5 gives a ticked
    // box and the value 5.
    struct Case {
        const char* what;
        const char* children;
        std::optional<int> stored;
        bool ticked;
        int value;
    };
    // Only the lower-case word "true" ticks here: "TRUE" leaves the box at 0, and in "last default
    // counts" the later "no" undoes the earlier "true".
    const Case cases[] = {
        {"default false", R"(<textitem name="c" text="Keep"/><default>false</default>)", {}, false, 0},
        {"default true", R"(<textitem name="c" text="Keep"/><default>true</default>)", {}, true, 1},
        {"capitals", R"(<textitem name="c" text="Keep"/><default>TRUE</default>)", {}, false, 0},
        {"last default counts", R"(<textitem name="c"/><default>true</default><default>no</default>)", {}, false, 0},
        {"no default", R"(<textitem name="c" text="Keep"/>)", {}, false, 0},
        {"stored non-zero kept", R"(<textitem name="c"/><default>false</default>)", 5, true, 5},
        {"stored zero wins", R"(<textitem name="c"/><default>true</default>)", 0, false, 0},
    };
    for (const Case& c : cases) {
        // The parameter set lives as long as the test, so the previous case's value has to go.
        // Otherwise the 1 left by "default true" would count as a stored value in "capitals" and
        // tick the box.
        params.RemoveParam("qvr3::Test.c");
        names = IdNameMap();
        // Bound before the build to show two things afterwards: the check box takes over as the
        // parameter's listener, and the listener it displaces is not notified on the way.
        RecordingListener earlier;
        if (c.stored) {
            // Set before `earlier` is bound, so that this preparation cannot itself appear among
            // the recorded calls.
            params.SetInt("qvr3::Test.c", *c.stored, false);
            params.BindListener("qvr3::Test.c", &earlier, 0);
        }
        XMLUIItemPtr item = BuildItem(std::string("<checkbox>") + c.children + "</checkbox>");
        ASSERT_TRUE(item) << c.what;
        // Read as a vertical sizer with a 10x10 spacer, the box, and a 9x9 spacer. The flag 200 is
        // the hexadecimal value of wxALIGN_RIGHT.
        EXPECT_EQ(DescribeSizer(item->sizer), "V(s10x10 <c>+f200 s9x9)") << c.what;
        EXPECT_EQ(item->alignment, wxALIGN_RIGHT);
        EXPECT_EQ(item->growth, kGrowWide);
        // BuildItem makes a new `holder` for each call, so this search cannot return the box of an
        // earlier case, although they share the name "c".
        auto* box = FindNamed<CheckBox>(holder, "c");
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(box->GetValue(), c.ticked) << c.what;
        EXPECT_EQ(params.GetIntOrZero("qvr3::Test.c"), c.value) << c.what;
        EXPECT_EQ(params.GetParam("qvr3::Test.c")->GetListener(), box) << c.what;
        EXPECT_EQ(*names.Find(box->GetId()), "qvr3::Test.c") << c.what;
        EXPECT_TRUE(earlier.calls.empty()) << c.what;
        EXPECT_EQ(box->GetForegroundColour(), kLabelGrey);
        // No window has been given this sizer, so the test has to free it. Deleting a sizer leaves
        // its windows alone; the box still belongs to `holder`.
        delete item->sizer;
    }
}

// Both the name and the label carry leading blanks in the description. The name is checked by
// finding the box as "tick", the label by comparing widths, and the click then follows the path
// from the box to the sink.
TEST_F(CheckListElementsTest, CheckBoxLabelIsTrimmedAndAClickReachesTheCallback)
{
    // Starting ticked makes the click an untick, so the event must carry 0.
    XMLUIItemPtr item =
        BuildItem(R"(<checkbox><textitem name="  tick" text="   Soft"/><default>true</default></checkbox>)");
    ASSERT_TRUE(item);
    // Looked up before the next BuildItem, which points `holder` at another panel. The first panel
    // stays a child of the frame, so `box` remains valid.
    auto* box = FindNamed<CheckBox>(holder, "tick");
    ASSERT_NE(box, nullptr);
    // The label stands before the box, as wide as the same text untrimmed.
    XMLUIItemPtr plain = BuildItem(R"(<checkbox><textitem name="plain" text="Soft"/></checkbox>)");
    auto* reference = FindNamed<CheckBox>(holder, "plain");
    ASSERT_NE(reference, nullptr);
    // Comparing with a second box, instead of a fixed number of pixels, keeps the check
    // independent of the font in use.
    EXPECT_EQ(box->GetLayout().text.width, reference->GetLayout().text.width);
    EXPECT_LT(box->GetLayout().text.x, box->GetLayout().box.x);
    delete plain->sizer;
    // SetSizer hands the sizer to the panel, which then frees it; hence there is no delete for
    // this one. The size and the Layout call must come before the click, whose position is taken
    // from the laid-out box.
    box->GetParent()->SetSizer(item->sizer);
    box->GetParent()->SetSize(300, 60);
    box->GetParent()->Layout();
    Click(box, box->GetLayout().box.GetPosition() + wxPoint(3, 3));
    EXPECT_FALSE(box->GetValue());
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].type, wxEVT_COMMAND_CHECKBOX_CLICKED);
    EXPECT_EQ(sink.events[0].integer, 0);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.tick");
}

// An element without children yields an empty item and takes no entry in the id map. In the row,
// the empty control must not stop its neighbour "k" from being built. The map is shared by both
// builds, so the final count of 1 is the entry for "k" alone.
TEST_F(CheckListElementsTest, CheckBoxWithoutChildBuildsNothingAndLeavesItsSiblings)
{
    EXPECT_FALSE(BuildItem("<checkbox/>"));
    EXPECT_EQ(names.Count(), 0u);
    wxPanel* panel = BuildBlocks(
        R"(<row><control><checkbox/></control><control><checkbox><textitem name="k"/></checkbox></control></row>)");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(FindNamed<CheckBox>(panel, "k"), nullptr);
    EXPECT_EQ(names.Count(), 1u);
}

// The list keeps its state under the item's name plus ".selectedIndex". The stored index is
// applied in single selection and ignored in multiple selection, which is what a list without the
// attribute gets.
TEST_F(CheckListElementsTest, ListBoxesTakeStoredIndexOnlyInSingleSelection)
{
    struct Case {
        const char* what;
        const char* attributes;
        std::optional<int> stored;
        std::vector<int> marked;
        bool multiple;
        bool enabled;
    };
    // The list has three entries, so valid indexes run from 0 to 2; 3 and -1 both mark nothing
    // instead of being clamped. For `enabled`, "yes" disables the list just as "false" does.
    const Case cases[] = {
        {"multiple by default ignores the index", "", 1, {}, true, true},
        {"single takes the index", R"( multiselect="false")", 1, {1}, false, true},
        {"single, index past the end", R"( multiselect="false")", 3, {}, false, true},
        {"single, negative index", R"( multiselect="false")", -1, {}, false, true},
        {"single, nothing stored", R"( multiselect="no")", {}, {}, false, true},
        {"disabled", R"( enabled="false")", {}, {}, true, false},
        {"enabled other than true", R"( enabled="yes")", {}, {}, true, false},
    };
    for (const Case& c : cases) {
        // Without this, "single, nothing stored" would start from the -1 of the case before it.
        params.RemoveParam("qvr3::Test.lst.selectedIndex");
        if (c.stored)
            params.SetInt("qvr3::Test.lst.selectedIndex", *c.stored, false);
        // The XML comment is not counted, while each of the three elements becomes an entry
        // whatever its tag. The first entry has no name, so the list takes "lst" from the second,
        // and the later "else" does not replace it.
        XMLUIItemPtr item = BuildItem(std::string("<listbox") + c.attributes +
                                      R"(><!-- note --><entry text="One"/><entry name="lst" text="Two"/>)"
                                      R"(<other name="else"/></listbox>)");
        ASSERT_TRUE(item) << c.what;
        // The list is handed back as the item's window, not inside a sizer, so the loop has
        // nothing to delete.
        auto* list = dynamic_cast<ListBox*>(item->window);
        ASSERT_NE(list, nullptr) << c.what;
        // The window's own name does not follow the entry, which is why the list is taken from the
        // item and not searched for by name.
        EXPECT_EQ(list->GetName(), "listBox");
        ASSERT_EQ(list->GetCount(), 3) << c.what;
        EXPECT_EQ(list->GetText(0), "One");
        EXPECT_EQ(list->GetText(2), "");
        std::vector<int> marked;
        list->GetSelections(marked);
        EXPECT_EQ(marked, c.marked) << c.what;
        EXPECT_EQ(list->HasFlag(wxLB_EXTENDED), c.multiple) << c.what;
        EXPECT_TRUE(list->HasFlag(wxNO_BORDER));
        EXPECT_EQ(list->IsEnabled(), c.enabled) << c.what;
        EXPECT_EQ(list->GetForegroundColour(), wxColour(157, 157, 157));
        EXPECT_EQ(list->GetBackgroundColour(), wxColour(51, 51, 51));
        EXPECT_EQ(*names.Find(list->GetId()), "qvr3::Test.lst") << c.what;
        EXPECT_EQ(params.GetParam("qvr3::Test.lst"), nullptr) << c.what;
        // Building creates the index parameter even when nothing was stored. The assertion also
        // guards the dereference that follows.
        ASSERT_NE(params.GetParam("qvr3::Test.lst.selectedIndex"), nullptr) << c.what;
        EXPECT_EQ(params.GetParam("qvr3::Test.lst.selectedIndex")->GetListener(), list) << c.what;
        EXPECT_EQ(item->growth, kGrowWide);
    }
}

TEST_F(CheckListElementsTest, ListBoxPressReachesTheCallbackWithTheLowestMarkedEntry)
{
    XMLUIItemPtr item = BuildItem(R"(<listbox><e name="l" text="A"/><e text="B"/><e text="C"/></listbox>)");
    auto* list = dynamic_cast<ListBox*>(item->window);
    ASSERT_NE(list, nullptr);
    list->SetSize(list->GetBestSize());
    // Makes the list handle its new size before RowRect is asked where a row lies.
    list->SendSizeEvent();
    const wxRect row = list->RowRect(2);
    SendMouse(list, wxEVT_LEFT_DOWN, row.GetPosition() + wxPoint(2, row.height / 2), true);
    // The event may arrive after the press has returned, so the test waits for it. With only row 2
    // marked, the lowest marked entry is 2.
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    EXPECT_EQ(sink.events[0].type, wxEVT_COMMAND_LISTBOX_SELECTED);
    EXPECT_EQ(sink.events[0].integer, 2);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.l");
}

TEST_F(CheckListElementsTest, ASingleSelectionListKeepsOneMarkWhateverTheClickOrTheEffectSets)
{
    XMLUIItemPtr item =
        BuildItem(R"(<listbox multiselect="false"><e name="l" text="A"/><e text="B"/><e text="C"/></listbox>)");
    auto* list = dynamic_cast<ListBox*>(item->window);
    ASSERT_NE(list, nullptr);
    list->SetSize(list->GetBestSize());
    list->SendSizeEvent();
    const wxRect first = list->RowRect(0), third = list->RowRect(2);
    SendMouse(list, wxEVT_LEFT_DOWN, first.GetPosition() + wxPoint(2, first.height / 2), true);
    // Built by hand because the press must carry the Ctrl key, which in a list with multiple
    // selection would add a mark.
    wxMouseEvent ctrl(wxEVT_LEFT_DOWN);
    ctrl.SetEventObject(list);
    ctrl.SetPosition(third.GetPosition() + wxPoint(2, third.height / 2));
    ctrl.SetLeftDown(true);
    ctrl.SetControlDown(true);
    list->GetEventHandler()->ProcessEvent(ctrl);
    std::vector<int> marked;
    list->GetSelections(marked);
    EXPECT_EQ(marked, (std::vector<int>{2})) << "Ctrl does not add a second mark";
    // The last argument asks for listeners to be told; the list is the listener of this parameter
    // and moves its mark from 2 to 1.
    params.SetInt("qvr3::Test.l.selectedIndex", 1, true);
    marked.clear();
    list->GetSelections(marked);
    EXPECT_EQ(marked, (std::vector<int>{1})) << "the effect's index replaces the mark";
}

TEST_F(CheckListElementsTest, HistogramsShareTheBandTextsAndOverviewOfTheirFilter)
{
    // A histogram the effect already measured keeps its figures.
    std::vector<double> bins(16, 3.0);
    // Holds a pointer into `bins`, which therefore has to outlive every use of the data.
    const HistogramData measured{1, 16, {bins.data()}};
    params.SetHistogram("qvr3::Test.AdvancedHistogram", &measured);
    // Unlike the measured histogram, this stored text is not kept: the build is expected to
    // overwrite it with "A".
    params.SetString("qvr3::Test.RedIntegral", "12.5%", false);
    wxPanel* panel = BuildBlocks(R"(<row><control><histogram name="first" view="x" backgroundColor="1"/></control>)"
                                 R"(<control><histogram name="second"/></control></row>)");
    ASSERT_NE(panel, nullptr);
    auto* first = FindNamed<HistogramDisplay>(panel, "first");
    auto* second = FindNamed<HistogramDisplay>(panel, "second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetSize().y, 120);
    EXPECT_GE(first->GetSize().x, 192);
    // The description asks for backgroundColor "1", yet the display keeps its own grey.
    EXPECT_EQ(first->GetBackgroundColour(), wxColour(41, 41, 41));
    EXPECT_EQ(*names.Find(first->GetId()), "qvr3::Test.first");
    EXPECT_EQ(*names.Find(second->GetId()), "qvr3::Test.second");
    const std::pair<const char*, const char*> letters[] = {
        {"RedIntegral", "A"}, {"GreenIntegral", "B"}, {"BlueIntegral", "C"}, {"OrangeIntegral", "D"}};
    for (const auto& [key, letter] : letters) {
        EXPECT_EQ(params.GetStringOrEmpty(wxString("qvr3::Test.") + key), letter) << key;
        // The last histogram built listens to the shared texts.
        EXPECT_EQ(params.GetParam(wxString("qvr3::Test.") + key)->GetListener(), second) << key;
    }
    // The types are asserted first because the casts below are static and would not notice a
    // different kind of parameter.
    for (const char* name : {"first", "second", "AdvancedHistogram"})
        ASSERT_EQ(params.GetParam(wxString("qvr3::Test.") + name)->GetType(), kParamHistogram) << name;
    EXPECT_EQ(params.GetParam("qvr3::Test.first")->GetListener(), first);
    const auto* overview = static_cast<HistogramParam*>(params.GetParam("qvr3::Test.AdvancedHistogram"));
    EXPECT_EQ(overview->GetValue().binCount, 16);
    // A histogram with no earlier data starts with four channels, one for each letter above.
    EXPECT_EQ(static_cast<HistogramParam*>(params.GetParam("qvr3::Test.first"))->GetValue().channelCount, 4);
    EXPECT_EQ(params.GetParam("qvr3::Test.second")->GetListener(), second);
    EXPECT_TRUE(first->ComputesIntegrals() && second->ComputesIntegrals()) << "the builder sets the display to compute";

    // The effect's figures go; a second build shows the letters again.
    params.SetString("qvr3::Test.GreenIntegral", "40.0%", true);
    // A child window is deleted at once by Destroy, so the old displays are gone before the second
    // build binds the same keys.
    panel->Destroy();
    ASSERT_NE(BuildBlocks(R"(<row><control><histogram name="first"/></control></row>)"), nullptr);
    EXPECT_EQ(params.GetStringOrEmpty("qvr3::Test.GreenIntegral"), "B");
    EXPECT_TRUE(sink.events.empty());
}

}  // namespace fxsuite

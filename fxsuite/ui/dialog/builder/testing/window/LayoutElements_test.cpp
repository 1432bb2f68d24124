// Built panels read back: sizer trees, windows, ids and parameters of the
// layout elements and of the framework's matching and naming rules.
#include "BuilderHarness.h"

#include "host/filterlist/ControlPointType.h"
#include "params/testing/RecordingListener.h"
#include "ui/controls/lists/IconicComboBox.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/sliders/Slider.h"
#include "ui/controls/pages/Twirler.h"

namespace fxsuite {

using namespace buildertest;

namespace {

// A plain button element: a window of known name and no widths.
std::string Button(const std::string& name, const std::string& extra = "")
{
    // The name serves as both the window name and the label. It goes in unescaped, so it must be
    // valid inside an XML attribute, and extra must begin with a space because it directly follows
    // the closing quote of text.
    return "<control><button><textitem name=\"" + name + "\" text=\"" + name + "\"" + extra + "/></button></control>";
}

std::string SliderElement(const std::string& name, const std::string& label)
{
    // Must keep starting with the nine characters of "<control>": a test below cuts them off with
    // substr(9) to put its own opening tag there.
    return "<control><slider><textitem name=\"" + name + "\" text=\"" + label +
           "\"/><minvalue>0</minvalue><maxvalue>100</maxvalue></slider></control>";
}

using LayoutElementsTest = BuilderTest;

// Compares the sizer tree of each block list with a compact description. H and V are horizontal
// and vertical boxes, G2 a grid of two columns, s22x0 a spacer of 22 by 0, <a> the window named a,
// *1 a proportion and +E an expanded item. The first block that stacks decides the outer box: a
// leading row gives V, while a leading column gives H and even a later row then joins side by
// side.
TEST_F(LayoutElementsTest, BlocksStackByTheirFirstStackedItem)
{
    struct Case {
        const char* what;
        std::string blocks;
        const char* tree;
        // Names are joined by single spaces in the order they were reported. A case that leaves
        // this empty also asserts that nothing was reported.
        const char* unknown = "";  // the elements no handler answered for
    };
    // An unknown element takes its whole content with it: x inside Row and b inside glitter never
    // reach the tree. The rows attribute of the last grid has no effect, so three buttons under
    // cols 2 simply flow on in G2.
    const Case cases[] = {
        {"rows stack vertically between margins",
         "<row>" + Button("a") + Button("b") + "</row><row>" + Button("c") + "</row>",
         "V(H(s22x0 H(<a> <b>) s22x0)+E H(s22x0 <c> s22x0)+E)"},
        {"a first column places its children side by side",
         "<col>" + Button("a") + Button("b") + "</col><row>" + Button("c") + "</row>", "H(s22x0 V(<a> <b>) <c> s22x0)"},
        {"controls alone side by side", Button("a") + Button("b"), "H(s22x0 <a> <b> s22x0)"},
        {"nothing at all", "", "H(s22x0 s22x0)"},
        {"an XML comment between rows builds nothing",
         "<row>" + Button("a") + "</row><!-- comment --><row>" + Button("b") + "</row>",
         "V(H(s22x0 <a> s22x0)+E H(s22x0 <b> s22x0)+E)"},
        {"a capitalised element is unknown", "<Row>" + Button("x") + "</Row><row>" + Button("a") + "</row>",
         "V(H(s22x0 <a> s22x0)+E)", "Row"},
        {"a made-up element builds nothing and is reported",
         "<row><control><sparkle/></control>" + Button("a") + "<glitter>" + Button("b") + "</glitter></row>",
         "V(H(s22x0 <a> s22x0)+E)", "sparkle glitter"},
        {"text between elements builds nothing", "<row>" + Button("a") + "stray text</row>", "V(H(s22x0 <a> s22x0)+E)"},
        {"a right-aligned column is pushed right in its row",
         "<row><col><label><textitem text=\"L\" name=\"l\"/></label>" + Button("m") +
             "</col><col><label alignment=\"right\"><textitem text=\"R\" name=\"r\"/></label></col></row>",
         "V(H(s22x0 H(V(V(s12x12 <l>)+E <m>)*1 s0x0*1 H(s0x0*3 V(s12x12 <r>)*1)*1)*1 s22x0)+E)"},
        {"a grid with a bad column count has one column",
         "<grid cols=\"zero\">" + Button("a") + Button("b") + "</grid>", "H(s22x0 G1(<a>*1+E <b>*1+E) s22x0)"},
        {"a grid fills its columns in turn",
         "<grid cols=\"2\" rows=\"9\">" + Button("a") + Button("b") + Button("c") + "</grid>",
         "H(s22x0 G2(<a>*1+E <b>*1+E <c>*1+E) s22x0)"},
    };
    for (const Case& c : cases) {
        std::vector<wxString> unknown;
        // The handlers write into this vector during the build, so it has to be registered before
        // BuildBlocks runs.
        builder->Handlers().CollectUnknown(&unknown);
        wxPanel* panel = BuildBlocks(c.blocks);
        // Unregister before the first assertion can leave the test: the vector dies with this
        // iteration, and the handlers would otherwise keep a pointer to it.
        builder->Handlers().CollectUnknown(nullptr);
        ASSERT_NE(panel, nullptr) << c.what;
        EXPECT_EQ(DescribeSizer(panel->GetSizer()), c.tree) << c.what;
        wxString names;
        for (const wxString& name : unknown)
            names += (names.empty() ? "" : " ") + name;
        EXPECT_EQ(names, c.unknown) << c.what;
        panel->Destroy();
    }
}

// Alignment matters only beside something else. The two-column case above gets a stretching s0x0*3
// in front of its right-aligned label, while a label alone in its row leaves the alignment of the
// row at 0.
TEST_F(LayoutElementsTest, ARowOfOneRightAlignedControlDoesNotPushIt)
{
    XMLUIItemPtr item = BuildItem("<row><label alignment=\"right\"><textitem text=\"R\"/></label></row>");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->alignment, 0);
    EXPECT_EQ(item->stacking, kStackRow);
    // No window has taken over this sizer, so the test has to free it.
    delete item->sizer;
}

// Sliders in one column are padded with spacers until their shafts start and end together. The
// item reports the widest leading and trailing widths, and each slider gets the difference between
// its own widths and those.
TEST_F(LayoutElementsTest, AColumnLinesUpTheShaftsOfItsSliders)
{
    // The widths follow the thumb: 4 and 6 pixels for thumbs of 5 and 7.
    XMLUIItemPtr item = BuildItem(
        "<col><control><slider thumbheight=\"5\"><textitem name=\"s1\" text=\"S\"/>"
        "</slider></control>" +
        SliderElement("s2", "Wide") + "</col>");
    ASSERT_TRUE(item);
    auto* s1 = FindNamed<Slider>(holder, "s1");
    auto* s2 = FindNamed<Slider>(holder, "s2");
    ASSERT_TRUE(s1 && s2);
    int lead1 = 0, trail1 = 0, lead2 = 0, trail2 = 0;
    s1->GetLabelWidths(&lead1, &trail1);
    s2->GetLabelWidths(&lead2, &trail2);
    // The expected text below relies on this order: s1 needs a positive leading spacer and s2,
    // which has the wider label, needs none.
    ASSERT_LT(lead1, lead2);
    EXPECT_EQ(item->leadingWidth, lead2);
    EXPECT_EQ(item->trailingWidth, std::max(trail1, trail2));
    // With leading widths of 20 and 35, for example, s1 would be preceded by s15x0.
    std::string line1 = "H(s" + std::to_string(lead2 - lead1) + "x0 <s1>*1";
    // The trailing spacer exists only where there is a gap to fill. With trailing widths of 4 and
    // 6 the first slider ends in s2x0 and the second gets nothing.
    if (trail1 < item->trailingWidth)
        line1 += " s" + std::to_string(item->trailingWidth - trail1) + "x0";
    line1 += ")+E";
    // The second slider sits in the column directly, and is wrapped in a horizontal box only if it
    // needs a trailing spacer.
    std::string second = "<s2>+E";
    if (trail2 < item->trailingWidth)
        second = "H(<s2>*1 s" + std::to_string(item->trailingWidth - trail2) + "x0)+E";
    EXPECT_EQ(DescribeSizer(item->sizer), "V(" + line1 + " " + second + ")");
    // Laid out, the shafts start at the same column.
    holder->SetSizer(item->sizer);
    // The holder owns the sizer from here on, so unlike in the other item tests nothing is deleted
    // at the end. The size must be set before Layout, which spreads the windows over it.
    holder->SetSize(500, 200);
    holder->Layout();
    EXPECT_EQ(s1->GetPosition().x + lead1, s2->GetPosition().x + lead2);
}

TEST_F(LayoutElementsTest, ControlWithSeveralChildrenPlacesTheLastAndHidesTheOthers)
{
    // Dropping the nine characters of "<control>" leaves the slider and its closing tag, which
    // pair up with the opening tag that carries the tooltip.
    wxPanel* panel = BuildBlocks("<row><control tooltip=\"t\">" + SliderElement("first", "F").substr(9) + "</row>");
    ASSERT_NE(panel, nullptr);
    panel->Destroy();

    wxPanel* two = BuildBlocks(
        "<row><control><slider><textitem name=\"hidden\"/></slider>"
        "<button><textitem name=\"shown\"/></button></control></row>");
    ASSERT_NE(two, nullptr);
    // Only the last child, the button, is in the sizer. The slider is still a child window of the
    // panel, which is why it can be found by name below.
    EXPECT_EQ(DescribeSizer(two->GetSizer()), "V(H(s22x0 <shown> s22x0)+E)");
    auto* hidden = FindNamed<Slider>(two, "hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsShown());
    // Still bound.
    int value = -1;
    // The test stores no such parameter itself, so a successful read shows that building the
    // hidden slider created it.
    EXPECT_TRUE(params.GetInt("qvr3::Test.hidden", &value));
}

TEST_F(LayoutElementsTest, TwoDescriptionsBuildTheFirstAndPanelsAreNamedByClass)
{
    // Loads the text directly instead of through BuildBlocks, because it needs two descriptions
    // and a class name of its own. The leading other element must not stop the first uidescription
    // from being found.
    builder->Load(wxString("<ipm><other/><uidescription>") + Button("one") + "</uidescription><uidescription>" +
                      Button("two") + "</uidescription></ipm>",
                  "qvr3::Vignette");
    wxPanel* panel = builder->BuildPanel(Frame(), 0, "qvr3::Vignette");
    builder->Unload();
    ASSERT_NE(panel, nullptr);
    // The panel name drops the scope, so qvr3::Vignette becomes Vignette:Panel. A class without a
    // scope, such as Plain, keeps its full name.
    EXPECT_EQ(panel->GetName(), "Vignette:Panel");
    EXPECT_NE(FindNamed<wxWindow>(panel, "one"), nullptr);
    EXPECT_EQ(FindNamed<wxWindow>(panel, "two"), nullptr);
    // Masking with both flags leaves other style bits out of the comparison.
    EXPECT_EQ(panel->GetWindowStyleFlag() & (wxTAB_TRAVERSAL | wxNO_BORDER), wxTAB_TRAVERSAL | wxNO_BORDER);
    EXPECT_EQ(IPMHostXMLBuilder::PanelName("Plain"), "Plain:Panel");
}

TEST_F(LayoutElementsTest, DescriptionsThatYieldNoPanel)
{
    // In turn: empty text, a cut-off tag, well-formed XML without a uidescription, plain text, and
    // a root element that is never closed.
    const char* texts[] = {"", "<ipm", "<ipm><row/></ipm>", "not xml at all", "<ipm><uidescription/>"};
    for (const char* text : texts) {
        // Counted again once the application is idle, so a panel that is merely destroyed late
        // does not pass for one left behind in the frame.
        const size_t children = Frame()->GetChildren().size();
        EXPECT_EQ(Build(text), nullptr) << text;
        WaitUntilIdle();
        EXPECT_EQ(Frame()->GetChildren().size(), children) << text;
    }
}

// The factory is called for a description without a cpdescription and skipped for one that has its
// own, so the counter stays at 1 through the second build.
TEST_F(LayoutElementsTest, ControlPointAreaOnlyWithoutOwnDescription)
{
    int made = 0;
    builder->SetControlPointAreaFactory(
        [&made](wxWindow* panel, const XMLBuildContext& context, std::vector<PreviewChildObjectList*>*, int) {
            ++made;
            EXPECT_EQ(context.parent, panel);
            return new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ControlPointArea");
        });
    wxPanel* standard = BuildBlocks("<row>" + Button("a") + "</row>");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(made, 1);
    // The area follows the rows as the last item of the outer box, expanded and without the 22
    // pixel margins that a row gets.
    EXPECT_EQ(DescribeSizer(standard->GetSizer()), "V(H(s22x0 <a> s22x0)+E <ControlPointArea>+E)");

    wxPanel* own = Build("<ipm><uidescription>" + Button("b") +
                         "</uidescription><cpdescription><cptype name=\"x\"/></cpdescription></ipm>");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(FindNamed<wxWindow>(own, "ControlPointArea"), nullptr);
}

TEST_F(LayoutElementsTest, TwirlerFormTabReadsItsOpenStateAndReportsToggles)
{
    // The open state lives under the tab's full name plus ".open". It has to be stored before the
    // build, which reads it to choose the initial state.
    params.SetBool("qvr3::Test.QVRTab.open", true, false);
    const std::string tab =
        "<tab name=\"QVRTab\"><twirlercontrol title=\"Advanced\" name=\"n\"><textitem name=\"a\"/>"
        "<textitem name=\"b\"/></twirlercontrol><!-- pages -->"
        "<tabpage><row>" +
        Button("openButton") +
        "</row></tabpage>"
        "<tabpage><row>" +
        Button("closedButton") + "</row></tabpage></tab>";
    wxPanel* panel = BuildBlocks(tab);
    ASSERT_NE(panel, nullptr);
    auto* twirler = dynamic_cast<Twirler*>(wxWindow::FindWindowByName("twirler", panel));
    ASSERT_NE(twirler, nullptr);
    EXPECT_TRUE(twirler->IsOpen());
    // The first tabpage is the content for the open state and the second the content for the
    // closed one, so just one of them is visible.
    EXPECT_TRUE(FindNamed<wxWindow>(panel, "openButton")->IsShown());
    EXPECT_FALSE(twirler->GetSecond()->IsShown());
    const wxString* name = names.Find(twirler->GetId());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "qvr3::Test.QVRTab");
    // The state parameter is read, not bound.
    EXPECT_EQ(params.GetParam("qvr3::Test.QVRTab"), nullptr);

    // Cleared so that the count of one below covers the toggle alone.
    sink.events.clear();
    twirler->GetButton()->SetFocus();
    // The click is sent to the button's own handler with the button as its source, the way a real
    // click would arrive.
    wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, twirler->GetButton()->GetId());
    click.SetEventObject(twirler->GetButton());
    twirler->GetButton()->GetEventHandler()->ProcessEvent(click);
    WaitUntilIdle();
    ASSERT_EQ(sink.events.size(), 1u);
    // A toggle is reported as a page change under the twirler's id, not as a click of its inner
    // button.
    EXPECT_EQ(sink.events[0].type, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED);
    EXPECT_EQ(sink.events[0].id, twirler->GetId());
    EXPECT_FALSE(twirler->IsOpen());

    // Without the parameter a twirler-form tab starts closed.
    params.RemoveParam("qvr3::Test.QVRTab.open");
    // The earlier panel still exists, so the lookup that follows is limited to the new one.
    wxPanel* closed = BuildBlocks(tab);
    auto* closedTwirler = dynamic_cast<Twirler*>(wxWindow::FindWindowByName("twirler", closed));
    ASSERT_NE(closedTwirler, nullptr);
    EXPECT_FALSE(closedTwirler->IsOpen());
}

// The tab's parameter holds the zero-based page index. Building reads it, selects that entry in
// the combo box and that page in the notebook, and leaves the stored value alone.
TEST_F(LayoutElementsTest, SelectorFormTabSelectsThePageItsParameterHolds)
{
    const std::string tab =
        "<tab name=\"QVRTab\"><control><combobox title=\"t\" alignment=\"center\"><!-- styles -->"
        "<textitem text=\"One\" name=\"1\"/><textitem text=\"Two\"/><textitem text=\"Three\"/></combobox></control>"
        "<tabpage><row>" +
        Button("p0") + "</row></tabpage><tabpage><row>" + Button("p1") + "</row></tabpage><tabpage><row>" +
        Button("p2") + "</row></tabpage></tab>";
    RecordingListener earlier;
    params.SetInt("qvr3::Test.QVRTab", 2, false);
    // Bound before the build so that any announcement made while the selection is restored would
    // be recorded here.
    params.BindListener("qvr3::Test.QVRTab", &earlier, 0);
    wxPanel* panel = BuildBlocks(tab);
    ASSERT_NE(panel, nullptr);
    auto* combo = FindNamed<IconicComboBox>(panel, "ComboboxCtrl");
    auto* notebook = FindNamed<Notebook>(panel, "notebook");
    ASSERT_TRUE(combo && notebook);
    // The XML comment inside the combobox element is not an entry, so the three textitems give a
    // count of three.
    EXPECT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(notebook->GetSelection(), 2);
    EXPECT_TRUE(FindNamed<wxWindow>(panel, "p2")->IsShownOnScreen());
    EXPECT_EQ(*names.Find(combo->GetId()), "qvr3::Test.QVRTab");
    EXPECT_TRUE(earlier.calls.empty());
    EXPECT_EQ(params.GetIntOrZero("qvr3::Test.QVRTab"), 2);
    // The centred alignment becomes a stretching spacer on either side of the combo box, followed
    // by a gap of 15 and the notebook, which takes the remaining height.
    EXPECT_EQ(DescribeSizer(panel->GetSizer()), "H(V(H(s0x0*1 <ComboboxCtrl> s0x0*1) s15x15 <notebook>*1+E)*1)");

    // With no stored value the first page is selected, and the build creates the parameter with 0.
    params.RemoveParam("qvr3::Test.QVRTab");
    wxPanel* fresh = BuildBlocks(tab);
    auto* freshBook = FindNamed<Notebook>(fresh, "notebook");
    ASSERT_NE(freshBook, nullptr);
    EXPECT_EQ(freshBook->GetSelection(), 0);
    int value = -1;
    EXPECT_TRUE(params.GetInt("qvr3::Test.QVRTab", &value));
    EXPECT_EQ(value, 0);
}

TEST_F(LayoutElementsTest, MalformedTabsBuildNothingAndEmptyPagesGetPanels)
{
    const std::string pages = "<tabpage><row>" + Button("p") + "</row></tabpage>";
    // Each of these lacks a usable selector or enough parts: no children, an unknown or empty
    // selector, a control holding a slider, a strip with a single label, or a twirler without
    // pages.
    const std::string noTab[] = {
        "<tab name=\"QVRTab\"/>",
        "<tab name=\"QVRTab\"><!-- only a comment --></tab>",
        "<tab name=\"QVRTab\"><unknown/>" + pages + "</tab>",
        "<tab name=\"QVRTab\"><control/>" + pages + "</tab>",
        "<tab name=\"QVRTab\"><control><slider/></control>" + pages + "</tab>",
        "<tab name=\"QVRTab\"><tabcontrol><textitem text=\"only one\"/></tabcontrol>" + pages + pages + "</tab>",
        "<tab name=\"QVRTab\"><twirlercontrol title=\"x\"/></tab>",
    };
    for (const std::string& tab : noTab) {
        // Taken before the build so that an id used up by a rejected tab would show, even if its
        // windows were already gone.
        const size_t before = ids.Count();
        wxPanel* panel = BuildBlocks("<row>" + Button("keep") + "</row>" + tab);
        ASSERT_NE(panel, nullptr) << tab;
        EXPECT_EQ(DescribeSizer(panel->GetSizer()), "V(H(s22x0 <keep> s22x0)+E)") << tab;
        // Decided before any window was made: only the button took an id.
        EXPECT_EQ(ids.Count(), before + 1) << tab;
        panel->Destroy();
    }
    wxPanel* strip = BuildBlocks(
        "<tab name=\"QVRTab\"><tabcontrol><textitem text=\"A\"/><textitem text=\"B\"/>"
        "</tabcontrol><tabpage/><unknown/></tab>");
    ASSERT_NE(strip, nullptr);
    auto* notebook = FindNamed<Notebook>(strip, "notebook");
    ASSERT_NE(notebook, nullptr);
    // The labels decide the number of pages: two textitems give two pages, although there is just
    // one tabpage element and the unknown one supplies nothing.
    EXPECT_EQ(notebook->GetPageCount(), 2);
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(notebook->GetPage(1)->GetName(), "tabpage");
}

TEST_F(LayoutElementsTest, PlainTwirlerStartsClosedWithItsBlockInAPanel)
{
    // Outside a tab the name attribute plays no part: the window is called "twirler" and its id is
    // not remembered in names.
    wxPanel* panel =
        BuildBlocks("<twirler title=\"More\" name=\"ignored\"><row>" + Button("inside") + "</row></twirler>");
    ASSERT_NE(panel, nullptr);
    auto* twirler = dynamic_cast<Twirler*>(wxWindow::FindWindowByName("twirler", panel));
    ASSERT_NE(twirler, nullptr);
    EXPECT_FALSE(twirler->IsOpen());
    EXPECT_EQ(twirler->GetContent()->GetName(), "panel");
    EXPECT_EQ(DescribeSizer(twirler->GetContent()->GetSizer()), "V(H(s22x0 <inside> s22x0)+E)");
    EXPECT_EQ(names.Find(twirler->GetId()), nullptr);
    EXPECT_EQ(DescribeSizer(panel->GetSizer()), "H(<twirler>*1)");
}

}  // namespace

}  // namespace fxsuite

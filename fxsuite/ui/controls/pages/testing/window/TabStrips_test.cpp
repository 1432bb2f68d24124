/*
 * Drives the centred strip, the vertical round-edge column and the horizontal round-edge strip in
 * a real window and checks what can be seen from outside. The fixture builds each strip on a
 * coloured panel; a test then sends mouse input or calls the strip, and compares its selection,
 * tab rectangles, recorded choice events and rendered pixels with fixed numbers. Calls to the page
 * container are logged apart from the events, because a click and a programmatic selection differ
 * in exactly that. Order matters in several tests: the first selection sends no event, so it has
 * to be used up before events are counted.
 */
#include "ui/controls/pages/CenteredTabControl.h"
#include "ui/controls/pages/HorizontalRoundEdgeControl.h"
#include "ui/controls/pages/RoundEdgeControl.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

// A page container that only notes what the strip asks of it.
class PageCallLog : public NotebookInterface {
public:
    // Repeats are kept and so is the order, which lets a test tell a second call for the same page
    // from no call at all.
    void SelectPage(int index) override { calls.push_back(index); }
    std::vector<int> calls;
};

// The point is in the strip's own coordinates and is read from the model at the moment of the
// call, so it must be taken again after a relabel or resize has moved the tabs.
wxPoint TabCentre(const TabStrip& strip, int index)
{
    const wxRect r = strip.Model().TabRect(index);
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// Holds the panel that parents the strips and the call log that MakeCentred attaches. A column
// gets no container until a test calls SetNotebook on it.
class TabStripTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        // Three unequal channels set the panel's colour apart from the greys the strips paint; the
        // pixel checks look for 40, 50, 60 wherever a strip must leave the background showing.
        panel_->SetBackgroundColour(wxColour(40, 50, 60));
        // A font fixed in pixels keeps label sizes independent of the system's default font.
        panel_->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }

    // At 246 pixels the tabs get 200, starting at x = 24, so four tabs are 50 pixels wide each.
    // The pixel and rectangle checks below rest on these numbers.
    CenteredTabControl* MakeCentred(int count)
    {
        auto* strip = new CenteredTabControl(panel_, wxID_ANY, wxPoint(10, 10), wxSize(246, 19));
        for (int i = 0; i < count; ++i)
            strip->AddTab(wxString::Format("Page %d", i + 1));
        strip->SetNotebook(&pages_);
        return strip;
    }

    // The filter browser's column: five categories, a spacer, the last tab.
    RoundEdgeControl* MakeBrowserColumn(int height)
    {
        auto* column = new RoundEdgeControl(panel_, 1014, wxDefaultPosition, wxSize(30, height), wxVERTICAL);
        // The labels take indices 0 to 4, the spacer takes 5 and the last tab 6, since a spacer
        // counts as an entry although it has no tab behind it.
        for (const char* label : {"Colour", "Tone", "Light", "Detail", "Style"})
            column->AddTab(label);
        column->AddTab(RoundEdgeControl::kSpacer);
        column->AddTab("Recent");
        return column;
    }

    wxPanel* panel_ = nullptr;
    PageCallLog pages_;
};

TEST_F(TabStripTest, OnlyTheFirstSelectionGoesWithoutTheChoiceEvent)
{
    CenteredTabControl* strip = MakeCentred(4);
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});
    // The selection goes from -1 to 1 here, which is the silent first choice.
    strip->SelectTab(1);
    EXPECT_EQ(strip->GetSelection(), 1);
    EXPECT_EQ(events.Events().size(), 0u);
    // Three calls that must stay silent: the tab already selected, one past the last index of 3,
    // and a negative index.
    strip->SelectTab(1);
    strip->SelectTab(4);
    strip->SelectTab(-1);
    EXPECT_EQ(events.Events().size(), 0u);
    strip->SelectTab(3);
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].integer, 3);
    EXPECT_EQ(events.Events()[0].id, strip->GetId());
    // The event has to be handled within the SelectTab call, not left in the queue for later.
    EXPECT_FALSE(events.Events()[0].queued);
    // SelectTab never calls the container back.
    EXPECT_TRUE(pages_.calls.empty());
}

TEST_F(TabStripTest, AClickSelectsAndTellsTheContainerOnlyOnThePressedTab)
{
    CenteredTabControl* strip = MakeCentred(4);
    // Uses up the silent first selection, so that the click further down is expected to send its
    // event.
    strip->SelectTab(0);
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});

    // Press on tab 1 and release on tab 2: the strip holds the mouse in between, but neither tab
    // counts as clicked, so selection, container and events stay untouched.
    Press(strip, TabCentre(*strip, 1));
    EXPECT_TRUE(strip->HasCapture());
    EXPECT_EQ(strip->Model().TabState(1), 3);  // held under the pointer
    Release(strip, TabCentre(*strip, 2));
    EXPECT_FALSE(strip->HasCapture());
    EXPECT_EQ(strip->GetSelection(), 0);
    EXPECT_TRUE(pages_.calls.empty());
    EXPECT_EQ(events.Events().size(), 0u);

    // With press and release on the same tab, both channels fire: the container gets the index and
    // the frame gets one choice event.
    Click(strip, TabCentre(*strip, 2));
    EXPECT_EQ(strip->GetSelection(), 2);
    EXPECT_EQ(pages_.calls, std::vector<int>{2});
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].integer, 2);

    // The selected tab again: the container hears of it, nothing is sent.
    Click(strip, TabCentre(*strip, 2));
    EXPECT_EQ(pages_.calls, (std::vector<int>{2, 2}));
    EXPECT_EQ(events.Events().size(), 1u);

    // The margins hold no tab.
    Click(strip, wxPoint(5, 9));
    EXPECT_EQ(pages_.calls.size(), 2u);
}

// Once the capture is gone the press must be void. Otherwise a later release over the same tab
// would complete a click that the user had abandoned, so the selection is expected to remain -1.
TEST_F(TabStripTest, ALostCaptureForgetsThePress)
{
    CenteredTabControl* strip = MakeCentred(3);
    Press(strip, TabCentre(*strip, 1));
    ASSERT_TRUE(strip->Model().IsPressed());
    SendCaptureLost(strip);
    EXPECT_FALSE(strip->Model().IsPressed());
    Release(strip, TabCentre(*strip, 1));
    EXPECT_EQ(strip->GetSelection(), -1);
    EXPECT_TRUE(pages_.calls.empty());
}

TEST_F(TabStripTest, CentredTabsShareTheWidthAndPaintRulesAndLabels)
{
    CenteredTabControl* strip = MakeCentred(4);
    EXPECT_EQ(strip->GetName(), "control");
    EXPECT_EQ(strip->TabHeight(), 19);
    EXPECT_EQ(strip->TabArea(), wxRect(24, 0, 200, 19));
    // The 200 pixels divide into four, which puts the tabs at x = 24, 74, 124 and 174.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip->Entry(i)->rect, wxRect(24 + 50 * i, 0, 50, 19)) << i;
    // Made without a size, the strip's best size is its tab area.
    auto* sized = new CenteredTabControl(panel_, wxID_ANY);
    // The margins cost 46 pixels together: a width of 246 leaves 200 for the best size and 146
    // leaves 100.
    sized->SetSize(wxSize(246, 19));
    sized->AddTab("One");
    EXPECT_EQ(sized->GetBestSize(), wxSize(200, 19));
    sized->SetSize(wxSize(146, 19));
    EXPECT_EQ(sized->GetBestSize(), wxSize(100, 19));

    // Sets up three different looks for one rendering: tab 0 selected, tab 1 under the pointer,
    // tab 2 plain.
    strip->SelectTab(0);
    SendMouse(strip, wxEVT_MOTION, TabCentre(*strip, 1));
    EXPECT_EQ(strip->Model().Hot(), 1);
    const wxImage image = RenderControl(*strip);
    // The rule is a dark row 9 over a lighter row 10. It is probed in the left margin and, for its
    // light row, in the right one; the point at x = 22, y = 2 lies above it and must show the
    // panel.
    EXPECT_EQ(PixelAt(image, 2, 9), wxColour(10, 10, 10));
    EXPECT_EQ(PixelAt(image, 2, 10), wxColour(71, 71, 71));
    EXPECT_EQ(PixelAt(image, 240, 10), wxColour(71, 71, 71));
    EXPECT_EQ(PixelAt(image, 22, 2), wxColour(40, 50, 60));
    // The first tab's outer corner takes the background.
    EXPECT_EQ(PixelAt(image, 24, 0), wxColour(40, 50, 60));
    // The hot tab's label is drawn brighter (223) than the others' (152).
    const auto brightest = [&image](const wxRect& r) {
        // The scan is inset from the tab's sides so that edge pixels don't count as label text.
        // One channel is enough because the labels are compared by brightness alone.
        int most = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x + 7; x < r.GetRight() - 2; ++x)
                most = std::max(most, int(image.GetRed(x, y)));
        return most;
    };
    // The limits lie between the two label colours: 190 is out of reach for a 152 label, and 160
    // leaves that label a little slack.
    EXPECT_GT(brightest(strip->Entry(1)->rect), 190);
    EXPECT_LE(brightest(strip->Entry(2)->rect), 160);

    SendMouse(strip, wxEVT_LEAVE_WINDOW, wxPoint(-3, -3));
    EXPECT_EQ(strip->Model().Hot(), -1);
    // A resize must lay the tabs out again: 100 pixels give 25 to each, so the fourth starts at 24
    // + 3 * 25 = 99.
    strip->SetSize(wxSize(146, 19));
    EXPECT_EQ(strip->Entry(3)->rect, wxRect(99, 0, 25, 19));
}

// Two heights show that the last tab is placed from the bottom edge, while the first stays at y =
// 10 whatever the height.
TEST_F(TabStripTest, TheBrowserColumnKeepsItsLastTabTwentyAboveTheBottom)
{
    for (int height : {520, 700}) {
        RoundEdgeControl* column = MakeBrowserColumn(height);
        EXPECT_FALSE(column->AcceptsFocusFromKeyboard());
        ASSERT_EQ(column->EntryCount(), 7);
        EXPECT_EQ(column->Entry(5), nullptr);  // the spacer
        const wxRect last = column->Entry(6)->rect;
        // GetBottom is the last row inside the rectangle, so one is added to get the edge: a
        // height of 520 puts it at 500.
        EXPECT_EQ(last.GetBottom() + 1, height - 20) << height;
        EXPECT_EQ(last.x + last.width, 30);
        EXPECT_EQ(column->Entry(0)->rect.y, 10);
        // A label picture stands on end: taller than wide.
        EXPECT_GT(column->Entry(0)->picture.GetHeight(), column->Entry(0)->picture.GetWidth());
        EXPECT_EQ(column->Entry(0)->rect.height, column->Entry(0)->picture.GetHeight() + 32);
        EXPECT_EQ(column->GetMinSize().x, 30);
        EXPECT_EQ(column->GetBestSize(), wxSize(30, height));

        // Growing the window moves the last tab with the bottom.
        column->SetSize(wxSize(30, height + 40));
        // The column is now 40 taller and the gap of 20 stays, which moves the edge to height + 40
        // - 20.
        EXPECT_EQ(column->Entry(6)->rect.GetBottom() + 1, height + 20);
        // The next round makes another column with the same id on the same panel, so this one has
        // to go first.
        column->Destroy();
    }
}

// Hiding a tab takes it out of hit testing but not out of the layout. Indices and rectangles of
// its neighbours must survive, since callers address tabs by index.
TEST_F(TabStripTest, SpacersAndHiddenTabsAreNeverHitAndKeepThePlaces)
{
    RoundEdgeControl* column = MakeBrowserColumn(600);
    column->SetNotebook(&pages_);
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});
    // The placeholder goes to the end as entry 7, so the tabs used below keep their indices.
    column->AddPlaceholderTab();  // a spacer; nothing is selected
    EXPECT_EQ(column->EntryCount(), 8);
    EXPECT_EQ(column->GetSelection(), -1);

    const wxRect before = column->Entry(3)->rect;
    column->SetTabLabel(2, "Light", false);
    EXPECT_EQ(column->Entry(3)->rect, before);
    // The hidden tab still has a rectangle, which is why its centre can be aimed at; the click
    // there must find nothing.
    Click(column, TabCentre(*column, 2));
    EXPECT_EQ(column->GetSelection(), -1);
    EXPECT_TRUE(pages_.calls.empty());
    // Below the tabs and above the spacer's end: nothing to hit either.
    Click(column, wxPoint(20, column->Entry(4)->rect.GetBottom() + 20));
    EXPECT_TRUE(pages_.calls.empty());

    // This is the first selection, so the container is told but no choice event is sent. The one
    // event counted below belongs to the click on tab 0.
    Click(column, TabCentre(*column, 6));
    EXPECT_EQ(column->GetSelection(), 6);
    EXPECT_EQ(pages_.calls, std::vector<int>{6});
    Click(column, TabCentre(*column, 0));
    EXPECT_EQ(column->GetSelection(), 0);
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].id, 1014);
    EXPECT_EQ(events.Events()[0].integer, 0);

    // Relabelling a spacer or a tab out of range changes nothing.
    column->SetTabLabel(5, "None", true);
    column->SetTabLabel(9, "None", true);
    EXPECT_EQ(column->Entry(5), nullptr);
    // Showing the tab again makes it clickable. The longer label may change its length, so the
    // click asks for a fresh centre.
    column->SetTabLabel(2, "Light and shadow", true);
    Click(column, TabCentre(*column, 2));
    EXPECT_EQ(column->GetSelection(), 2);
}

// Compares renderings before and after a selection rather than naming the tab's colours, and takes
// the strip's own colour from a point above the first tab, which starts at y = 10.
TEST_F(TabStripTest, TheColumnPaintsItsStripAndTheSelectedTabOnTop)
{
    RoundEdgeControl* column = MakeBrowserColumn(520);
    const wxImage empty = RenderControl(*column);
    EXPECT_EQ(PixelAt(empty, 27, 2), wxColour(49, 49, 49));
    EXPECT_EQ(PixelAt(empty, 29, 2), wxColour(31, 31, 31));
    const wxColour stripColour = PixelAt(empty, 0, 2);

    // The selected tab is drawn a pixel further right than an ordinary one.
    const wxRect r = column->Entry(1)->rect;
    const wxPoint edge(r.x, r.y + r.height / 2);
    // The tab's left edge at half height differs from the bare strip even when unselected, which
    // proves that ordinary tabs are painted too.
    const wxColour unselected = PixelAt(empty, edge.x, edge.y);
    EXPECT_NE(unselected, stripColour);
    column->SelectTab(1);
    const wxImage selected = RenderControl(*column);
    EXPECT_NE(PixelAt(selected, edge.x + 1, edge.y), PixelAt(empty, edge.x + 1, edge.y));

    // A horizontal column draws its strip and no tab.
    auto* flat = new RoundEdgeControl(panel_, wxID_ANY, wxDefaultPosition, wxSize(30, 200), 0);
    // The style is 0, without wxVERTICAL. Rows 40 and 150 must then look alike, one near the top
    // where a tab would be and one far below, and a click at the upper place selects nothing.
    flat->AddTab("Colour");
    const wxImage plain = RenderControl(*flat);
    EXPECT_FALSE(flat->IsVertical());
    EXPECT_EQ(PixelAt(plain, 10, 40), PixelAt(plain, 10, 150));
    Click(flat, wxPoint(20, 40));
    EXPECT_EQ(flat->GetSelection(), -1);
}

// Raised and lowered tabs share their lower edge at 19: the selected one covers 0 to 19, the
// others start at 2 and are 17 high. Selecting another tab therefore changes two rectangles.
TEST_F(TabStripTest, TheHorizontalStripRaisesTheSelectedTab)
{
    auto* strip = new HorizontalRoundEdgeControl(panel_, wxID_ANY, wxPoint(0, 100), wxSize(400, 30));
    strip->AddTab("General");
    // Passing true selects the tab as it is added. That already counts as the first selection, so
    // the click on tab 2 below does send an event.
    strip->AddTab("Colour management", true);
    strip->AddTab("About");
    EXPECT_EQ(strip->TabHeight(), 21);
    EXPECT_EQ(strip->TabArea(), wxRect(10, 0, 380, 21));
    EXPECT_EQ(strip->GetSelection(), 1);
    const wxRect first = strip->Entry(0)->rect;
    EXPECT_EQ(first.x, 10);
    // A tab is its label picture plus 14 pixels, and the next one follows after a gap of 5.
    EXPECT_EQ(first.width, strip->Entry(0)->picture.GetWidth() + 14);
    EXPECT_EQ(strip->Entry(1)->rect.x, 10 + first.width + 5);
    EXPECT_EQ(strip->Entry(1)->rect.y, 0);
    EXPECT_EQ(strip->Entry(1)->rect.height, 19);
    EXPECT_EQ(strip->Entry(0)->rect.y, 2);
    EXPECT_EQ(strip->Entry(0)->rect.height, 17);

    EventRecorder events(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});
    Click(strip, TabCentre(*strip, 2));
    EXPECT_EQ(strip->Entry(1)->rect.y, 2);
    EXPECT_EQ(strip->Entry(2)->rect.y, 0);
    EXPECT_EQ(strip->Entry(2)->rect.height, 19);
    EXPECT_EQ(events.Count(wxEVT_COMMAND_CHOICE_SELECTED), 1u);

    const wxImage image = RenderControl(*strip);
    // The tab area ends at x = 390, so x = 395 shows the strip's base alone: two border rows at 19
    // and 20, the fill below them and the panel above.
    EXPECT_EQ(PixelAt(image, 395, 19), wxColour(227, 227, 227));
    EXPECT_EQ(PixelAt(image, 395, 20), wxColour(201, 201, 201));
    EXPECT_EQ(PixelAt(image, 395, 25), wxColour(233, 233, 233));
    EXPECT_EQ(PixelAt(image, 395, 5), wxColour(40, 50, 60));
    const wxRect raised = strip->Entry(2)->rect;
    // Six pixels in from the left keeps the probe clear of the rounded corner. The highlight row
    // sits at the top of the tab, at 0 when raised and at 2 when lowered.
    EXPECT_EQ(PixelAt(image, raised.x + 6, 0), wxColour(246, 246, 246));
    EXPECT_EQ(PixelAt(image, raised.x + 6, 0 + 1), wxColour(233, 233, 233));
    // A lowered tab leaves the background above it.
    EXPECT_EQ(PixelAt(image, first.x + 6, 0), wxColour(40, 50, 60));
    EXPECT_EQ(PixelAt(image, first.x + 6, 2), wxColour(246, 246, 246));
}

}  // namespace

}  // namespace fxsuite

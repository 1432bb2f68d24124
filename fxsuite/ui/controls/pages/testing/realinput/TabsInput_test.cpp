// The main paths of the tab strips, the notebook and the twirler under real
// X input: a click on a tab switches the page, a press dragged to another
// tab switches nothing, the category column picks on a click, and the
// twirler lights up under the pointer and opens on a click.
#include "ui/controls/pages/CenteredTabControl.h"
#include "ui/controls/pages/Notebook.h"
#include "ui/controls/pages/RoundEdgeControl.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <wx/notebook.h>
#include <wx/panel.h>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gTabsServer = OwnXServer();

class TabsInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        if (!gTabsServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gTabsServer.Problem();
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }

    // Off the test's window, so the pointer enters afresh and two clicks
    // are not taken for a double click.
    void ParkPointer() { ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740))); }

    static wxPoint TabMiddle(const TabStrip& strip, int index)
    {
        const wxRect r = strip.Model().TabRect(index);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }

    // The strips follow the pointer by its motion inside them, so the
    // pointer arrives and then moves a step within the tab.
    static bool MoveOntoTab(TabStrip* strip, int index)
    {
        const wxPoint middle = TabMiddle(*strip, index);
        return RealMove(strip, middle - wxPoint(2, 0)) && RealMove(strip, middle) &&
               WaitUntil([&] { return strip->Model().Hot() == index; });
    }

    wxPanel* panel_ = nullptr;
};

TEST_F(TabsInputTest, ClickingATabSwitchesThePageAndADragToAnotherTabDoesNot)
{
    auto* strip = new CenteredTabControl(panel_, 31, wxPoint(20, 20), wxSize(246, 19));
    auto* notebook = new Notebook(panel_, strip, 31);
    notebook->SetSize(20, 40, 246, 100);
    std::vector<wxWindow*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(new wxPanel(panel_, wxID_ANY, wxDefaultPosition, wxSize(100, 50)));
        notebook->AddPage(pages.back(), wxString::Format("Page %d", i + 1), i == 0);
    }
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED});
    WaitUntilIdle();
    ParkPointer();

    ASSERT_TRUE(MoveOntoTab(strip, 1));
    ASSERT_TRUE(RealLeftButton(true));
    ASSERT_TRUE(WaitUntil([&] { return strip->Model().IsPressed() && strip->HasCapture(); }));
    ASSERT_TRUE(MoveOntoTab(strip, 2));
    ASSERT_TRUE(RealLeftButton(false));
    ASSERT_TRUE(WaitUntil([&] { return !strip->Model().IsPressed() && !strip->HasCapture(); }));
    WaitUntilIdle();
    EXPECT_EQ(events.Events().size(), 0u);
    EXPECT_EQ(notebook->GetSelection(), 0);

    ParkPointer();
    ASSERT_TRUE(MoveOntoTab(strip, 2));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 2; }));
    EXPECT_EQ(events.Events()[0].type, wxEVT_COMMAND_CHOICE_SELECTED);
    EXPECT_EQ(events.Events()[0].integer, 2);
    EXPECT_EQ(events.Events()[1].type, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED);
    EXPECT_EQ(notebook->GetSelection(), 2);
    EXPECT_TRUE(pages[2]->IsShown());
    EXPECT_FALSE(pages[0]->IsShown());
}

TEST_F(TabsInputTest, TheCategoryColumnPicksTheClickedTab)
{
    // Fits the test's window: three categories, a spacer, the last tab.
    auto* column = new RoundEdgeControl(panel_, 1014, wxDefaultPosition, wxSize(30, 320), wxVERTICAL);
    column->Move(40, 10);
    for (const char* label : {"Colour", "Tone", "Light"})
        column->AddTab(label);
    column->AddTab(RoundEdgeControl::kSpacer);
    column->AddTab("Recent");
    column->SelectTab(0);
    EventRecorder events(Frame(), {wxEVT_COMMAND_CHOICE_SELECTED});
    WaitUntilIdle();
    ParkPointer();

    ASSERT_EQ(column->Entry(4)->rect.GetBottom() + 1, 300);
    ASSERT_TRUE(MoveOntoTab(column, 4));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
    EXPECT_EQ(events.Events()[0].id, 1014);
    EXPECT_EQ(events.Events()[0].integer, 4);
    EXPECT_EQ(column->GetSelection(), 4);
}

TEST_F(TabsInputTest, TheTwirlerLightsUpUnderThePointerAndOpensOnAClick)
{
    auto* twirler = new Twirler(panel_, 41, 22);
    auto* content = new wxPanel(twirler, wxID_ANY, wxDefaultPosition, wxSize(150, 40));
    twirler->Setup("Advanced", content, nullptr, true, false, true);
    twirler->SetSize(20, 20, 240, 80);
    twirler->Layout();
    EventRecorder events(Frame(), {wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED});
    WaitUntilIdle();
    ParkPointer();

    TwirlerButton* button = twirler->GetButton();
    const wxPoint middle(button->GetSize().x / 2, button->GetSize().y / 2);
    ASSERT_TRUE(RealMove(button, middle));
    ASSERT_TRUE(WaitUntil([&] { return button->VisualState() == 1; }));
    EXPECT_EQ(button->TitleColour(), wxColour(154, 154, 154));

    ASSERT_TRUE(RealClick(button, middle));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
    EXPECT_EQ(events.Events()[0].object, twirler);
    EXPECT_TRUE(twirler->IsOpen());
    EXPECT_TRUE(content->IsShown());

    ParkPointer();
    ASSERT_TRUE(WaitUntil([&] { return button->VisualState() == 2; }));  // open, not hot
    EXPECT_EQ(button->TitleColour(), wxColour(119, 119, 119));
}

}  // namespace

}  // namespace fxsuite

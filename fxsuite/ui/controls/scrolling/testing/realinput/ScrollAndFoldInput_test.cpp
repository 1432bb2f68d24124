// The main paths of the scrolling controls under real X input: dragging the
// drawn bar's thumb and clicking its track scroll the fold panel, the wheel
// over a section scrolls it, a header click folds its section away, and the
// quick-save rows post the command of the row released on.
#include "ui/controls/scrolling/FoldPanel.h"
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gScrollServer = OwnXServer();

class ScrollAndFoldInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        if (!gScrollServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gScrollServer.Problem();
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
        panel_->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    }

    void Park() { ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740))); }

    // A dark fold panel 200 pixels high over two sections, 300 pixels of content.
    FoldPanel* MakeFold()
    {
        auto* fold = new FoldPanel(panel_, 0, false);
        fold->SetSize(20, 20, 260, 200);
        first_ = new wxPanel(fold->GetContent(), wxID_ANY, wxDefaultPosition, wxSize(200, 200));
        second_ = new wxPanel(fold->GetContent(), wxID_ANY, wxDefaultPosition, wxSize(200, 100));
        fold->AddSectionWithBorder("First", first_, true, 7);
        fold->AddSectionWithBorder("Second", second_, true, 7);
        fold->UpdateLayout();
        return fold;
    }

    wxPanel* panel_ = nullptr;
    wxPanel* first_ = nullptr;
    wxPanel* second_ = nullptr;
};

TEST_F(ScrollAndFoldInputTest, DraggingTheThumbAndClickingTheTrackScrollTheContent)
{
    FoldPanel* fold = MakeFold();
    WaitUntilIdle();
    ASSERT_TRUE(fold->IsBarShown());
    ScrollBar* bar = fold->GetBar();
    Park();

    const ScrollBarModel& m = bar->Model();
    const wxPoint thumb(9, m.ThumbTop() + m.ThumbHeight() / 2);
    // The bar sees the pointer arrive before the press: a press sent right
    // after the pointer jumped was seen to miss the thumb on two busy cores.
    ASSERT_TRUE(RealMove(bar, thumb));
    ASSERT_TRUE(RealDrag(bar, thumb, thumb + wxPoint(0, 400)));
    // The view follows the thumb through queued scroll events: wait for it
    // to reach the end, not only for the bar to let go.
    const auto end = [&] { return fold->GetScrollRange(wxVERTICAL) - fold->GetScrollThumb(wxVERTICAL); };
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !bar->HasCapture() && fold->GetViewStartY() == bar->GetThumbPosition() &&
                   fold->GetViewStartY() == end();
        },
        10000))
        << "view at " << fold->GetViewStartY() << ", thumb at " << bar->GetThumbPosition();
    WaitUntilIdle();
    EXPECT_GT(end(), 0);
    EXPECT_EQ(fold->GetViewStartY(), end());

    Park();
    ASSERT_TRUE(RealClick(bar, wxPoint(9, 10)));
    ASSERT_TRUE(WaitUntil([&] { return fold->GetViewStartY() == 0; }));
}

TEST_F(ScrollAndFoldInputTest, TheWheelOverASectionScrollsThePanel)
{
    FoldPanel* fold = MakeFold();
    WaitUntilIdle();
    ASSERT_TRUE(RealMove(first_, wxPoint(50, 50)));
    ASSERT_TRUE(Xdotool({"click", "5"}));
    ASSERT_TRUE(WaitUntil([&] { return fold->GetViewStartY() > 0; }));
}

TEST_F(ScrollAndFoldInputTest, AHeaderClickFoldsItsSectionAndTheBarGoes)
{
    FoldPanel* fold = MakeFold();
    EventRecorder events(Frame(), {wxEVT_COMMAND_BUTTON_CLICKED});
    WaitUntilIdle();
    Park();
    FoldPanelButton* header = fold->FindHeader(first_, false);
    ASSERT_TRUE(RealClick(header, wxPoint(60, 10)));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
    EXPECT_FALSE(fold->IsExpanded(first_));
    EXPECT_FALSE(fold->IsBarShown());
    EXPECT_EQ(events.Events()[0].id, fold->GetId());
}

TEST_F(ScrollAndFoldInputTest, QuickSaveRowsPostTheCommandOfTheReleaseRow)
{
    auto* slots =
        new QuickSaveSlotPanel(panel_, 55, {.slotCount = 4, .showNumbers = true, .position = wxPoint(30, 30)});
    slots->SetSlotName(1, "Warm");
    EventRecorder events(Frame(), {wxEVT_COMMAND_ENTER});
    WaitUntilIdle();
    ASSERT_TRUE(WaitUntil([&] { return slots->ButtonSize().x > 0; }));
    Park();

    ASSERT_TRUE(RealClick(slots, wxPoint(40, 7)));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 1; }));
    EXPECT_EQ(events.Events()[0].string, "QSS_UseDefaultSlot");
    EXPECT_EQ(slots->GetActiveSlot(), 0);

    Park();
    const int buttonX = 200 - 12 - slots->ButtonSize().x / 2;
    ASSERT_TRUE(RealClick(slots, wxPoint(buttonX, 15 * 2 + 6)));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 2; }));
    EXPECT_EQ(events.Events()[1].string, "QSS_SetCustomSlot");
    EXPECT_EQ(events.Events()[1].integer, 2);
    EXPECT_EQ(slots->GetActiveSlot(), 0);

    Park();
    ASSERT_TRUE(RealDrag(slots, wxPoint(40, 15 + 7), wxPoint(40, 15 * 3 + 7)));
    ASSERT_TRUE(WaitUntil([&] { return events.Events().size() == 3; }));
    EXPECT_EQ(events.Events()[2].string, "QSS_UseCustomSlot");
    EXPECT_EQ(events.Events()[2].integer, 3);
    EXPECT_EQ(slots->GetActiveSlot(), 3);
}

}  // namespace

}  // namespace fxsuite

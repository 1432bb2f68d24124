// The filter dialog's control events from real input outside the process: a
// slider dragged with the pointer, an effect clicked in the browser and a
// tool chosen by its key.
#include "ui/dialog/dialoggui/DialogEventsHarness.h"

#include "ui/controls/testing/RealInput.h"
#include "ui/dialog/FilterBrowser.h"

namespace fxsuite {
namespace dialogeventsinput {
namespace {

using dialogevents::EventsRun;
using dialogevents::Log;
using dialogevents::RecorderWindow;

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gEventsInputServer = OwnXServer();

// A skip inside SetUp keeps the test body from running, so a machine without its own X server or
// without xdotool reports these tests as skipped, not as failed.
class DialogEventsInputTest : public dialogevents::DialogEventsTest {
protected:
    void SetUp() override
    {
        if (!gEventsInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gEventsInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        // The base fixture is set up last. GTEST_SKIP returns from this function, so a skipped
        // test never reaches the base set-up.
        dialogevents::DialogEventsTest::SetUp();
    }
};

// Where the toolkit shows the window agrees with where the layout put it:
// the toolkit moves child windows on its next frame, which a loaded
// machine reaches late, and input aimed before that lands where the window
// was.
bool ShownWhereLaidOut(wxWindow* window)
{
    // The sum climbs from the window to just below its top-level parent, adding each parent's
    // position and client origin. A slider at (10, 5) in a panel at (200, 40) with client origin
    // (0, 0) gives (210, 45), which the top-level window then turns into a screen point.
    wxPoint laidOut = window->GetPosition();
    wxWindow* parent = window->GetParent();
    for (; parent != nullptr && !parent->IsTopLevel(); parent = parent->GetParent())
        laidOut += parent->GetPosition() + parent->GetClientAreaOrigin();
    // A null parent means the climb met no top-level window; the answer is then false, and nothing
    // is called through the null.
    return parent != nullptr && parent->ClientToScreen(laidOut) == window->GetScreenPosition();
}

// On screen whole, with nothing left to filter.
void ReadyOnScreen(IPMHostDialog& dialog)
{
    ASSERT_TRUE(dialogevents::Settle(dialog));
    dialog.SetSize(0, 0, 1000, 740);
    WaitUntilIdle();
    const wxRect rect = dialog.GetScreenRect();
    // wxRect's right and bottom are inclusive: 1000 by 740 at (0, 0) ends at 999 and 739, which
    // leaves the whole dialog inside a 1024 by 768 screen where the pointer can reach it.
    ASSERT_LE(rect.GetRight(), 1023);
    ASSERT_LE(rect.GetBottom(), 767);
}

TEST_F(DialogEventsInputTest, DraggedSliderWritesItsParameterAndTheEffectRunsAgain)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ReadyOnScreen(dialog);
        auto* slider = dynamic_cast<Slider*>(RecorderWindow(dialog, "strength"));
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(slider->IsShownOnScreen());
        ASSERT_TRUE(WaitUntil([slider] { return ShownWhereLaidOut(slider); }, 10000));
        const int before = slider->GetValue();
        // Counted after the dialog has settled, so the runs that opening it caused cannot pass for
        // the one the drag must cause.
        const int runsBefore = Log().runs;
        const wxRect thumb = slider->Model().Layout().thumb;
        const wxRect shaft = slider->Model().Layout().shaft;
        const wxPoint from(thumb.x + thumb.width / 2, thumb.y + thumb.height / 2);
        // The drag keeps the thumb's height and ends three quarters along the shaft: a shaft at x
        // 10 and 200 wide gives 10 + 150 = 160.
        ASSERT_TRUE(RealDrag(slider, from, wxPoint(shaft.x + shaft.width * 3 / 4, from.y)));
        ASSERT_TRUE(WaitUntil([&] { return slider->GetValue() > before; }, 10000));
        int stored = before;
        // The parameter may be written later than the slider moves, so both are read again on each
        // try until they agree.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return params.GetInt(dialogevents::kRecorderClass + wxString(".strength"), &stored) &&
                       stored == slider->GetValue();
            },
            10000));
        EXPECT_TRUE(WaitUntil([&] { return Log().runs > runsBefore; }, 10000));
        const auto notices = Log().Notices();
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back().name, "strength");
        EXPECT_TRUE(dialogevents::Settle(dialog));
    });
}

TEST_F(DialogEventsInputTest, EffectClickedInTheBrowserIsShown)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ReadyOnScreen(dialog);
        IPMHostFilterbrowser* browser = dialog.GetBrowserPanel()->GetBrowser();
        // With more than two rows drawn, at least one of them is not the selected effect.
        ASSERT_TRUE(WaitUntil([browser] { return browser->NameRects().size() > 2; }, 10000));
        const wxArrayString names = browser->GetCategoryClassNames();
        size_t row = 0;
        // Finds the first row that is not the current effect; clicking the current one would
        // change nothing and prove nothing. The same row then indexes both the names and their
        // rectangles.
        while (row < names.size() && names[row] == dialog.GetSelectedFilter())
            ++row;
        ASSERT_LT(row, browser->NameRects().size());
        const wxString wanted = names[row];
        const BrowserRect name = browser->NameRects()[row];
        ASSERT_TRUE(RealClick(browser, wxPoint(name.x + name.width / 2, name.y + name.height / 2)));
        ASSERT_TRUE(WaitUntil([&] { return dialog.GetSelectedFilter() == wanted; }, 10000));
        wxString stored;
        EXPECT_TRUE(params.GetString("SelectedFilter", &stored));
        EXPECT_EQ(stored, wanted);
        EXPECT_EQ(dialog.GetFilterPanels()->GetCurrentPanel(), dialog.GetFilterPanels()->GetPanel(wanted));
        EXPECT_TRUE(dialogevents::Settle(dialog));
    });
}

TEST_F(DialogEventsInputTest, ToolKeyTypedOverThePreviewChoosesTheTool)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM&) {
        ReadyOnScreen(dialog);
        const wxRect preview = dialog.GetPreview()->GetScreenRect();
        ASSERT_TRUE(RealMoveTo(wxPoint(preview.x + preview.width / 2, preview.y + preview.height / 2)));
        WaitUntilIdle();
        // The tool must not be chosen already, or the wait below would succeed without the key.
        ASSERT_NE(dialog.GetControlBar()->GetTool(), 2);
        ASSERT_TRUE(RealKey("h"));
        EXPECT_TRUE(WaitUntil([&] { return dialog.GetControlBar()->GetTool() == 2; }, 10000));
        ASSERT_TRUE(RealKey("alt+1"));
        EXPECT_TRUE(WaitUntil([&] { return !dialog.GetBrowserPanel()->IsShown(); }, 10000));
    });
}

}  // namespace
}  // namespace dialogeventsinput
}  // namespace fxsuite

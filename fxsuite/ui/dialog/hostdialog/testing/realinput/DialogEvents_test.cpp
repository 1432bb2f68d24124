// The filter dialog's control events from real input outside the process: a
// slider dragged with the pointer, an effect clicked in the browser and a
// tool chosen by its key.
#include "ui/dialog/hostdialog/testing/window/DialogEventsHarness.h"

#include "ui/controls/buttons/BaseButton.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/dialog/browser/FilterBrowser.h"

namespace fxsuite {
namespace dialogeventsinput {
namespace {

using dialogevents::EventsRun;
using dialogevents::Log;
using dialogevents::RecorderWindow;

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gEventsInputServer = OwnXServer();

class DialogEventsInputTest : public dialogevents::DialogEventsTest {
protected:
    void SetUp() override
    {
        if (!gEventsInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gEventsInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        dialogevents::DialogEventsTest::SetUp();
    }
};

// Where the toolkit shows the window agrees with where the layout put it:
// the toolkit moves child windows on its next frame, which a loaded
// machine reaches late, and input aimed before that lands where the window
// was.
bool ShownWhereLaidOut(wxWindow* window)
{
    wxPoint laidOut = window->GetPosition();
    wxWindow* parent = window->GetParent();
    for (; parent != nullptr && !parent->IsTopLevel(); parent = parent->GetParent())
        laidOut += parent->GetPosition() + parent->GetClientAreaOrigin();
    return parent != nullptr && parent->ClientToScreen(laidOut) == window->GetScreenPosition();
}

// The first of the window and its descendants on screen that the toolkit
// shows elsewhere than the layout put it; null when there is none.
wxWindow* NotWhereLaidOut(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        if (!ShownWhereLaidOut(child))
            return child;
        if (wxWindow* inner = NotWhereLaidOut(child))
            return inner;
    }
    return nullptr;
}

// Waits until every control is shown where the layout put it. The dialog's
// size is the toolkit's at once, but the window system resizes the window
// in its own time, and only then are the controls moved to where the new
// layout puts them: input aimed before lands where a control was.
void AwaitLaidOut(IPMHostDialog& dialog)
{
    wxWindow* misplaced = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            WaitUntilIdle();
            misplaced = NotWhereLaidOut(&dialog);
            return misplaced == nullptr;
        },
        10000))
        << misplaced->GetName() << " stays at " << misplaced->GetScreenPosition().x << ","
        << misplaced->GetScreenPosition().y;
}

// On screen whole, with nothing left to filter, each control where it is
// drawn. The default size is 90% of the screen's: a control on the right
// moves 79 pixels when the dialog takes this size.
void ReadyOnScreen(IPMHostDialog& dialog)
{
    ASSERT_TRUE(dialogevents::Settle(dialog));
    dialog.SetSize(0, 0, 1000, 740);
    ASSERT_TRUE(WaitUntil([&] { return dialog.GetScreenRect() == wxRect(0, 0, 1000, 740); }, 10000))
        << "the dialog stays at " << dialog.GetScreenRect().x << "," << dialog.GetScreenRect().y;
    ASSERT_NO_FATAL_FAILURE(AwaitLaidOut(dialog));
    const wxRect rect = dialog.GetScreenRect();
    ASSERT_LE(rect.GetRight(), 1023);
    ASSERT_LE(rect.GetBottom(), 767);
}

TEST_F(DialogEventsInputTest, DraggedSliderWritesItsParameterAndTheEffectRunsAgain)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_NO_FATAL_FAILURE(ReadyOnScreen(dialog));
        auto* slider = dynamic_cast<Slider*>(RecorderWindow(dialog, "strength"));
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(slider->IsShownOnScreen());
        ASSERT_TRUE(WaitUntil([slider] { return ShownWhereLaidOut(slider); }, 10000));
        const int before = slider->GetValue();
        const int runsBefore = Log().runs;
        const wxRect thumb = slider->Model().Layout().thumb;
        const wxRect shaft = slider->Model().Layout().shaft;
        const wxPoint from(thumb.x + thumb.width / 2, thumb.y + thumb.height / 2);
        ASSERT_TRUE(RealDrag(slider, from, wxPoint(shaft.x + shaft.width * 3 / 4, from.y)));
        ASSERT_TRUE(WaitUntil([&] { return slider->GetValue() > before; }, 10000));
        int stored = before;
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
        ASSERT_NO_FATAL_FAILURE(ReadyOnScreen(dialog));
        IPMHostFilterbrowser* browser = dialog.GetBrowserPanel()->GetBrowser();
        ASSERT_TRUE(WaitUntil([browser] { return browser->NameRects().size() > 2; }, 10000));
        const wxArrayString names = browser->GetCategoryClassNames();
        size_t row = 0;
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
        ASSERT_NO_FATAL_FAILURE(ReadyOnScreen(dialog));
        const wxRect preview = dialog.GetPreview()->GetScreenRect();
        ASSERT_TRUE(RealMoveTo(wxPoint(preview.x + preview.width / 2, preview.y + preview.height / 2)));
        WaitUntilIdle();
        ASSERT_NE(dialog.GetControlBar()->GetTool(), 2);
        ASSERT_TRUE(RealKey("h"));
        EXPECT_TRUE(WaitUntil([&] { return dialog.GetControlBar()->GetTool() == 2; }, 10000));
        ASSERT_TRUE(RealKey("alt+1"));
        EXPECT_TRUE(WaitUntil([&] { return !dialog.GetBrowserPanel()->IsShown(); }, 10000));
    });
}

// At "zoom to fit" the preview is fitted from its first paint and stays
// fitted when the dialog is resized.
TEST_F(DialogEventsInputTest, AFittedPreviewStaysFittedWhenTheDialogIsResized)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM&) {
        ASSERT_NO_FATAL_FAILURE(ReadyOnScreen(dialog));
        Preview* preview = dialog.GetPreview();
        const auto fitted = [&] {
            const IPMRect visible = preview->GetVisibleRect(), filter = preview->GetFilterRect();
            return preview->GetGeometry().GetZoomMode() == PreviewGeometry::kZoomFit && visible.x == filter.x &&
                   visible.y == filter.y && visible.w == filter.w && visible.h == filter.h;
        };
        EXPECT_TRUE(fitted());
        const wxSize before = dialog.GetSize();
        dialog.SetSize(before - wxSize(260, 180));
        WaitUntilIdle();
        ASSERT_LT(dialog.GetSize().x, before.x);
        EXPECT_TRUE(WaitUntil(fitted, 10000));
        // The size the dialog keeps for its next opening is the usual one.
        dialog.SetSize(before);
        EXPECT_TRUE(WaitUntil([&] { return dialog.GetSize() == before && fitted(); }, 10000));
        EXPECT_TRUE(dialogevents::Settle(dialog));
    });
}

// The eyedropper shows pressed while its pick waits and released once the
// pick ends, by a click on the image or by Escape; pressed again, it picks
// again and shows it.
TEST_F(DialogEventsInputTest, TheEyedropperShowsPressedExactlyWhileItPicks)
{
    RunEvents({}, [](IPMHostDialog& dialog, DynamicParametersHostIPM& params) {
        ASSERT_NO_FATAL_FAILURE(ReadyOnScreen(dialog));
        auto* dropper = dynamic_cast<BaseButton*>(RecorderWindow(dialog, "centre.eyedropper"));
        ASSERT_NE(dropper, nullptr);
        Preview* preview = dialog.GetPreview();
        const wxPoint middle(dropper->GetClientSize().x / 2, dropper->GetClientSize().y / 2);
        const wxPoint onImage(preview->GetClientSize().x / 2, preview->GetClientSize().y / 2);
        EXPECT_FALSE(dropper->IsPressed());
        ASSERT_TRUE(dialogevents::Settle(dialog));
        ASSERT_NO_FATAL_FAILURE(AwaitLaidOut(dialog));

        ASSERT_TRUE(RealClick(dropper, middle));
        ASSERT_TRUE(WaitUntil([&] { return preview->IsPickMode(); }, 10000))
            << "the click at " << dropper->ClientToScreen(middle).x << "," << dropper->ClientToScreen(middle).y
            << " started no pick; the pointer is at " << wxGetMousePosition().x << "," << wxGetMousePosition().y;
        EXPECT_TRUE(dropper->IsPressed());
        ASSERT_TRUE(RealClick(preview, onImage));
        ASSERT_TRUE(WaitUntil([&] { return !preview->IsPickMode(); }, 10000));
        EXPECT_FALSE(dropper->IsPressed()) << "the pick ended with a click on the image";
        wxPoint centre;
        EXPECT_TRUE(params.GetPoint(dialogevents::kRecorderClass + wxString(".centre"), &centre));

        ASSERT_TRUE(RealClick(dropper, middle));
        ASSERT_TRUE(WaitUntil([&] { return preview->IsPickMode(); }, 10000));
        EXPECT_TRUE(dropper->IsPressed()) << "the second pick shows too";
        ASSERT_TRUE(RealMoveTo(preview->ClientToScreen(onImage)));
        ASSERT_TRUE(RealKey("Escape"));
        ASSERT_TRUE(WaitUntil([&] { return !preview->IsPickMode(); }, 10000));
        EXPECT_FALSE(dropper->IsPressed()) << "the pick ended with Escape";
        EXPECT_TRUE(dialogevents::Settle(dialog));
    });
}

}  // namespace
}  // namespace dialogeventsinput
}  // namespace fxsuite

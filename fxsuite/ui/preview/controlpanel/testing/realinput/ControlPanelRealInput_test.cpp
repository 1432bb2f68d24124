// The control bar clicked with the real pointer: the loupe button and the
// split-view button change the preview under it.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/controlpanel/PreviewControlPanel.h"
#include "ui/preview/view/testing/PreviewHostRun.h"
#include "ui/preview/view/testing/realinput/PreviewRealInputSupport.h"

namespace fxsuite {
namespace {

using ControlPanelRealInputTest = previewrealinput::RealInputTest;

wxPoint CentreOf(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

TEST_F(ControlPanelRealInputTest, ClickingTheBarsButtonsChangesThePreview)
{
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    const auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        previewrealinput::BrillianceRun rig(r);
        // A failed ASSERT returns from this lambda only; the check of the host's result after the
        // run is still made.
        ASSERT_NE(rig.filter, nullptr);
        Frame()->SetClientSize(720, 260);
        auto* preview = new Preview(Frame(), 1001,
                                    {.record = &r,
                                     .filter = rig.filter,
                                     .render = rig.render.get(),
                                     .manager = &rig.manager,
                                     .position = wxPoint(0, 30),
                                     .size = wxSize(320, 220)});
        auto* panel = new PreviewControlPanel(Frame(), 1003, wxPoint(0, 0), wxSize(720, TopPanel::kHeight),
                                              PreviewControlPanelOptions{});
        panel->Layout();
        panel->SetPreview(preview);
        // SetPreview applies nothing by itself, so this call gives the preview the arrow's cursor
        // mode, 2.
        panel->ReapplyTool();
        WaitUntilIdle();
        ASSERT_EQ(preview->GetCursorMode(), 2);
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));

        wxWindow* loupe = panel->GetToolButton(kToolLoupe);
        ASSERT_TRUE(RealClick(loupe, CentreOf(wxRect(loupe->GetClientSize()))));
        // Real input arrives by way of the window system, so the test has to wait for its effect.
        // The wait's result is not checked: if time runs out, the next line fails and shows the
        // actual mode.
        WaitUntil([&] { return preview->GetCursorMode() == 3; }, 20000);
        EXPECT_EQ(preview->GetCursorMode(), 3);
        EXPECT_TRUE(panel->GetToolButton(kToolLoupe)->IsPressed());

        RadioButtonBar* views = panel->GetViewBar();
        ASSERT_TRUE(RealClick(views, CentreOf(views->Geometry().SegmentRect(1))));
        WaitUntil([&] { return preview->GetViewMode() == 8; }, 20000);
        // Segment 1 of the full view set is the split view, mode 8. It is not a single view, so
        // the box must be disabled.
        EXPECT_EQ(preview->GetViewMode(), 8);
        EXPECT_FALSE(panel->GetPreviewBox()->IsEnabled());

        // The manager must be idle before the windows go, and again before the render is released,
        // so that no work is under way at either point.
        ASSERT_TRUE(WaitUntil([&] { return !rig.manager.IsBusy(); }, 30000));
        // Goes before the preview, to which it holds a plain pointer.
        panel->Destroy();
        preview->Destroy();
        WaitUntilIdle();
        ASSERT_TRUE(WaitUntil([&] { return !rig.manager.IsBusy(); }, 30000));
        rig.render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

}  // namespace
}  // namespace fxsuite

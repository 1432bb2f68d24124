// The preview's main mouse paths with real pointer input from outside the
// process: the select tool's click and band, the right button, the hand
// dragging the view and the wheel scrolling it.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "imaging/preview/PreviewBuffer.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"
#include "PreviewRealInputSupport.h"

namespace fxsuite {

namespace {

// The preview is given this table's address, so the table has to outlive it.
const std::vector<PreviewZoom> kRealTable{{0, 0}, {1, 1}, {3, 1}};

using PreviewRealInputTest = previewrealinput::RealInputTest;

// Each gesture goes through the X server and comes back as ordinary events, so the test waits for
// its effect before starting the next. Select-tool gestures are judged by the notification codes
// collected, the hand and wheel by how the visible rectangle moves.
TEST_F(PreviewRealInputTest, SelectClickBandRightButtonHandAndWheel)
{
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    // A failed ASSERT inside this lambda leaves only the lambda; the rig is still destroyed and
    // the host run still ends.
    const auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        previewrealinput::BrillianceRun rig(r);
        ASSERT_NE(rig.filter, nullptr);
        IPMFilterObject* filter = rig.filter;
        FilterThreadManager& manager = rig.manager;
        std::unique_ptr<WholeImageRender>& render = rig.render;
        Frame()->SetClientSize(320, 240);
        auto* preview = new Preview(Frame(), 1004,
                                    {.record = &r,
                                     .filter = filter,
                                     .render = render.get(),
                                     .manager = &manager,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(320, 240),
                                     .zoomTable = &kRealTable});
        std::vector<int> codes;
        std::vector<long> extras;
        // Zoom notifications are left out so that each gesture adds exactly one code and the size
        // checks below can count gestures.
        preview->Bind(wxEVT_COMMAND_ENTER, [&](wxCommandEvent& e) {
            if (e.GetInt() == Preview::kNotifyZoom)
                return;
            codes.push_back(e.GetInt());
            extras.push_back(e.GetExtraLong());
        });
        preview->SetCursorMode(2);
        WaitUntilIdle();
        // The pointer is moved off to the same far point before each select-tool gesture, so none
        // starts where the last one ended.
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));

        ASSERT_TRUE(RealClick(preview, wxPoint(60, 60)));
        // The code can arrive before the drag state is cleared, so both are awaited before more
        // input is sent.
        ASSERT_TRUE(WaitUntil([&] { return codes.size() == 1 && !preview->IsDragging(); }));
        EXPECT_EQ(codes[0], 2);
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));
        ASSERT_TRUE(RealDrag(preview, wxPoint(40, 40), wxPoint(120, 100)));
        ASSERT_TRUE(WaitUntil([&] { return codes.size() == 2 && !preview->IsDragging(); }));
        EXPECT_EQ(codes[1], 3);
        EXPECT_EQ(extras[1], 0);
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));
        ASSERT_TRUE(RealClick(preview, wxPoint(50, 50), wxMOD_NONE, 3));
        ASSERT_TRUE(WaitUntil([&] { return codes.size() == 3 && !preview->IsDragging(); }));
        EXPECT_EQ(codes[2], 9);
        EXPECT_EQ(extras[2], 1) << "in the view";

        // The hand drags the view; the view follows the pointer.
        preview->SetCursorMode(1);
        // The origin moves against the pointer: a drag from (200,150) to (150,130) is -50,-20, so
        // the visible rectangle gains 50 in x and 20 in y.
        const IPMRect start = preview->GetVisibleRect();
        ASSERT_TRUE(RealDrag(preview, wxPoint(200, 150), wxPoint(150, 130)));
        // A loaded machine may take a while to deliver the steps.
        WaitUntil([&] { return !preview->IsDragging() && preview->GetVisibleRect().x == start.x + 50; }, 20000);
        // The wait's result is not asserted; these expectations report the position actually
        // reached if it timed out.
        EXPECT_FALSE(preview->IsDragging());
        EXPECT_EQ(preview->GetVisibleRect().x, start.x + 50);
        EXPECT_EQ(preview->GetVisibleRect().y, start.y + 20);

        // A wheel step down scrolls 3 image pixels.
        const IPMRect before = preview->GetVisibleRect();
        // X delivers a wheel step down as a click of button 5.
        ASSERT_TRUE(RealClick(preview, wxPoint(100, 100), wxMOD_NONE, 5));
        WaitUntil([&] { return preview->GetVisibleRect().y == before.y + 3; }, 20000);
        EXPECT_EQ(preview->GetVisibleRect().y, before.y + 3);

        // The preview goes first because it holds pointers to the render and the manager. The
        // queue is then let finish, so that the render is freed with no buffer in flight and while
        // the manager still exists.
        preview->Destroy();
        WaitUntilIdle();
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

}  // namespace

}  // namespace fxsuite

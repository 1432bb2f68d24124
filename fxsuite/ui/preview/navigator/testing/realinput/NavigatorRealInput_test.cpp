// The navigator's frame dragged with the real pointer scrolls the main
// preview beside it.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <vector>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/values/WindowIds.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/preview/navigator/Navigator.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"
#include "ui/preview/view/testing/realinput/PreviewRealInputSupport.h"

namespace fxsuite {

namespace navigator_real_input_test {

// Places a 320 x 240 main preview and a 160 x 120 navigator in one frame during a host run, then
// drags the navigator's frame with real pointer input. The 600 x 400 image fits the navigator at
// 1:4, so the expected scroll is four times the pointer's travel. The drag is delivered through
// the event loop, so the test waits for its effect before checking it. Both previews share the
// rig's filter, render and manager, which sets the order of the teardown.
const std::vector<PreviewZoom> kNavRealTable{{0, 0}, {1, 1}, {3, 1}};

using NavigatorRealInputTest = previewrealinput::RealInputTest;

TEST_F(NavigatorRealInputTest, DraggingTheFrameScrollsTheMainPreview)
{
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    // An ASSERT that fails in this lambda leaves only the lambda, so the run's own result is
    // checked separately at the end.
    const auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        previewrealinput::BrillianceRun rig(r);
        ASSERT_NE(rig.filter, nullptr);
        IPMFilterObject* filter = rig.filter;
        FilterThreadManager& manager = rig.manager;
        // A reference to the rig's own pointer, so the reset at the end really destroys the
        // render.
        std::unique_ptr<WholeImageRender>& render = rig.render;
        Frame()->SetClientSize(500, 260);
        auto* main = new Preview(Frame(), 1001,
                                 {.record = &r,
                                  .filter = filter,
                                  .render = render.get(),
                                  .manager = &manager,
                                  .position = wxPoint(0, 0),
                                  .size = wxSize(320, 240),
                                  .zoomTable = &kNavRealTable});
        WindowIdAllocator ids;
        IdNameMap names;
        auto* nav = new Navigator(Frame(), 1002,
                                  {.position = wxPoint(330, 0),
                                   .size = wxSize(160, 120),
                                   .name = "Navigator",
                                   .record = &r,
                                   .filter = filter,
                                   .render = render.get(),
                                   .manager = &manager,
                                   .ids = &ids,
                                   .names = &names});
        nav->SetMainPreview(main);
        // Centring leaves unseen image on every side, so a scroll of 40 x 20 is not cut short at
        // an edge.
        main->ScrollToAndLayout(300, 200, PreviewGeometry::kCentreBoth);
        WaitUntilIdle();
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));

        // From the frame's middle, 10 x 5 overview pixels at 1:4.
        Preview* own = nav->GetPreview();
        const IPMRect start = main->GetVisibleRect();
        const IPMRect& view = own->GetGeometry().GetView(0);
        const IPMPoint middle = ImageToWindow(own->GetViewGeometry(), {start.x + start.w / 2, start.y + start.h / 2});
        // ImageToWindow's result is relative to the view, so the view's corner is added to get a
        // point in the preview window.
        const wxPoint from(view.x + middle.x, view.y + middle.y);
        ASSERT_TRUE(RealDrag(own, from, from + wxPoint(10, 5)));
        // A loaded machine may take a while to deliver the steps.
        WaitUntil([&] { return !own->IsDragging() && main->GetVisibleRect().x == start.x + 40; }, 20000);
        // The wait's result is not asserted, so after a timeout these checks show which part went
        // wrong: the drag still active or the wrong position.
        EXPECT_FALSE(own->IsDragging());
        EXPECT_EQ(main->GetVisibleRect().x, start.x + 40);
        EXPECT_EQ(main->GetVisibleRect().y, start.y + 20);

        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        nav->Destroy();
        main->Destroy();
        WaitUntilIdle();
        // The previews were given a plain pointer to the render, so it is released only after both
        // are destroyed and the manager has no work left.
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

}  // namespace navigator_real_input_test

}  // namespace fxsuite

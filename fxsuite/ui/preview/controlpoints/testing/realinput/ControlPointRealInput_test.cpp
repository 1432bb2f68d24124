// A control point's handle dragged with the real pointer moves the point.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <vector>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/ControlPointType.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"
#include "ui/preview/view/testing/realinput/PreviewRealInputSupport.h"

namespace fxsuite {

namespace control_point_real_input_test {

// The preview gets this table by address, so it lives at namespace scope and outlasts every
// preview made here.
const std::vector<PreviewZoom> kPointRealTable{{0, 0}, {1, 1}, {3, 1}};

using ControlPointRealInputTest = previewrealinput::RealInputTest;

// Covers the whole way from the system's pointer events through the preview to OnLeftDown, OnDrag
// and OnLeftUp, where other tests could call those directly.
TEST_F(ControlPointRealInputTest, DraggingTheHandleMovesThePoint)
{
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    const auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        previewrealinput::BrillianceRun rig(r);
        // A failed ASSERT_ leaves only this lambda; the check of run after it still happens.
        ASSERT_NE(rig.filter, nullptr);
        IPMFilterObject* filter = rig.filter;
        FilterThreadManager& manager = rig.manager;
        std::unique_ptr<WholeImageRender>& render = rig.render;
        ControlPointTypeMap types{{"selection", GetSelectionControlPointType()}};
        PreviewChildObjectList list(1, "points");
        PreviewChildObjectList* lists[] = {&list};
        Frame()->SetClientSize(320, 240);
        auto* preview = new Preview(Frame(), 1006,
                                    {.record = &r,
                                     .filter = filter,
                                     .render = render.get(),
                                     .manager = &manager,
                                     .lists = lists,
                                     .listCount = 1,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(320, 240),
                                     .zoomTable = &kPointRealTable});
        preview->SetCursorMode(2);
        WaitUntilIdle();
        // Read once the window has settled, so that the point can be placed relative to what is
        // really visible.
        const IPMRect v = preview->GetVisibleRect();
        // The constructor attaches the point to the list, so no separate add follows.
        auto* point = new PreviewChildGenericControlPoint(&list, wxRect(0, 0, 600, 400), wxFont(),
                                                          wxPoint(v.x + 60, v.y + 50), &types, "selection");
        // Gives the drag a known starting place instead of wherever the pointer happened to be.
        ASSERT_TRUE(RealMoveTo(wxPoint(1000, 740)));

        const IPMRect& view = preview->GetGeometry().GetView(0);
        // The panel's point is in view pixels; adding the view's origin below gives the place
        // within the preview window.
        const IPMPoint at = point->PanelIn(preview->GetViewGeometry()).point;
        const wxPoint from(view.x + at.x, view.y + at.y);
        ASSERT_TRUE(RealDrag(preview, from, from + wxPoint(30, 20)));
        // 60 + 30 and 50 + 20: this expects one image pixel of movement per view pixel.
        const wxPoint want(v.x + 90, v.y + 70);
        // A loaded machine may take a while to deliver the steps.
        WaitUntil([&] { return !preview->IsDragging() && point->GetPosition() == want; }, 20000);
        // The wait's result is not used; these checks tell which condition was not reached.
        EXPECT_FALSE(preview->IsDragging());
        EXPECT_EQ(point->GetPosition(), want);
        // Pressing the handle also selects the point.
        EXPECT_NE(point->GetState(), 0);

        // The preview holds pointers to the list, the render and the record, so it goes first,
        // while they still exist. The render is released only after the manager has stopped
        // working.
        preview->Destroy();
        WaitUntilIdle();
        ASSERT_TRUE(WaitUntil([&] { return !manager.IsBusy(); }, 30000));
        render.reset();
    });
    EXPECT_TRUE(run.Ok()) << run.hostError;
}

}  // namespace control_point_real_input_test

}  // namespace fxsuite

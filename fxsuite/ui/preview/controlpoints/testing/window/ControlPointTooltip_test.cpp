// A control point's tooltip labels: the type's text beside the handle the
// pointer rests on, an item's text beside the knob the pointer rests on,
// and none where the label would leave the visible area.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "host/filterlist/ControlPointType.h"
#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/controlpoints/ControlPointArt.h"
#include "ui/preview/controlpoints/ControlPointGeometry.h"
#include "ui/preview/controlpoints/ControlPointTooltips.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewEffectScene.h"

namespace fxsuite {
namespace {

namespace tg = control_point_geometry;

// Moves the real pointer and then also sends a motion event by hand, because drawing looks at the
// one and the highlight follows the other. The point is in view coordinates, so the origin of view
// 0 is added to get window coordinates.
void HoverAt(Preview* preview, IPMPoint view)
{
    const IPMRect& r = preview->GetGeometry().GetView(0);
    // An unselected point is drawn only while the real pointer is over the preview.
    preview->WarpPointer(r.x + view.x, r.y + view.y);
    // The window system may report the warped position late, so the motion event waits until the
    // pointer is seen inside the client area.
    WaitUntil([&] { return preview->GetClientRect().Contains(preview->ScreenToClient(wxGetMousePosition())); });
    wxMouseEvent e(wxEVT_MOTION);
    e.SetEventObject(preview);
    e.m_x = r.x + view.x;
    e.m_y = r.y + view.y;
    preview->GetEventHandler()->ProcessEvent(e);
}

// Composes view 0 into a bitmap of the view's own size, so pixel (0, 0) is the view's corner and
// label rectangles can index the image without an offset.
wxImage ComposedView(Preview* preview)
{
    const IPMRect& view = preview->GetGeometry().GetView(0);
    wxBitmap bitmap(view.w, view.h, 24);
    {
        // The inner scope ends the memory DC before the conversion, since a bitmap should not be
        // read while a DC still has it selected.
        wxMemoryDC dc(bitmap);
        preview->ComposeView(dc, wxSize(view.w, view.h), 0);
    }
    return bitmap.ConvertToImage();
}

// The expected label rectangles are built from this width, so the font here has to agree with the
// one the labels are drawn in.
int32_t TooltipTextWidth(const wxString& text)
{
    // A memory DC needs a bitmap selected before it can measure text. One pixel is enough, as
    // nothing is drawn.
    wxBitmap probe(1, 1, 24);
    wxMemoryDC dc(probe);
    wxFontInfo info(wxSize(0, 10));
    info.Family(wxFONTFAMILY_SWISS).FaceName("Arial");
    dc.SetFont(wxFont(info));
    return dc.GetTextExtent(text).x;
}

// The label's face shows just inside its left cap.
bool LabelShown(const wxImage& shot, const IPMRect& label)
{
    // One pixel stands for the whole label: a label at (50, 30) is tested at (51, 32).
    const int x = label.x + 1, y = label.y + 2;
    // A sample outside the image counts as not shown, and the pixel getters are never called out
    // of range.
    if (x < 0 || y < 0 || x >= shot.GetWidth() || y >= shot.GetHeight())
        return false;
    // The blue of 225 tells the label's face from plain white, which would be 255 in all three
    // channels.
    return shot.GetRed(x, y) == 255 && shot.GetGreen(x, y) == 255 && shot.GetBlue(x, y) == 225;
}

using ControlPointTooltipTest = GuiTest;

TEST_F(ControlPointTooltipTest, LabelsShowBesideTheHandleAndTheKnobThePointerRestsOn)
{
    const fxhost::HostImage image = previewhost::MakeImage(400, 300, plugInModeRGBColor);
    previewhost::RunEffectScene(image, "qvr3::BrillianceWarmth", [&](previewhost::EffectScene& s) {
        ControlPointType tint("tint", "Tint point");
        tint.AddItem("amount", "Amount", "How much tint", 0, 100, "%", wxString(), wxString(), true, 0);
        // The map holds only the address of the type, so the type is declared first and outlives
        // it.
        ControlPointTypeMap types{{"tint", &tint}};
        PreviewChildObjectList list(1, "points");
        PreviewChildObjectList* lists[] = {&list};
        Frame()->SetClientSize(320, 240);
        auto* preview = new Preview(Frame(), 1006,
                                    {.record = &s.record,
                                     .filter = s.filter,
                                     .render = &s.render,
                                     .manager = &s.manager,
                                     .lists = lists,
                                     .listCount = 1,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(320, 240)});
        preview->SetCursorMode(2);
        WaitUntilIdle();
        // Positions are given relative to the visible corner, so the point lands in view wherever
        // the 400 by 300 image is scrolled to.
        const IPMRect v = preview->GetVisibleRect();
        auto* point = new PreviewChildGenericControlPoint(&list, wxRect(0, 0, 400, 300), wxFont(),
                                                          wxPoint(v.x + 40, v.y + 60), &types, "tint");
        // Worked out afresh at each use, because selecting or moving the point can change where
        // its panel lies.
        const auto panel = [&] { return point->PanelIn(preview->GetViewGeometry()); };
        const int32_t typeWidth = TooltipTextWidth("Tint point");

        // Unselected: beside the handle on the panel's side.
        HoverAt(preview, panel().point);
        // A highlight of 3 is the handle under the pointer; the value knob below gives 2.
        ASSERT_EQ(point->GetHighlight(), 3);
        // The last argument is the selected state: false asks for the place beside the handle,
        // true for the place above it.
        const IPMRect beside = TypeTooltipRect(panel().point, typeWidth, panel().orientation, false);
        EXPECT_GT(beside.x, panel().point.x);
        EXPECT_TRUE(LabelShown(ComposedView(preview), beside));

        // Selected with the panel going down: centred above the handle.
        point->SetState(1);
        HoverAt(preview, panel().point);
        // The place above the handle is expected only for a panel that goes down, so the test
        // stops here if the orientation is another.
        ASSERT_TRUE(tg::IsDown(panel().orientation));
        const IPMRect above = TypeTooltipRect(panel().point, typeWidth, panel().orientation, true);
        EXPECT_LT(above.y + above.h, panel().point.y);
        wxImage shot = ComposedView(preview);
        EXPECT_TRUE(LabelShown(shot, above));
        // Read from the same shot as the line before, which shows that the label moved and was not
        // drawn twice.
        EXPECT_FALSE(LabelShown(shot, beside));

        // The value knob's item text, and the handle's gone.
        const IPMRect knob = tg::ValueKnobRect(panel(), 0);
        HoverAt(preview, {knob.x + knob.w / 2, knob.y + knob.h / 2});
        ASSERT_EQ(point->GetHighlight(), 2);
        shot = ComposedView(preview);
        // The label carries the third text given to AddItem, not the short name "Amount", so the
        // width is measured from that one.
        EXPECT_TRUE(LabelShown(shot, ItemTooltipRect(knob, TooltipTextWidth("How much tint"), true)));
        EXPECT_FALSE(LabelShown(shot, above));
        {
            const std::filesystem::path folder(FX_GALLERY_DIR);
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(shot.SaveFile((folder / "control_point_item_tooltip.png").string(), wxBITMAP_TYPE_PNG));
        }

        // At the top edge the label above would leave the view: not drawn.
        point->SetPosition(wxPoint(v.x + 40, v.y + 3));
        HoverAt(preview, panel().point);
        ASSERT_EQ(point->GetHighlight(), 3);
        const IPMRect cut = TypeTooltipRect(panel().point, typeWidth, panel().orientation, true);
        EXPECT_LT(cut.y, 0);
        shot = ComposedView(preview);
        // The sample is taken in a label rectangle at y 0, not at the negative y of the computed
        // one. This catches a label pushed down to the edge, where a sample above the image would
        // be false in any case.
        EXPECT_FALSE(LabelShown(shot, LabelRect(cut.x, 0, typeWidth)));

        // The preview goes while the scene, the list and the types it was given are still alive.
        preview->Destroy();
        WaitUntilIdle();
    });
}

}  // namespace
}  // namespace fxsuite

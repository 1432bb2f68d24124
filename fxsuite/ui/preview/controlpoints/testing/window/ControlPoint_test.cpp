// Control points over a preview under the select and value listeners: the
// handle selects and moves a point, the knobs change its size and value,
// and the lists tell their listeners of each step.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "host/filterlist/ControlPointItem.h"
#include "host/filterlist/ControlPointType.h"
#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/controlpoints/ControlPointGeometry.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/children/PreviewChildEvent.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"
#include "ui/preview/children/PreviewChildListeners.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewEffectScene.h"

namespace fxsuite {

namespace control_point_gui_test {

namespace cg = control_point_geometry;

// The preview is given the address of this table, and namespace scope keeps it alive longer than
// any preview made here.
const std::vector<PreviewZoom> kPointTable{{0, 0}, {1, 1}, {3, 1}};

// Event types a list sent, in order.
class TypeRecorder : public PreviewUpdateListener {
public:
    void OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event, PreviewChildObject*, const wxRect&) override
    {
        types.push_back(event->GetType());
    }
    // Counts since the last clear of the record, so a test empties it before the step it wants to
    // measure.
    size_t Count(int32_t type) const { return static_cast<size_t>(std::count(types.begin(), types.end(), type)); }
    std::vector<int32_t> types;
};

// The event is handled before this returns, and the real pointer stays where it is. The button
// flag is set by hand because a handler tells a drag from a hover by it.
void PointMouse(wxWindow* w, wxEventType type, wxPoint p, bool left)
{
    wxMouseEvent e(type);
    e.SetEventObject(w);
    e.SetId(w->GetId());
    e.m_x = p.x;
    e.m_y = p.y;
    e.m_leftDown = left;
    w->GetEventHandler()->ProcessEvent(e);
}

// The first motion, with no button held, lets the preview find what is under the pointer before
// the press. Two held motions follow: from (100, 100) to (120, 110) they are at (110, 105) and
// (120, 110). With equal ends the whole sequence is a plain click.
void PointDrag(wxWindow* w, wxPoint from, wxPoint to)
{
    PointMouse(w, wxEVT_MOTION, from, false);
    PointMouse(w, wxEVT_LEFT_DOWN, from, true);
    PointMouse(w, wxEVT_MOTION, (from + to) / 2, true);
    PointMouse(w, wxEVT_MOTION, to, true);
    PointMouse(w, wxEVT_LEFT_UP, to, false);
}

// The preview's window point over a view point.
wxPoint InWindow(Preview* p, IPMPoint view)
{
    // Mouse events count from the window's corner, while panel rectangles count from the view's,
    // so the view's origin is added.
    const IPMRect& r = p->GetGeometry().GetView(0);
    return wxPoint(r.x + view.x, r.y + view.y);
}

// Taken from the present geometry at each call, so a result held over a move of the point is out
// of date.
wxPoint HandleAt(Preview* p, PreviewChildGenericControlPoint* point)
{
    return InWindow(p, point->PanelIn(p->GetViewGeometry()).point);
}

wxPoint Centre(Preview* p, const IPMRect& r) { return InWindow(p, {r.x + r.w / 2, r.y + r.h / 2}); }

using ControlPointTest = GuiTest;

TEST_F(ControlPointTest, HandleSelectsAndMovesKnobsChangeSizeAndValue)
{
    // The default size item is shared beyond this test, so its maximum is kept here and put back
    // at the end for the tests that follow.
    const double oldMaximum = GetDefaultSizeItem()->GetMax();
    SetDefaultSizeItemMaximum(200);
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    previewhost::RunEffectScene(image, "qvr3::BrillianceWarmth", [&](previewhost::EffectScene& s) {
        ControlPointTypeMap types{{"selection", GetSelectionControlPointType()}};
        PreviewChildObjectList listA(1, "A"), listB(2, "B");
        PreviewChildObjectList* lists[] = {&listA, &listB};
        // Both listeners are given the two lists together, which is what lets a selection in one
        // list clear the points of the other. Being declared after the lists, they are destroyed
        // before them.
        PreviewChildSelectListener selecting(lists, 2);
        PreviewChildValueListener copying(lists, 2);
        TypeRecorder heardB;
        listB.AddListener(&heardB);
        Frame()->SetClientSize(320, 240);
        auto* preview = new Preview(Frame(), 1005,
                                    {.record = &s.record,
                                     .filter = s.filter,
                                     .render = &s.render,
                                     .manager = &s.manager,
                                     .lists = lists,
                                     .listCount = 2,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(320, 240),
                                     .zoomTable = &kPointTable});
        preview->SetCursorMode(2);
        WaitUntilIdle();
        const IPMRect v = preview->GetVisibleRect();
        const wxRect bounds(0, 0, 600, 400);
        auto* a1 = new PreviewChildGenericControlPoint(&listA, bounds, wxFont(), wxPoint(v.x + 40, v.y + 40), &types,
                                                       "selection");
        auto* a2 = new PreviewChildGenericControlPoint(&listA, bounds, wxFont(), wxPoint(v.x + 40, v.y + 150), &types,
                                                       "selection");
        auto* b1 = new PreviewChildGenericControlPoint(&listB, bounds, wxFont(), wxPoint(v.x + 60, v.y + 60), &types,
                                                       "selection");
        // The two opacities differ from the start, so a value copied from one point to the other
        // would show.
        a1->SetValue("opacity", 30);
        b1->SetValue("opacity", 50);
        b1->SetValue("size", 40);
        // Setting values above can send events too, and they must not be counted with those of the
        // steps below.
        heardB.types.clear();

        // A press on a handle selects that point alone.
        PointDrag(preview, HandleAt(preview, a1), HandleAt(preview, a1));
        EXPECT_NE(a1->GetState(), 0);
        PointDrag(preview, HandleAt(preview, b1), HandleAt(preview, b1));
        EXPECT_NE(b1->GetState(), 0);
        EXPECT_EQ(a1->GetState(), 0) << "deselected by the other list's point";

        // The handle drags the point at 1:1 in updates; the release finishes the change.
        heardB.types.clear();
        const wxPoint from = HandleAt(preview, b1);
        // The point began at v + (60, 60), and a drag of (20, 10) pixels brings it to v + (80,
        // 70).
        PointDrag(preview, from, from + wxPoint(20, 10));
        EXPECT_EQ(b1->GetPosition(), wxPoint(v.x + 80, v.y + 70));
        // The drag makes two motions with the button held, one update for each at the least, and a
        // single release.
        EXPECT_GE(heardB.Count(PreviewChildEvent::kUpdate), 2u);
        EXPECT_EQ(heardB.Count(PreviewChildEvent::kChangeFinished), 1u);

        // The size knob: 10 pixels are 10 / 91 of the maximum 200.
        const cg::Panel panel = b1->PanelIn(preview->GetViewGeometry());
        // The size drag below goes to the right and expects a growing value, which holds only for
        // a panel that opens to the right.
        ASSERT_TRUE(cg::IsRight(panel.orientation));
        const wxPoint sizeKnob = Centre(preview, cg::SizeKnobRect(panel));
        PointDrag(preview, sizeKnob, sizeKnob + wxPoint(10, 0));
        // The knob starts from 40 and gains 10 * 200 / 91, about 21.98, which makes about 61.98.
        // The value keeps its fraction, hence the near comparison.
        EXPECT_NEAR(b1->GetValue("size"), 40 + 2000.0 / 91, 1e-6);
        EXPECT_GE(heardB.Count(PreviewChildEvent::kNamedValue), 1u);

        // The value knob: 19 pixels of 95 over 0 .. 100 is 20, copied to no
        // point that is not selected.
        const wxPoint valueKnob = Centre(preview, cg::ValueKnobRect(b1->PanelIn(preview->GetViewGeometry()), 0));
        PointDrag(preview, valueKnob, valueKnob + wxPoint(19, 0));
        // The start value of 50 and the 20 gained by the drag make 70, while the unselected point
        // keeps its 30.
        EXPECT_EQ(b1->GetValue("opacity"), 70);
        EXPECT_EQ(a1->GetValue("opacity"), 30);

        // A press on the track makes the knob jump under the pointer.
        const IPMRect track = cg::ValueTrackRect(b1->PanelIn(preview->GetViewGeometry()), 0);
        // Two pixels in from the left end is near enough to the start of the track to give the
        // lowest value, so one click takes 70 down to 0.
        const wxPoint trackStart = InWindow(preview, {track.x + 2, track.y + track.h / 2});
        PointDrag(preview, trackStart, trackStart);
        EXPECT_EQ(b1->GetValue("opacity"), 0);

        // Nothing here has set a value of this name, and -1 is the answer for it.
        EXPECT_EQ(b1->GetValue("hue"), -1);
        b1->SetValue("size", 33.7);
        // The clone belongs to the caller, which deletes it below.
        auto* copy = static_cast<PreviewChildGenericControlPoint*>(b1->Clone());
        // The fraction of the size is cut off in the copy, not rounded: 33.7 becomes 33 and not
        // 34.
        EXPECT_EQ(copy->GetValue("size"), 33);
        EXPECT_EQ(copy->GetValue("opacity"), b1->GetValue("opacity"));
        EXPECT_EQ(copy->GetPosition(), b1->GetPosition());
        delete copy;

        // An unselected point is drawn only while the pointer is over the preview.
        auto drawn = [&](PreviewChildGenericControlPoint* point, bool inside) {
            wxBitmap bitmap(320, 240, 24);
            wxMemoryDC dc(bitmap);
            // On a black ground any red at the handle's point means that something was drawn
            // there.
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            point->Draw(dc, wxRect(0, 0, 320, 240), preview->GetViewGeometry(), false, false, inside);
            // The bitmap is released from the DC before its pixels are read.
            dc.SelectObject(wxNullBitmap);
            const wxImage shot = bitmap.ConvertToImage();
            const IPMPoint at = point->PanelIn(preview->GetViewGeometry()).point;
            return shot.GetRed(at.x, at.y) != 0;
        };
        // This point was never clicked, so it is the unselected case; the other list's point was
        // clicked last and is the selected one.
        EXPECT_TRUE(drawn(a2, true));
        EXPECT_FALSE(drawn(a2, false));
        EXPECT_TRUE(drawn(b1, false)) << "a selected point stays";

        // For review: panels in the four orientations, one value slider held.
        const wxPoint corners[] = {{v.x + 300, v.y + 225}, {v.x + 20, v.y + 225}, {v.x + 300, v.y + 20}};
        for (const wxPoint& at : corners)
            (new PreviewChildGenericControlPoint(&listA, bounds, wxFont(), at, &types, "selection"))->SetState(1);
        // Takes the corner that the three new points leave free.
        b1->SetPosition(wxPoint(v.x + 20, v.y + 20));
        b1->SetState(1);
        const wxPoint held = Centre(preview, cg::ValueKnobRect(b1->PanelIn(preview->GetViewGeometry()), 0));
        // The press is left without a release until the picture is saved, so the slider is caught
        // in the middle of its drag.
        PointMouse(preview, wxEVT_MOTION, held, false);
        PointMouse(preview, wxEVT_LEFT_DOWN, held, true);
        PointMouse(preview, wxEVT_MOTION, held + wxPoint(40, 0), true);
        {
            const IPMRect& view = preview->GetGeometry().GetView(0);
            wxBitmap bitmap(view.w, view.h, 24);
            {
                wxMemoryDC dc(bitmap);
                preview->ComposeView(dc, wxSize(view.w, view.h), 0);
            }
            const std::filesystem::path folder(FX_GALLERY_DIR);
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(
                bitmap.ConvertToImage().SaveFile((folder / "control_points_dragging.png").string(), wxBITMAP_TYPE_PNG));
        }
        // Ends the drag before the preview is destroyed.
        PointMouse(preview, wxEVT_LEFT_UP, held + wxPoint(40, 0), false);

        preview->Destroy();
        WaitUntilIdle();
        // The recorder was declared after the list and is destroyed before it, so it is taken out
        // while both exist. By now the preview is gone, and whatever its closing sent still found
        // a live recorder.
        listB.RemoveListener(&heardB);
    });
    SetDefaultSizeItemMaximum(oldMaximum);
}

}  // namespace control_point_gui_test

}  // namespace fxsuite

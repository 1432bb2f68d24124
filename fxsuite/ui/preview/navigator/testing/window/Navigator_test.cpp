// The navigator beside a main preview: the frame follows the main view's
// scrolling without scrolling it back, dragging or clicking beside it
// scrolls the main view, a resize refits it, and the loupe follows the
// pointer at 1:1 or stays pinned through the pin cycle.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/filterobject/IPMFilterObject.h"
#include "params/DynamicParameters.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/values/WindowIds.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/navigator/Navigator.h"
#include "ui/preview/navigator/NavigatorGeometry.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/navigator/PreviewChildNavigatorRect.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewEffectScene.h"

namespace fxsuite {

namespace navigator_gui_test {

const std::vector<PreviewZoom> kNavTable{{0, 0}, {1, 1}, {3, 1}};

// Where the pin button's clicks go.
class PinSink : public wxEvtHandler {
public:
    void OnPin(wxCommandEvent&) { ++clicks; }
    int clicks = 0;
};

struct NavScene {
    Preview* main;
    Navigator* nav;
    IdNameMap* names;
    WindowIdAllocator* ids;
    PinSink* sink;
};

// A 600 x 400 image in a 320 x 240 main preview at 1:1, with a 160 x 120
// navigator beside it. `mainFirst` destroys the main preview before the
// navigator, which must then forget it.
void WithNavigator(wxFrame* frame, const std::function<void(NavScene&)>& body, bool mainFirst = false)
{
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    previewhost::RunEffectScene(image, "qvr3::BrillianceWarmth", [&](previewhost::EffectScene& s) {
        frame->SetClientSize(500, 260);
        auto* main = new Preview(frame, 1001,
                                 {.record = &s.record,
                                  .filter = s.filter,
                                  .render = &s.render,
                                  .manager = &s.manager,
                                  .position = wxPoint(0, 0),
                                  .size = wxSize(320, 240),
                                  .zoomTable = &kNavTable});
        WindowIdAllocator ids;
        IdNameMap names;
        PinSink sink;
        auto* nav = new Navigator(frame, 1002,
                                  {.position = wxPoint(330, 0),
                                   .size = wxSize(160, 120),
                                   .name = "Navigator",
                                   .record = &s.record,
                                   .filter = s.filter,
                                   .render = &s.render,
                                   .manager = &s.manager,
                                   .ids = &ids,
                                   .names = &names,
                                   .handler = wxCommandEventHandler(PinSink::OnPin),
                                   .sink = &sink});
        nav->SetMainPreview(main);
        WaitUntilIdle();
        NavScene scene{main, nav, &names, &ids, &sink};
        body(scene);
        ASSERT_TRUE(WaitUntil([&] { return !s.manager.IsBusy(); }, 30000));
        if (mainFirst) {
            main->Destroy();
            WaitUntilIdle();
            EXPECT_EQ(nav->GetMainPreview(), nullptr);
            EXPECT_EQ(nav->GetFrameRect(), nullptr);
            nav->Destroy();
        } else {
            nav->Destroy();
            main->Destroy();
        }
        WaitUntilIdle();
    });
}

void ExpectSameRect(const wxRect& got, const IPMRect& want, const char* what)
{
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.width, want.w) << what;
    EXPECT_EQ(got.height, want.h) << what;
}

// The navigator preview's window point over an image point.
wxPoint NavPointAt(Navigator* nav, IPMPoint image)
{
    Preview* p = nav->GetPreview();
    const IPMRect& view = p->GetGeometry().GetView(0);
    const IPMPoint at = ImageToWindow(p->GetViewGeometry(), image);
    return wxPoint(view.x + at.x, view.y + at.y);
}

void NavMouse(wxWindow* w, wxEventType type, wxPoint p, bool left)
{
    wxMouseEvent e(type);
    e.SetEventObject(w);
    e.SetId(w->GetId());
    e.m_x = p.x;
    e.m_y = p.y;
    e.m_leftDown = left;
    w->GetEventHandler()->ProcessEvent(e);
}

void SaveShot(Preview* p, const std::string& name)
{
    const wxSize size = p->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        p->PaintTo(dc, wxRegion(0, 0, size.x, size.y), false);
    }
    const std::filesystem::path folder(FX_GALLERY_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(bitmap.ConvertToImage().SaveFile((folder / (name + ".png")).string(), wxBITMAP_TYPE_PNG));
}

using NavigatorTest = GuiTest;

TEST_F(NavigatorTest, FrameFollowsTheMainViewAndScrollsIt)
{
    WithNavigator(Frame(), [&](NavScene& s) {
        Preview* own = s.nav->GetPreview();
        PreviewChildNavigatorRect* rect = s.nav->GetFrameRect();
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(own->GetGeometry().GetZoomMode(), PreviewGeometry::kZoomFit);
        EXPECT_EQ(own->GetViewMode(), 0);
        ExpectSameRect(rect->GetImageRect(), {0, 0, 600, 400}, "whole image");
        ExpectSameRect(rect->GetRect(), s.main->GetVisibleRect(), "main view at the start");

        // The main view scrolls: the frame follows and the main view stays.
        s.main->ScrollToAndLayout(420, 260, PreviewGeometry::kCentreBoth);
        const IPMRect scrolled = s.main->GetVisibleRect();
        ExpectSameRect(rect->GetRect(), scrolled, "after the main view scrolled");
        const IPMRect after = s.main->GetVisibleRect();
        EXPECT_EQ(after.x, scrolled.x);
        EXPECT_EQ(after.y, scrolled.y);

        // Dragging the frame 10 x 5 overview pixels moves the main view 4 times that.
        s.main->ScrollToAndLayout(300, 200, PreviewGeometry::kCentreBoth);
        const IPMRect start = s.main->GetVisibleRect();
        const wxPoint on = NavPointAt(s.nav, {start.x + start.w / 2, start.y + start.h / 2});
        NavMouse(own, wxEVT_MOTION, on, false);
        NavMouse(own, wxEVT_LEFT_DOWN, on, true);
        NavMouse(own, wxEVT_MOTION, on + wxPoint(5, 2), true);
        NavMouse(own, wxEVT_MOTION, on + wxPoint(10, 5), true);
        NavMouse(own, wxEVT_LEFT_UP, on + wxPoint(10, 5), false);
        EXPECT_EQ(s.main->GetVisibleRect().x, start.x + 40);
        EXPECT_EQ(s.main->GetVisibleRect().y, start.y + 20);
        ExpectSameRect(rect->GetRect(), s.main->GetVisibleRect(), "after the drag");

        // Dragging far past the edge stops the main view at the image's edge.
        const wxPoint on2 = NavPointAt(s.nav, {s.main->GetVisibleRect().x + 10, s.main->GetVisibleRect().y + 10});
        NavMouse(own, wxEVT_LEFT_DOWN, on2, true);
        NavMouse(own, wxEVT_MOTION, on2 + wxPoint(300, 300), true);
        NavMouse(own, wxEVT_LEFT_UP, on2 + wxPoint(300, 300), false);
        const IPMRect edge = s.main->GetVisibleRect();
        EXPECT_EQ(edge.x + edge.w, 600);
        EXPECT_EQ(edge.y + edge.h, 400);

        // A press beside the frame jumps it there (centred, clamped), and the
        // drag carries on from there without another press.
        const wxPoint beside = NavPointAt(s.nav, {2, 2});
        NavMouse(own, wxEVT_MOTION, beside, false);
        NavMouse(own, wxEVT_LEFT_DOWN, beside, true);
        EXPECT_EQ(s.main->GetVisibleRect().x, 0);
        EXPECT_EQ(s.main->GetVisibleRect().y, 0);
        NavMouse(own, wxEVT_MOTION, beside + wxPoint(5, 0), true);
        NavMouse(own, wxEVT_LEFT_UP, beside + wxPoint(5, 0), false);
        EXPECT_EQ(s.main->GetVisibleRect().x, 20);
        EXPECT_EQ(s.main->GetVisibleRect().y, 0);

        // The frame's outline is drawn in red over the darkened overview.
        const IPMRect& view = own->GetGeometry().GetView(0);
        wxBitmap bitmap(view.w, view.h, 24);
        {
            wxMemoryDC dc(bitmap);
            own->ComposeView(dc, wxSize(view.w, view.h), 0);
        }
        const wxImage shot = bitmap.ConvertToImage();
        const IPMRect frame = navigator_geometry::FrameInView(own->GetViewGeometry(), s.main->GetVisibleRect());
        EXPECT_EQ(shot.GetRed(frame.x, frame.y + 3), 255);
        EXPECT_EQ(shot.GetGreen(frame.x, frame.y + 3), 0);
        SaveShot(own, "navigator_overview");

        // A larger navigator refits its overview and keeps the frame on the main view.
        const int32_t before = own->GetGeometry().GetDenominator();
        s.nav->SetSize(320, 220);
        EXPECT_LT(own->GetGeometry().GetDenominator(), before);
        ExpectSameRect(rect->GetImageRect(), own->GetVisibleRect(), "image rect after the resize");
        ExpectSameRect(rect->GetRect(), s.main->GetVisibleRect(), "frame after the resize");
    });
}

TEST_F(NavigatorTest, LoupeFollowsThePointerAndThePinCycleHoldsIt)
{
    WithNavigator(
        Frame(),
        [&](NavScene& s) {
            Preview* own = s.nav->GetPreview();
            IconicButton* pin = s.nav->GetPinButton();
            const wxString* pinName = s.names->Find(pin->GetId());
            ASSERT_NE(pinName, nullptr);
            EXPECT_EQ(*pinName, "Navigator.Pin");
            EXPECT_TRUE(s.ids->Holds(pin->GetId()));
            EXPECT_FALSE(pin->IsShown());

            s.nav->SetLoupeMode(true, false);
            WaitUntilIdle();
            EXPECT_EQ(s.nav->GetFrameRect(), nullptr);
            EXPECT_TRUE(pin->IsShown());
            EXPECT_EQ(own->GetGeometry().GetNumerator(), 1);
            EXPECT_EQ(own->GetGeometry().GetDenominator(), 1);
            EXPECT_EQ(own->GetViewMode(), 7);
            double cx = 0, cy = 0;
            own->GetViewCentre(&cx, &cy);
            EXPECT_NEAR(cx, 300, 1);
            EXPECT_NEAR(cy, 200, 1);
            SaveShot(own, "navigator_loupe");

            // The pointer over the main view moves the loupe onto it.
            const IPMRect mainView = s.main->GetVisibleRect();
            NavMouse(s.main, wxEVT_MOTION, wxPoint(100, 80), false);
            const IPMPoint under{mainView.x + 100, mainView.y + 80};
            EXPECT_EQ(own->GetMarkPoint().x, under.x);
            EXPECT_EQ(own->GetMarkPoint().y, under.y);
            own->GetViewCentre(&cx, &cy);
            EXPECT_NEAR(cx, under.x, 1);
            EXPECT_NEAR(cy, under.y, 1);

            // A point from another preview changes nothing.
            s.nav->FollowPoint(own, {500, 350});
            EXPECT_EQ(s.nav->GetLoupePoint().x, under.x);

            // The pin button tells the dialog and does not flip itself.
            Click(pin, wxPoint(4, 4));
            EXPECT_EQ(s.sink->clicks, 1);
            EXPECT_FALSE(pin->IsPressed());

            // Pin cycle: placing, a click in the main view pins there.
            s.nav->UpdatePreviewMode();
            s.nav->BeginPinPlacement();
            EXPECT_TRUE(s.nav->IsPlacingPin());
            EXPECT_TRUE(s.nav->IsFollowing());
            EXPECT_TRUE(pin->IsPressed());
            s.nav->FollowPoint(s.main, {150, 120});
            s.nav->SetLoupeFollows(false);
            EXPECT_FALSE(s.nav->IsPlacingPin());
            EXPECT_TRUE(s.nav->IsLoupePinned());
            EXPECT_TRUE(pin->IsPressed());

            // Pinned: the pointer marks but does not move the loupe.
            NavMouse(s.main, wxEVT_MOTION, wxPoint(250, 200), false);
            own->GetViewCentre(&cx, &cy);
            EXPECT_NEAR(cx, 150, 1);
            EXPECT_NEAR(cy, 120, 1);
            EXPECT_EQ(own->GetMarkPoint().x, mainView.x + 250);

            // Back to the overview and to the loupe again keeps the pinned point.
            s.nav->SetLoupeMode(false, false);
            EXPECT_NE(s.nav->GetFrameRect(), nullptr);
            EXPECT_FALSE(pin->IsShown());
            EXPECT_FALSE(s.nav->IsLoupePinned());
            s.nav->SetLoupeMode(true, false);
            own->GetViewCentre(&cx, &cy);
            EXPECT_NEAR(cx, 150, 1);
            EXPECT_NEAR(cy, 120, 1);

            // The pin button while pinned: following again.
            s.nav->SetLoupeFollows(true);
            EXPECT_FALSE(s.nav->IsLoupePinned());
            EXPECT_FALSE(pin->IsPressed());
            // Placing cancelled by the button.
            s.nav->BeginPinPlacement();
            s.nav->SetLoupeFollows(true);
            EXPECT_FALSE(s.nav->IsPlacingPin());
            EXPECT_FALSE(pin->IsPressed());
            // In the overview the pin operations do nothing.
            s.nav->SetLoupeMode(false, false);
            s.nav->BeginPinPlacement();
            EXPECT_FALSE(s.nav->IsPlacingPin());
        },
        true);
}

}  // namespace navigator_gui_test

}  // namespace fxsuite

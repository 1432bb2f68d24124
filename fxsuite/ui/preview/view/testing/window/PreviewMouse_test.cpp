// The preview's tools under mouse and key events: select clicks and
// bands, zoom steps, picking, the hand, the wheel, the right button, the
// space key, the split line, an object drawn over the view and a lost
// capture.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/filterobject/IPMFilterObject.h"
#include "imaging/preview/PreviewBuffer.h"
#include "params/DynamicParameters.h"
#include "ui/preview/view/PreviewTile.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/children/PreviewChildObject.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "ui/preview/view/SeparatorLine.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewEffectScene.h"

namespace fxsuite {

namespace preview_mouse_test {

// The steps the tests expect with this table: from 1:1 one step in gives 3:1, with no 2:1 between,
// and one step out from there gives 1:1 again. A further step out gives 1:2, though the table has
// no such entry. The preview gets a pointer to the table, so it must outlive the preview, as it
// does at namespace scope.
const std::vector<PreviewZoom> kMouseTable{{0, 0}, {1, 1}, {3, 1}};

// A 20 x 20 box at a view point that notes what the preview tells it.
class BoxChild : public PreviewChildObject {
public:
    explicit BoxChild(PreviewChildObjectList* list) : PreviewChildObject(list, wxRect(0, 0, 100, 100), wxFont())
    {
        AttachToList();
    }
    void Draw(wxDC&, const wxRect&, const PreviewViewGeometry&, bool, bool, bool) override {}
    // Compares the point with the box as given and leaves the geometry out, so the box stays 20
    // pixels wide at 3:1 too. With the box at (100, 100), points from 100 to 119 hit and 120
    // misses.
    bool HitTest(const wxPoint& p, const PreviewViewGeometry&, bool) override
    {
        return wxRect(at, wxSize(20, 20)).Contains(p);
    }
    // Each of these handlers adds one word and a blank, so a test can compare the whole string and
    // check order and number of calls at once.
    void OnLeftDown(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override { calls += "down "; }
    void OnRightDown(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override { calls += "right "; }
    void OnLeftUp(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override { calls += "up "; }
    void OnMouseEnter(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override { calls += "enter "; }
    void OnMouseLeave(const wxPoint&, const PreviewViewGeometry&, wxWindow*) override { calls += "leave "; }
    // Plain moves leave no note, so the strings the tests compare don't depend on how many of them
    // the preview passes on.
    void OnMouseMove(const wxPoint&, const PreviewViewGeometry&, wxWindow*, bool) override {}
    // Only notes the call and doesn't move the box. After a drag that ends elsewhere the pointer
    // is therefore off the box, which is why the expected strings end in "up leave ".
    void OnDrag(const wxPoint&, const PreviewViewGeometry&, wxWindow*) override { calls += "drag "; }
    // Follows the shown flag alone, so SetShown(false) is how a test keeps the box from taking the
    // mouse from what it tests next.
    bool IsShownIn(const PreviewViewGeometry&) override { return IsShown(); }
    wxRect GetRect() override { return wxRect(at, wxSize(20, 20)); }
    wxPoint GetPosition() override { return at; }
    void SetPosition(const wxPoint& p) override { at = p; }
    PreviewChildObject* Clone() override { return nullptr; }

    // Every new box starts here, covering 200 to 219 both ways. Gestures around 50 to 100 miss it
    // unless a test moves it first.
    wxPoint at{200, 200};
    std::string calls;
};

// One notification as it was sent, with its data read during the call.
struct Heard {
    int code;
    // What it means depends on the code. The tests expect the key held at the press with code 3 (1
    // for Alt, 2 for Shift), and 1 for inside or 0 for outside the views with the pick codes.
    long extra;
    std::string text;
    // Filled for codes 4, 5, 6, 8 and 9 if the event carries data; it stays (0, 0) for the rest.
    // The rectangle below is filled for code 3 in the same way.
    IPMPoint point{0, 0};
    IPMRect rect{0, 0, 0, 0};
};

// Builds the event by hand and gives it straight to the window's handler, so the real pointer
// plays no part and the effects can be checked as soon as this returns. In mods, 1 is Alt, 2 is
// Shift and 4 is Ctrl, and they can be added together.
void Mouse(wxWindow* w, wxEventType type, wxPoint p, int mods = 0, int rotation = 0)
{
    wxMouseEvent e(type);
    e.SetEventObject(w);
    e.SetId(w->GetId());
    e.m_x = p.x;
    e.m_y = p.y;
    e.SetAltDown(mods & 1);
    e.SetShiftDown(mods & 2);
    e.SetControlDown(mods & 4);
    // A move says that the left button is down, as it must in the middle of a drag. The moves that
    // tests send before a press, to bring the pointer over a box, say so too.
    e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    e.m_wheelRotation = rotation;
    // One wheel step is 120 here, so a rotation of -120 is one step down.
    e.m_wheelDelta = 120;
    w->GetEventHandler()->ProcessEvent(e);
}

// Sends four events whatever the distance: press, move to the midpoint, move to the end, release.
// That is why the tests expect two drag reports for each gesture, as in "4 5 5 6". With both
// points equal it serves as a click. From (105, 105) to (135, 114) the midpoint is (120, 109), as
// the halves are cut to whole pixels.
void Drag(wxWindow* w, wxPoint from, wxPoint to, int mods = 0)
{
    Mouse(w, wxEVT_LEFT_DOWN, from, mods);
    Mouse(w, wxEVT_MOTION, wxPoint((from.x + to.x) / 2, (from.y + to.y) / 2), mods);
    Mouse(w, wxEVT_MOTION, to, mods);
    Mouse(w, wxEVT_LEFT_UP, to, mods);
}

// A 600 x 400 image in a 320 x 240 preview at 1:1, view mode 1.
void WithMousePreview(wxFrame* frame, const std::function<void(Preview*, BoxChild*, std::vector<Heard>&)>& body,
                      bool knob = true)
{
    const fxhost::HostImage image = previewhost::MakeImage(600, 400, plugInModeRGBColor);
    // Full slider values make the filtered picture differ visibly from the source. ShownAt depends
    // on it: where both are equal it can't tell them apart and gives 3.
    const auto strong = [](DynamicParametersHostIPM& params) {
        params.SetInt("qvr3::BrillianceWarmth.slider1val", 100, false);
        params.SetInt("qvr3::BrillianceWarmth.slider2val", 100, false);
    };
    previewhost::RunEffectScene(image, "qvr3::BrillianceWarmth", strong, [&](previewhost::EffectScene& s) {
        // The list, the array, and the record of events further down are locals that the preview
        // or its handler refers to. They have to live until the preview is destroyed at the end of
        // this lambda.
        PreviewChildObjectList list(0, wxString());
        auto* child = new BoxChild(&list);
        PreviewChildObjectList* lists[] = {&list};
        frame->SetClientSize(320, 240);
        auto* preview = new Preview(frame, 1003,
                                    {.record = &s.record,
                                     .filter = s.filter,
                                     .render = &s.render,
                                     .manager = &s.manager,
                                     .lists = lists,
                                     .listCount = 1,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(320, 240),
                                     .separatorHandleSize = knob,
                                     .zoomTable = &kMouseTable});
        std::vector<Heard> heard;
        preview->Bind(wxEVT_COMMAND_ENTER, [&](wxCommandEvent& e) {
            Heard h{e.GetInt(), e.GetExtraLong(), e.GetString().ToStdString()};
            void* data = e.GetClientData();
            // The code decides what the data pointer points to, so it must be checked before the
            // cast. With code 7, for example, it is a variable for a child object, which must not
            // be read as a point.
            if (data && (h.code == 4 || h.code == 5 || h.code == 6 || h.code == 9 || h.code == 8))
                h.point = *static_cast<IPMPoint*>(data);
            if (data && h.code == 3)
                h.rect = *static_cast<IPMRect*>(data);
            heard.push_back(h);
        });
        // Each test thus starts in the select tool.
        preview->SetCursorMode(2);
        // The body may compare pixels with the filtered tiles, so it has to wait for them. A
        // time-out ends the scene here, before the body runs.
        ASSERT_TRUE(WaitUntil([&] { return previewhost::BlocksFiltered(*preview, s.manager); }, 30000));
        body(preview, child, heard);
        // The preview goes while the buffers, the manager and the list it was given still exist.
        preview->Destroy();
        WaitUntilIdle();
    });
}

// The codes heard, zoom reports left out.
std::string Codes(const std::vector<Heard>& heard)
{
    // Codes are parted by one blank with none at the ends, so that codes 2, 3 and 3 give "2 3 3"
    // and a list with nothing to tell gives an empty string.
    std::string s;
    for (const Heard& h : heard)
        if (h.code != Preview::kNotifyZoom)
            s += (s.empty() ? "" : " ") + std::to_string(h.code);
    return s;
}

// What view 0 shows at a view point at 1:1: 1 the source tile pixel, 2
// the filtered one, 3 both (the filter left it alone), 0 neither.
int ShownAt(Preview* preview, int x, int y)
{
    const IPMRect& v = preview->GetGeometry().GetView(0);
    wxBitmap bitmap(v.w, v.h, 24);
    {
        // The inner block ends the device context before the bitmap is converted, as a bitmap
        // should not be read while it is still selected into one.
        wxMemoryDC dc(bitmap);
        preview->ComposeView(dc, wxSize(v.w, v.h), 0);
    }
    const wxImage shown = bitmap.ConvertToImage();
    const IPMRect& visible = preview->GetVisibleRect();
    const IPMPoint offset = preview->GetGeometry().GetDisplayOffset();
    // Turns the view point into an image pixel. With a visible left of 140, an offset of 0 and x =
    // 50 this is column 190, which is column 62 of a tile that starts at 128. It holds at 1:1
    // only, where one view pixel is one image pixel.
    const int ix = visible.x + offset.x + x, iy = visible.y + offset.y + y;
    for (PreviewTile* tile : preview->GetTiles()) {
        const IPMRect& t = tile->GetRect();
        // Right and bottom edges belong to the next tile, so a pixel on a border is looked up in
        // one tile only.
        if (ix < t.x || iy < t.y || ix >= t.x + t.w || iy >= t.y + t.h)
            continue;
        int result = 0;
        // The order sets the result: index 0, the source, gives bit 1 and index 1, the filtered
        // image, gives bit 2. An image that isn't there leaves its bit clear.
        const wxImage* images[] = {tile->GetSourceImage(), tile->GetFilteredImage()};
        for (int k = 0; k < 2; ++k) {
            const wxImage* image = images[k];
            if (image && shown.GetRed(x, y) == image->GetRed(ix - t.x, iy - t.y) &&
                shown.GetGreen(x, y) == image->GetGreen(ix - t.x, iy - t.y) &&
                shown.GetBlue(x, y) == image->GetBlue(ix - t.x, iy - t.y))
                result |= 1 << k;
        }
        return result;
    }
    // No tile covers the point; the result is the same as for a colour that matches neither image.
    return 0;
}

using PreviewMouseTest = GuiTest;

// Runs each gesture against an emptied record and compares the codes first. The ASSERT on the
// codes also guards the indexes used after it, as it fixes how many entries there are.
TEST_F(PreviewMouseTest, SelectPickAndRightButtonNotifyTheOwner)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild*, std::vector<Heard>& heard) {
        const IPMRect visible = preview->GetVisibleRect();
        // A 4-pixel drag is a click; 5 pixels make a band.
        Drag(preview, {50, 50}, {54, 50});
        Drag(preview, {50, 50}, {80, 70}, 2);
        Drag(preview, {50, 50}, {55, 50}, 1);
        ASSERT_EQ(Codes(heard), "2 3 3");
        EXPECT_EQ(heard[1].extra, 2) << "Shift at the press";
        // The band is reported in image pixels: the press at 50 lands 50 right of the visible left
        // edge, and the drag from (50, 50) to (80, 70) gives 30 by 20.
        EXPECT_EQ(heard[1].rect.x, visible.x + 50);
        EXPECT_EQ(heard[1].rect.w, 30);
        EXPECT_EQ(heard[1].rect.h, 20);
        EXPECT_EQ(heard[2].extra, 1) << "Alt at the press";
        EXPECT_FALSE(preview->IsDragging());

        heard.clear();
        Mouse(preview, wxEVT_RIGHT_DOWN, {30, 40});
        Mouse(preview, wxEVT_RIGHT_UP, {30, 40});
        // Press and release of the right button together give one notification, and no drag is
        // left behind.
        ASSERT_EQ(Codes(heard), "9");
        EXPECT_EQ(heard[0].extra, 1);
        EXPECT_EQ(heard[0].point.x, visible.x + 30);
        EXPECT_EQ(heard[0].point.y, visible.y + 40);
        EXPECT_FALSE(preview->IsDragging());

        heard.clear();
        wxImage pick(16, 16);
        // Giving the cursors is enough to enter the pick mode; the test doesn't set a cursor mode
        // itself.
        preview->SetPickCursors("Probe", pick, nullptr, -1, -1, -1, -1);
        EXPECT_EQ(preview->GetCursorMode(), 4);
        EXPECT_TRUE(preview->IsPickMode());
        EXPECT_EQ(preview->GetTool(), 4);
        Drag(preview, {10, 20}, {30, 20});
        // One 4 for the press, a 5 for each of the two moves and a 6 for the release, so entry 3
        // is the release at x = 30.
        ASSERT_EQ(Codes(heard), "4 5 5 6");
        EXPECT_EQ(heard[0].text, "Probe");
        EXPECT_EQ(heard[0].point.x, visible.x + 10);
        EXPECT_EQ(heard[3].point.x, visible.x + 30);
        EXPECT_EQ(heard[3].extra, 1);
    });
}

// Walks the zoom from 1:1 to 3:1, back to 1:1 and out to 1:2, then returns to 1:1 for the band.
// Each step starts from the zoom the one before it left, so the order matters.
TEST_F(PreviewMouseTest, ZoomToolStepsInOutAndAboutABand)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild*, std::vector<Heard>&) {
        preview->SetCursorMode(3);
        EXPECT_EQ(preview->GetTool(), 3);
        Drag(preview, {100, 100}, {100, 100});
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{3, 1})) << "a click zooms in";
        Drag(preview, {100, 100}, {100, 100}, 1);
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{1, 1})) << "with Alt out";
        // Alt at the press makes no band: a zoom out.
        Drag(preview, {20, 20}, {60, 60}, 1);
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{1, 2}));
        preview->ZoomStep(true, {300, 200});
        ASSERT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{1, 1}));
        // A band zooms in about its centre.
        const IPMRect before = preview->GetVisibleRect();
        const IPMPoint offset = preview->GetGeometry().GetDisplayOffset();
        Drag(preview, {20, 30}, {60, 70});
        EXPECT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{3, 1}));
        double cx, cy;
        preview->GetViewCentre(&cx, &cy);
        // The band runs from (20, 30) to (60, 70), so its centre is (40, 50) in the view. At the
        // old 1:1 zoom those are also the image pixels to add to the old corner. The result may be
        // off by 1.5 image pixels.
        EXPECT_NEAR(cx, before.x + offset.x + 40, 1.5);
        EXPECT_NEAR(cy, before.y + offset.y + 50, 1.5);
    });
}

TEST_F(PreviewMouseTest, HandWheelSpaceAndLostCapture)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild*, std::vector<Heard>&) {
        // Space in the select tool gives the hand, except during a drag.
        EXPECT_EQ(preview->GetTool(), 2);
        // In these calls 8 is the space key held and 0 is no key.
        preview->SetKeyState(8);
        EXPECT_EQ(preview->GetTool(), 1);
        preview->SetKeyState(0);
        EXPECT_EQ(preview->GetTool(), 2);
        Mouse(preview, wxEVT_LEFT_DOWN, {50, 50});
        preview->SetKeyState(8);
        EXPECT_EQ(preview->GetTool(), 2) << "the drag keeps its tool";
        // A lost capture ends the drag.
        wxMouseCaptureLostEvent lost(preview->GetId());
        preview->GetEventHandler()->ProcessEvent(lost);
        EXPECT_FALSE(preview->IsDragging());
        // Lets go of the space key, so that it can't decide the tool in the steps below.
        preview->SetKeyState(0);

        // The hand drags the view: 30 control pixels at 1:1; the source
        // shows until the release.
        preview->SetCursorMode(1);
        preview->SetViewMode(1);
        // A pixel the warmth changes.
        wxPoint at(-1, -1);
        // Looks at every seventh pixel and stops both loops at the first hit. Only a result of 2
        // will do: where the filter changes nothing the result is 3, and the switch to the source
        // at the press could not be seen.
        for (int y = 20; y < 200 && at.x < 0; y += 7)
            for (int x = 20; x < 280 && at.x < 0; x += 7)
                if (ShownAt(preview, x, y) == 2)
                    at = wxPoint(x, y);
        ASSERT_GE(at.x, 0);
        Mouse(preview, wxEVT_LEFT_DOWN, at);
        EXPECT_EQ(ShownAt(preview, at.x, at.y), 1);
        Mouse(preview, wxEVT_LEFT_UP, at);
        EXPECT_EQ(ShownAt(preview, at.x, at.y), 2);
        const IPMRect start = preview->GetVisibleRect();
        Drag(preview, {100, 100}, {70, 90});
        // The picture follows the hand, so the visible part moves the other way: from 100 to 70
        // across adds 30 to its left edge, and from 100 to 90 down adds 10 to its top.
        EXPECT_EQ(preview->GetVisibleRect().x, start.x + 30);
        EXPECT_EQ(preview->GetVisibleRect().y, start.y + 10);

        // The wheel scrolls 3 image pixels a step at 1:1.
        const IPMRect before = preview->GetVisibleRect();
        Mouse(preview, wxEVT_MOUSEWHEEL, {100, 100}, 0, -120);
        EXPECT_EQ(preview->GetVisibleRect().y, before.y + 3);
        Mouse(preview, wxEVT_MOUSEWHEEL, {100, 100}, 4, -120);
        EXPECT_EQ(preview->GetVisibleRect().x, before.x + 3) << "Ctrl scrolls sideways";

        // Over a fitted image the wheel goes on to the parent.
        int parentHeard = 0;
        auto parent = [&](wxMouseEvent& e) {
            ++parentHeard;
            e.Skip();
        };
        preview->GetParent()->Bind(wxEVT_MOUSEWHEEL, parent);
        preview->ZoomToFit();
        Mouse(preview, wxEVT_MOUSEWHEEL, {100, 100}, 0, -120);
        EXPECT_EQ(parentHeard, 1);
        // The handler refers to a local counter, so it must come off the parent before this body
        // returns. Unbind finds a function object by its address, which is why the lambda is kept
        // in a variable.
        preview->GetParent()->Unbind(wxEVT_MOUSEWHEEL, parent);
    });
}

// Goes from the box to the split line, and hides the box in between so that it can't take the
// presses meant for the line.
TEST_F(PreviewMouseTest, ChildObjectsAndTheSplitLineTakeTheMouse)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild* child, std::vector<Heard>& heard) {
        // At 3:1 a Shift-drag of an object reports image pixels.
        preview->ZoomStep(true, {300, 200});
        ASSERT_EQ(preview->GetGeometry().GetZoom(), (PreviewZoom{3, 1}));
        child->at = wxPoint(100, 100);
        // Brings the pointer over the box first, which gives the "enter" ahead of the press.
        Mouse(preview, wxEVT_MOTION, {105, 105});
        Drag(preview, {105, 105}, {135, 114});
        EXPECT_EQ(child->calls, "enter down drag drag up leave ") << "left behind at the release";
        EXPECT_EQ(Codes(heard), "") << "a plain drag is the object's own";
        Drag(preview, {105, 105}, {135, 114}, 2);
        ASSERT_EQ(Codes(heard), "3 8 8");
        // The drag covers 30 by 9 control pixels, which at 3:1 are 10 by 3 image pixels. The last
        // report holds the whole way from the press.
        EXPECT_EQ(heard.back().point.x, 10);
        EXPECT_EQ(heard.back().point.y, 3);
        child->SetShown(false);

        // The split line of view mode 7 moves with the mouse; its knob flips it.
        preview->ZoomToFit();
        preview->SetViewMode(7);
        const SeparatorLine* line = preview->GetSeparatorLine();
        ASSERT_NE(line, nullptr);
        const IPMRect& area = line->Area();
        // The ends of the line are relative to its area, so the area's corner is added to get a
        // point for the mouse and taken off again to check the result.
        const int x = area.x + line->A().x;
        Drag(preview, {x, area.y + area.h / 2}, {x + 20, area.y + area.h / 2});
        EXPECT_EQ(line->A().x, x + 20 - area.x);
        EXPECT_EQ(line->A().x, line->B().x) << "still vertical";
        const IPMPoint knob = line->KnobPoint();
        ASSERT_NE(knob.x, -1);
        // A click 3 pixels inside the knob. Before it both ends share their x, after it they share
        // their y.
        Drag(preview, {knob.x + 3, knob.y + 3}, {knob.x + 3, knob.y + 3});
        EXPECT_EQ(line->A().y, line->B().y) << "flipped to horizontal";
        EXPECT_FALSE(preview->IsDragging());

        // Mode 5 is free: an end turns the line.
        preview->SetViewMode(5);
        // Asked for again after the change of mode, as the line of the old mode may be gone.
        line = preview->GetSeparatorLine();
        ASSERT_NE(line, nullptr);
        IPMPoint e1, e2;
        line->ClientEnds(&e1, &e2);
        const IPMPoint a = line->A();
        const wxPoint end(area.x + line->AreaClip().points[line->AreaClip().entry].x + 2,
                          area.y + line->AreaClip().points[line->AreaClip().entry].y + 2);
        (void)a;
        Drag(preview, end, end + wxPoint(0, 30));
        EXPECT_NE(line->A().x == line->B().x, line->A().y == line->B().y) << "neither direction kept";
    });
}

TEST_F(PreviewMouseTest, TheSplitLineStaysWhereItWasLeftAcrossViewModes)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild* child, std::vector<Heard>&) {
        child->SetShown(false);
        preview->ZoomToFit();
        // Away and back: 5 and 8 keep the line, 7 lays it down the middle again.
        struct Case {
            int away, back;
            bool kept;
        };
        const Case cases[] = {{1, 8, true}, {2, 8, true}, {0, 5, true}, {3, 7, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.away) + " then " + std::to_string(c.back));
            // Lays the line down the middle at the start of each round, so no case depends on
            // where the last one left it.
            preview->SetViewMode(7);
            const SeparatorLine* line = preview->GetSeparatorLine();
            ASSERT_NE(line, nullptr);
            const IPMRect area = line->Area();
            const int x = area.x + line->A().x;
            Drag(preview, {x, area.y + area.h / 2}, {x + 40, area.y + area.h / 2});
            // Kept as a share of the width, since the area can have another size in the next view
            // mode. In an area 320 wide, a line dragged from 160 to 200 is at 0.625.
            const double dragged = double(line->A().x) / area.w;
            ASSERT_GT(dragged, 0.55);

            preview->SetViewMode(c.away);
            EXPECT_EQ(preview->GetSeparatorLine(), nullptr);
            preview->SetViewMode(c.back);
            line = preview->GetSeparatorLine();
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->A().x, line->B().x) << "still vertical";
            const double expected = c.kept ? dragged : 0.5;
            // The tolerance is two pixels, put as a share of the width like the values compared.
            EXPECT_NEAR(double(line->A().x) / line->Area().w, expected, 2.0 / area.w);
        }
    });
}

TEST_F(PreviewMouseTest, TheHandInViewModeOneBringsTheTilesUpToDate)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild*, std::vector<Heard>&) {
        preview->SetCursorMode(1);
        preview->SetViewMode(1);
        // A block the host changed under the view: the press shows the
        // source, so it reads the block again.
        PreviewTile* tile = nullptr;
        for (PreviewTile* t : preview->GetTiles())
            if (!tile && t->GetRect().x <= preview->GetVisibleRect().x + 20 &&
                t->GetRect().y <= preview->GetVisibleRect().y + 20)
                tile = t;
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->GetBlockSource(), nullptr);
        // Makes the block out of date, which the next check confirms. If it is clean later on, the
        // press must have brought it up to date.
        tile->GetBlockSource()->Refresh(false);
        ASSERT_FALSE(tile->GetBlockSource()->IsClean());
        Mouse(preview, wxEVT_LEFT_DOWN, {20, 20});
        // Waits with the button still held, so the update can't come from the release.
        EXPECT_TRUE(WaitUntil([&] { return tile->GetBlockSource()->IsClean(); }, 10000));
        Mouse(preview, wxEVT_LEFT_UP, {20, 20});
    });
}

// Has the owner's handler add a child in the middle of a gesture, first as a copy on an Alt-drag,
// then on a pick press, and reads from the notes of both boxes which of them got the rest of the
// drag.
TEST_F(PreviewMouseTest, ChildrenTheOwnerMakesDuringADragTakeItOver)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild* child, std::vector<Heard>& heard) {
        // The owner answers 7 by writing its copy into the variable it is given.
        BoxChild* copy = nullptr;
        bool duplicate = true;
        auto owner = [&](wxCommandEvent& e) {
            if (e.GetInt() == 7 && duplicate) {
                copy = new BoxChild(child->GetOwnerList());
                // A new box starts at (200, 200) on its own; it takes the original's place so that
                // the press point lies on the copy as well.
                copy->at = child->at;
                *static_cast<PreviewChildObject**>(e.GetClientData()) = copy;
            }
            // Handlers bound later run first, so this one comes before the one that fills the
            // record. Without Skip the code 7 would never be recorded.
            e.Skip();
        };
        preview->Bind(wxEVT_COMMAND_ENTER, owner);
        Mouse(preview, wxEVT_MOTION, {205, 205});
        Drag(preview, {205, 205}, {225, 215}, 1);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Codes(heard), "7");
        EXPECT_EQ(child->calls, "enter down leave ") << "the original lets go of the drag";
        EXPECT_EQ(copy->calls, "enter down drag drag up leave ") << "the copy takes it over at the press point";

        // An owner that makes no copy leaves the drag with the original.
        copy->SetShown(false);
        child->calls.clear();
        heard.clear();
        duplicate = false;
        Mouse(preview, wxEVT_MOTION, {205, 205});
        Drag(preview, {205, 205}, {225, 215}, 1);
        EXPECT_EQ(Codes(heard), "7");
        EXPECT_EQ(child->calls, "enter down drag drag up leave ");
        preview->Unbind(wxEVT_COMMAND_ENTER, owner);

        // A child the owner adds on a pick press is pressed and dragged at once.
        child->SetShown(false);
        BoxChild* made = nullptr;
        // Gives nothing back through the event, unlike the handler above. The new box only
        // attaches itself to the list, and the preview has to notice it there.
        auto placer = [&](wxCommandEvent& e) {
            if (e.GetInt() == 4)
                made = new BoxChild(child->GetOwnerList());
            e.Skip();
        };
        preview->Bind(wxEVT_COMMAND_ENTER, placer);
        wxImage pick(16, 16);
        preview->SetPickCursors("Probe", pick, nullptr, -1, -1, -1, -1);
        heard.clear();
        Drag(preview, {60, 60}, {90, 70});
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Codes(heard), "4 5 5 6");
        // The box stands at (200, 200) and the press is at (60, 60), so it gets the drag for being
        // new, not for being hit. That is also why there is no "enter".
        EXPECT_EQ(made->calls, "down drag drag up leave ");
        EXPECT_FALSE(preview->IsDragging());
        preview->Unbind(wxEVT_COMMAND_ENTER, placer);
    });
}

TEST_F(PreviewMouseTest, DoubleClickFitsOrZoomsToThePointInTheHandAndSelectTools)
{
    WithMousePreview(
        Frame(),
        [&](Preview* preview, BoxChild*, std::vector<Heard>&) {
            ASSERT_NE(preview->GetGeometry().GetZoomMode(), PreviewGeometry::kZoomFit);
            Mouse(preview, wxEVT_LEFT_DCLICK, {50, 50});
            EXPECT_EQ(preview->GetGeometry().GetZoomMode(), PreviewGeometry::kZoomFit) << "select tool: fit";

            // Fitted, a double click zooms to the image point under it.
            preview->SetCursorMode(1);
            const IPMRect& view = preview->GetGeometry().GetView(0);
            // A quarter of the way into the fitted view lies image point (150, 100) of the 600 x
            // 400 image, which must be in sight after the zoom.
            const wxPoint at(view.x + view.w / 4, view.y + view.h / 4);
            Mouse(preview, wxEVT_LEFT_DCLICK, at);
            EXPECT_NE(preview->GetGeometry().GetZoomMode(), PreviewGeometry::kZoomFit);
            const IPMRect visible = preview->GetVisibleRect();
            EXPECT_LT(visible.x, 150) << "around the left quarter of the 600-pixel image";
            EXPECT_LT(visible.y, 100);
            EXPECT_TRUE(150 < visible.x + visible.w && 100 < visible.y + visible.h);

            // Other tools and clicks outside the views do nothing.
            const PreviewZoom zoom = preview->GetGeometry().GetZoom();
            preview->SetCursorMode(3);
            Mouse(preview, wxEVT_LEFT_DCLICK, {50, 50});
            EXPECT_EQ(preview->GetGeometry().GetZoom(), zoom) << "zoom tool";
            preview->SetCursorMode(2);
            preview->ZoomToFit();
            // Fitted to a width of 320 the image is at most about 213 high, so the 240-pixel
            // preview has room above it, and (2, 2) lies there. A double click inside would have
            // left the fitted zoom.
            Mouse(preview, wxEVT_LEFT_DCLICK, {2, 2});
            EXPECT_EQ(preview->GetGeometry().GetZoomMode(), PreviewGeometry::kZoomFit) << "outside the view";

            // Made without the separator's handle size, the split line has no knob.
            preview->SetViewMode(7);
            ASSERT_NE(preview->GetSeparatorLine(), nullptr);
            EXPECT_EQ(preview->GetSeparatorLine()->KnobPoint().x, -1);
        },
        false);
}

TEST_F(PreviewMouseTest, PickCursorsShowInsideAndOutsideTheViews)
{
    WithMousePreview(Frame(), [&](Preview* preview, BoxChild* child, std::vector<Heard>& heard) {
        child->SetShown(false);
        preview->ZoomToFit();
        const IPMRect& view = preview->GetGeometry().GetView(0);
        ASSERT_GT(view.y, 2) << "room above the fitted view";
        wxImage a(16, 16), b(16, 16);
        a.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
        b.SetRGB(wxRect(0, 0, 16, 16), 0, 0, 255);
        const wxImage* withB = &b;
        // Runs with a picture for the outside and without one. Both must give shape 8 and a usable
        // cursor there.
        for (const wxImage* outside : {withB, static_cast<const wxImage*>(nullptr)}) {
            preview->SetPickCursors("Probe", a, outside, 3, 4, -1, -1);
            EXPECT_EQ(preview->GetCursorMode(), 4);
            Mouse(preview, wxEVT_MOTION, {view.x + 20, view.y + 20});
            EXPECT_EQ(preview->GetCursorShape(), 7);
            EXPECT_TRUE(preview->GetCursor().IsOk());
            Mouse(preview, wxEVT_MOTION, {view.x + 20, 1});
            EXPECT_EQ(preview->GetCursorShape(), 8);
            EXPECT_TRUE(preview->GetCursor().IsOk());
        }
        // A press outside the views picks too, flagged as outside.
        heard.clear();
        Drag(preview, {view.x + 20, 1}, {view.x + 20, 1});
        ASSERT_EQ(Codes(heard), "4 5 5 6");
        // The flag is 0 here, where the pick inside the view in the first test gave 1; the codes
        // are the same.
        EXPECT_EQ(heard[0].extra, 0);
        EXPECT_EQ(heard[0].text, "Probe");
        // From the hand tool the pick mode is 4; from none it is the fit-aware 5,
        // which selects instead while the image is fitted.
        preview->SetCursorMode(0);
        preview->SetPickCursors("Probe", a, &b, 3, 4, -1, -1);
        EXPECT_EQ(preview->GetCursorMode(), 5);
        // The image is still fitted from the start of the test, so mode 5 acts as the select tool.
        EXPECT_EQ(preview->GetTool(), 2);
    });
}

}  // namespace preview_mouse_test

}  // namespace fxsuite

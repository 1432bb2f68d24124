/*
 * Checks the bar of exclusive segments: which clicks select, what hovering shows, how a bound
 * parameter is answered and what is painted. Bars come from MakeBar, and Centre turns a segment's
 * index into a point to click or sample, so the tests follow the bar's own geometry instead of
 * fixed positions. The bound test uses the round from parameter to bar to event to dialog
 * write-back.
 */
#include "ui/controls/buttons/RadioButtonBar.h"
#include "ui/controls/art/StartupPictures.h"
#include "ui/controls/testing/ControlPixels.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestBinder.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/panel.h>

namespace fxsuite {

namespace {

// Must stay equal to the colours MakeBar gives its icons, since the paint test compares against
// these.
const wxColour kRadioIcon(0, 0, 250);
const wxColour kRadioSelectedIcon(250, 0, 0);

class RadioButtonBarTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(Frame()->GetClientSize());
    }

    // All segments share the same two icons, so only the tooltips, "mode 0" onwards, tell them
    // apart.
    RadioButtonBar* MakeBar(wxWindow* parent, wxWindowID id, int count)
    {
        const wxBitmap icon = TestIconBitmap(12, 10, {0, 0, 250});
        const wxBitmap selected = TestIconBitmap(12, 10, {250, 0, 0});
        std::vector<wxString> tips;
        for (int i = 0; i < count; ++i)
            tips.push_back(wxString::Format("mode %d", i));
        return new RadioButtonBar(parent, id, count, std::vector<wxBitmap>(count, icon),
                                  std::vector<wxBitmap>(count, selected), tips);
    }

    // Gives the point in the bar's coordinates, with y measured from the bar's top.
    wxPoint Centre(RadioButtonBar* bar, int segment) const
    {
        const wxRect r = bar->Geometry().SegmentRect(segment);
        return wxPoint(r.x + r.width / 2, r.height / 2);
    }

    wxPanel* panel_ = nullptr;
    DynamicParameters params_;
};

TEST_F(RadioButtonBarTest, ClicksSelectOnlyWhereThePressBegan)
{
    RadioButtonBar* bar = MakeBar(panel_, wxID_ANY, 5);
    EventRecorder events(Frame(), {wxEVT_COMMAND_RADIOBOX_SELECTED});
    EXPECT_EQ(bar->GetSize(), bar->Geometry().Size());
    EXPECT_EQ(bar->GetMaxSize(), bar->Geometry().Size());
    EXPECT_EQ(bar->GetName(), "control");

    // Pressing segment 2 and releasing on 3 selects neither: the press is forgotten (-1) and the
    // selection stays at the initial 0.
    Press(bar, Centre(bar, 2));
    EXPECT_EQ(bar->Model().Pressed(), 2);
    Release(bar, Centre(bar, 3));
    EXPECT_EQ(bar->Model().Pressed(), -1);
    EXPECT_EQ(bar->GetSelection(), 0);
    Press(bar, Centre(bar, 1));
    // The same holds for a release left of the whole bar.
    Release(bar, wxPoint(-20, 4));
    EXPECT_EQ(bar->Model().Pressed(), -1);
    EXPECT_EQ(events.Events().size(), 0u);

    Click(bar, Centre(bar, 3));
    Click(bar, Centre(bar, 3));  // the selected segment sends again
    ASSERT_EQ(events.Events().size(), 2u);
    for (const RecordedEvent& e : events.Events()) {
        EXPECT_EQ(e.integer, 3);
        EXPECT_EQ(e.id, bar->GetId());
    }
    EXPECT_EQ(bar->GetSelection(), 3);

    bar->Select(1);  // no event
    EXPECT_EQ(bar->GetSelection(), 1);
    EXPECT_EQ(events.Events().size(), 2u);
}

TEST_F(RadioButtonBarTest, HoverSetsTheSegmentTooltip)
{
    RadioButtonBar* bar = MakeBar(panel_, wxID_ANY, 3);
    SendMouse(bar, wxEVT_MOTION, Centre(bar, 2));
    EXPECT_EQ(bar->Model().Hover(), 2);
    EXPECT_EQ(bar->GetToolTipText(), "mode 2");
    // Leaving must clear the tooltip as well as the hover, or "mode 2" would remain.
    SendMouse(bar, wxEVT_LEAVE_WINDOW, wxPoint(-5, -5));
    EXPECT_EQ(bar->Model().Hover(), -1);
    EXPECT_EQ(bar->GetToolTipText(), "");
}

TEST_F(RadioButtonBarTest, NotifiedIndexSelectsAndAlwaysSends)
{
    TestBinder binder(params_, panel_, "Preview");
    BindingElement e;
    e.name = "mode";
    e.defaultValue = 2;
    e.eventType = wxEVT_COMMAND_RADIOBOX_SELECTED;
    RadioButtonBar* bar = binder.Bind<RadioButtonBar>(
        e, [this](wxWindow* parent, wxWindowID id) { return MakeBar(parent, id, 4); },
        [](RadioButtonBar* b, int v) { b->Select(v); });
    EventRecorder events(panel_, {wxEVT_COMMAND_RADIOBOX_SELECTED});
    // The default value 2 has reached the bar by the end of binding. The recorder is made after
    // that, so it counts only what the later notifications cause.
    EXPECT_EQ(bar->GetSelection(), 2);
    EXPECT_EQ(events.Events().size(), 0u);

    params_.SetInt("Preview.mode", 1, true);
    // With four segments the highest index is 3, so Select ignores the 9. The event still goes out
    // with the current 1, and its write-back replaces the 9 in the parameter.
    params_.SetInt("Preview.mode", 9, true);  // out of range: the current index again
    ASSERT_EQ(events.Events().size(), 2u);
    EXPECT_EQ(events.Events()[0].integer, 1);
    EXPECT_EQ(events.Events()[1].integer, 1);
    EXPECT_EQ(bar->GetSelection(), 1);
    // The dialog's write-back holds the selection, not the rejected value.
    EXPECT_EQ(params_.GetIntOrZero("Preview.mode"), 1);
    int32_t out = -1;
    EXPECT_TRUE(bar->GetParamValue("Preview.mode", kValueInt, &out));
    EXPECT_EQ(out, 1);
}

TEST_F(RadioButtonBarTest, PaintsTheSelectedIconAndCutsTheEnds)
{
    panel_->SetBackgroundColour(wxColour(0, 90, 0));
    RadioButtonBar* bar = MakeBar(panel_, wxID_ANY, 3);
    // Segment 1 is neither the initial selection nor an end piece, so the test shows that the icon
    // follows the selection.
    bar->Select(1);
    const wxImage image = RenderControl(*bar);
    for (int i = 0; i < 3; ++i) {
        const wxPoint c = Centre(bar, i);
        EXPECT_EQ(PixelAt(image, c.x, c.y), i == 1 ? kRadioSelectedIcon : kRadioIcon) << i;
    }
    const int w = image.GetWidth() - 1, h = image.GetHeight() - 1;
    // The four outer corners must show the panel's colour, which is set before the bar is painted.
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(0, h), wxPoint(w, 0), wxPoint(w, h)})
        EXPECT_EQ(PixelAt(image, p.x, p.y), wxColour(0, 90, 0)) << p.x << "," << p.y;

    RadioButtonBar* single = MakeBar(panel_, wxID_ANY, 1);
    const RadioBarGeometry& g = single->Geometry();
    // A single segment is both ends at once: its expected width is left plus right less one
    // middle, not the left width alone.
    EXPECT_EQ(single->GetSize(), wxSize(g.left + g.right - g.middle, g.height));
}

}  // namespace

}  // namespace fxsuite

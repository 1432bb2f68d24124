/*
 * Tests the curve editor and the histogram display as live controls in a GUI harness: mouse events
 * and parameter values go in; queued events, model state and rendered pixels come out. The curve
 * fixture builds its control through a TestBinder on a panel, which ties it to the parameters and
 * to the parent that receives its change events. The histogram fixture drives its control directly
 * through SetParamValue and GetParamValue. The curve control's events arrive once the loop goes
 * idle, so the tests call WaitUntilIdle before counting them.
 */
#include "ui/controls/curves/HistogramDisplay.h"
#include "ui/controls/curves/SplineControl.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestBinder.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace fxsuite {

namespace curve_controls_test {

// The builder's curve editor: 160 x 160 with margins 10, four channels with
// flat ends through the identity, at most 20 points, bound to its parameter.
class SplineControlTest : public GuiTest {
protected:
    // The base SetUp has to run first because Frame() is used right after it. The panel belongs to
    // the frame, as wxWidgets children do, so nothing here deletes it.
    void SetUp() override
    {
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(0, 0, 300, 300);
        binder_.emplace(params_, panel_, "Film");
        BindingElement element;
        element.name = "splinecontrol";
        element.eventType = wxEVT_COMMAND_ENTER;
        spline_ = binder_->Bind<SplineControl>(
            element,
            [](wxWindow* parent, wxWindowID id) {
                auto* control = new SplineControl(parent, id, wxPoint(20, 20), wxSize(160, 160));
                control->SetCurveName("splinecurve");
                control->SetMaxPointCount(20);
                for (const char* name : {"luminance", "red", "green", "blue"}) {
                    control->AddChannel(name);
                    // The channel just added is the last one, at count - 1. Y grows downwards as
                    // on screen, so (0, 160) is the bottom left corner and (160, 0) the top right
                    // one.
                    SplineCurve* curve = control->GetChannel(control->GetChannelCount() - 1);
                    curve->SetFlatEnds(true);
                    curve->AddPoint(0, 160, kSplinePointFree, true, false);
                    curve->AddPoint(160, 0, kSplinePointFree, true, false);
                    curve->ComputeCoefficients();
                }
                return control;
            },
            [](SplineControl*, int) {});
        WaitUntilIdle();
    }
    void TearDown() override
    {
        // The binder was built on panel_, so it goes before the base class does its own teardown.
        binder_.reset();
        GuiTest::TearDown();
    }

    // Draws the control into an off-screen bitmap, so the pixel checks do not depend on the window
    // being visible or already painted.
    wxImage Rendered()
    {
        wxBitmap canvas(spline_->GetSize().x, spline_->GetSize().y, 24);
        {
            // The inner scope ends the memory DC first: a bitmap has to be released from its DC
            // before its pixels are read.
            wxMemoryDC dc(canvas);
            spline_->Render(dc);
        }
        return canvas.ConvertToImage();
    }
    // Pixels near the curve and text colour; lines and text are smoothed.
    static int CountBright(const wxImage& image, const wxRect& area)
    {
        int count = 0;
        for (int y = area.y; y < area.GetBottom(); ++y)
            for (int x = area.x; x < area.GetRight(); ++x)
                count += image.GetRed(x, y) > 150;
        return count;
    }
    // Counts exact matches in all three components, which suits a solid marker colour; blended
    // edge pixels are not counted.
    static int CountColour(const wxImage& image, const wxRect& area, const wxColour& colour)
    {
        int count = 0;
        for (int y = area.y; y < area.GetBottom(); ++y)
            for (int x = area.x; x < area.GetRight(); ++x)
                count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                         image.GetBlue(x, y) == colour.Blue();
        return count;
    }

    DynamicParameters params_;
    wxPanel* panel_ = nullptr;
    std::optional<TestBinder> binder_;
    SplineControl* spline_ = nullptr;
};

TEST_F(SplineControlTest, TakesItsFixedSizeFromTheAreaAndMargins)
{
    // 160 pixels of curve area plus a margin of 10 on both sides give 180. Equal minimum and
    // maximum sizes keep a sizer from stretching the control.
    EXPECT_EQ(spline_->GetSize(), wxSize(180, 180));
    EXPECT_EQ(spline_->GetMinSize(), wxSize(180, 180));
    EXPECT_EQ(spline_->GetMaxSize(), wxSize(180, 180));
    EXPECT_EQ(spline_->GetName(), "splinecontrol");
}

TEST_F(SplineControlTest, MouseEditsQueueChangeEventsOnTheParent)
{
    EventRecorder events(panel_, {wxEVT_COMMAND_ENTER});
    spline_->SelectChannel(2);
    // The added 10 is the margin. The press falls on curve position (80, 50), 30 pixels above the
    // identity, which has y 80 there, and the drag ends at (84, 40).
    Press(spline_, wxPoint(10 + 80, 10 + 50));
    SendMouse(spline_, wxEVT_MOTION, wxPoint(10 + 84, 10 + 40), true);
    Release(spline_, wxPoint(10 + 84, 10 + 40));
    // Nothing has arrived yet, because the control queues its events instead of sending them from
    // inside the mouse handling.
    EXPECT_TRUE(events.Events().empty());
    WaitUntilIdle();
    // Press, drag and release together give two events. Each carries the curve's name as its
    // string and the channel index as its integer.
    ASSERT_EQ(events.Count(wxEVT_COMMAND_ENTER), 2u);
    for (const RecordedEvent& event : events.Events()) {
        EXPECT_TRUE(event.queued);
        EXPECT_EQ(event.string, "splinecurve");
        EXPECT_EQ(event.integer, 2);
        EXPECT_EQ(event.object, spline_);
        EXPECT_EQ(event.id, spline_->GetId());
    }
    EXPECT_EQ(binder_->Dialog().Handled(), 2);
    // The curve of channel 2 passes through the place where the drag ended, while channel 0 keeps
    // its two end points: edits go to the selected channel.
    EXPECT_DOUBLE_EQ(spline_->GetChannel(2)->Evaluate(84), 40);
    EXPECT_EQ(spline_->GetChannel(0)->GetPointCount(), 2u);
}

TEST_F(SplineControlTest, NotificationsSetCountsAndPointsOfTheirChannel)
{
    EventRecorder events(panel_, {wxEVT_COMMAND_ENTER});
    const wxString count = binder_->ParamName("splinecontrol.red.curvePointCount");
    // Gives the count a value before the control listens, so that going to 3 below is a real
    // change made while it is listening.
    params_.SetInt(count, 0, false);
    params_.BindListener(count, spline_, 0);
    params_.SetInt(count, 3, true);
    const wxPoint points[] = {{0, 150}, {70, 60}, {160, 10}};
    // Point names count from 1 and the array from 0, hence points[n - 1]. The test binds a
    // listener to the count alone, yet the points set after it must reach the curve too.
    for (int n = 1; n <= 3; ++n)
        params_.SetPoint(binder_->ParamName("splinecontrol.red.curvePoint[" + std::to_string(n) + "]"), points[n - 1],
                         true);
    WaitUntilIdle();
    // One count change and three point changes add up to three events, all for channel 1, red.
    ASSERT_EQ(events.Count(wxEVT_COMMAND_ENTER), 3u);
    for (const RecordedEvent& event : events.Events())
        EXPECT_EQ(event.integer, 1);
    const SplineCurve* red = spline_->GetChannel(1);
    ASSERT_EQ(red->GetPointCount(), 3u);
    for (const wxPoint& p : points)
        EXPECT_DOUBLE_EQ(red->Evaluate(p.x), p.y);

    wxPoint read;
    // Index 2 reads points[1], which is (70, 60). Index 4 lies past the three points and must be
    // refused.
    EXPECT_TRUE(spline_->GetParamValue("red.curvePoint[2]", kValuePoint, &read));
    EXPECT_EQ(read, wxPoint(70, 60));
    EXPECT_FALSE(spline_->GetParamValue("red.curvePoint[4]", kValuePoint, &read));
    // A hostile count is refused before it reaches the curve.
    params_.SetInt(count, -5, true);
    EXPECT_EQ(red->GetPointCount(), 3u);
}

TEST_F(SplineControlTest, AnInvalidCurveShowsTheFixedTextInsteadOfTheCurve)
{
    // Left of the middle, away from the identity's diagonal: only the
    // centred text reaches there.
    const wxRect aside(14, 82, 40, 16);
    // The identity crosses rows 82 to 97 at x 98 to 83, well to the right of this area, which ends
    // at x 53. The check after it shows that the curve is really drawn, through the middle at (90,
    // 90).
    EXPECT_EQ(CountBright(Rendered(), aside), 0);
    EXPECT_GT(CountBright(Rendered(), wxRect(80, 80, 20, 20)), 0);

    // Two points with the same x.
    spline_->GetCurrentCurve()->AddPoint(0, 40, kSplinePointFree, true, false);
    // The coefficients are computed again after the point is added. If the curve still counted as
    // valid, the picture checks below would prove nothing, so the test stops there.
    spline_->GetCurrentCurve()->ComputeCoefficients();
    ASSERT_FALSE(spline_->GetCurrentCurve()->IsValid());
    const wxImage invalid = Rendered();
    EXPECT_GT(CountBright(invalid, aside), 5);
    // The frame and the background stay.
    EXPECT_EQ(wxColour(invalid.GetRed(10, 30), invalid.GetGreen(10, 30), invalid.GetBlue(10, 30)),
              wxColour(56, 56, 56));
    // (3, 3) lies in the 10-pixel margin, outside the frame, whose left edge is at x 10.
    EXPECT_EQ(wxColour(invalid.GetRed(3, 3), invalid.GetGreen(3, 3), invalid.GetBlue(3, 3)), wxColour(32, 32, 32));
}

TEST_F(SplineControlTest, MarkersShowTheSelectedPointInRed)
{
    // In curve coordinates this is (80, 80), right on the identity, so the click leaves a selected
    // point in the middle.
    Press(spline_, wxPoint(10 + 80, 10 + 80));
    Release(spline_, wxPoint(10 + 80, 10 + 80));
    const wxImage image = Rendered();
    const wxColour rim(0xdd, 0x33, 0x33);
    // The first area surrounds the clicked point at (90, 90). The second surrounds the end point
    // (0, 160), drawn at (10, 170), which is not selected.
    EXPECT_GT(CountColour(image, wxRect(84, 84, 12, 12), rim), 4);
    EXPECT_EQ(CountColour(image, wxRect(4, 164, 12, 12), rim), 0);
    // Lets the events queued by the click be handled while the binder still exists.
    WaitUntilIdle();
}

class HistogramDisplayTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Set before the display is created, which takes the colour over; later checks of the
        // background and of empty columns rely on 41, 41, 41.
        Frame()->SetBackgroundColour(wxColour(41, 41, 41));
        display_ = new HistogramDisplay(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(192, 120), 0, 0, 0, 0);
        WaitUntilIdle();
    }

    // Four 256-bin channels from display-bin counts.
    void Feed(const std::vector<std::array<double, 256>>& counts)
    {
        // The copy leaves the caller's counts alone. The data holds bare pointers into it, so it
        // must stay alive and keep its size until SetParamValue returns. Dividing by 8192 makes
        // fractions of the counts: 400 becomes about 0.049.
        std::vector<std::array<double, 256>> fractions = counts;
        HistogramData data{};
        data.channelCount = static_cast<int32_t>(fractions.size());
        data.binCount = 256;
        for (size_t k = 0; k < fractions.size(); ++k) {
            for (double& v : fractions[k])
                v /= 8192;
            data.channels[k] = fractions[k].data();
        }
        // A failed ASSERT leaves just this helper, not the calling test, and needs a function that
        // returns void.
        ASSERT_TRUE(display_->SetParamValue("Film.AdvancedHistogram", kValueHistogram, &data));
    }
    wxColour PictureAt(int x, int y) const
    {
        const wxImage image = display_->Picture().ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    HistogramDisplay* display_ = nullptr;
};

TEST_F(HistogramDisplayTest, ClicksAboveTheBaselineToggleTheViews)
{
    // 120 high: strip 36, baseline 84.
    ASSERT_EQ(display_->Baseline(), 84);
    EXPECT_EQ(display_->GetBackgroundColour(), wxColour(41, 41, 41));
    // A press on the baseline row itself, 84, or in the strip below it leaves the view alone; row
    // 10 lies above it and toggles.
    Press(display_, wxPoint(50, 84));
    EXPECT_EQ(display_->Model().View(), HistogramModel::kColourView);
    Press(display_, wxPoint(50, 100));
    EXPECT_EQ(display_->Model().View(), HistogramModel::kColourView);
    Press(display_, wxPoint(50, 10));
    EXPECT_EQ(display_->Model().View(), HistogramModel::kLuminanceView);
    // The presses above have no release, so a lost capture ends the last one.
    SendCaptureLost(display_);
}

TEST_F(HistogramDisplayTest, TheColourViewCombinesOverlappingColumnsByOr)
{
    // The channels go in as luminance, red, green and blue, so blue alone is low here.
    std::array<double, 256> tall{}, low{};
    tall.fill(400);
    low.fill(100);
    Feed({tall, tall, tall, low});
    ASSERT_GT(display_->Model().Scale(), 0u);
    display_->SetView(HistogramModel::kColourView);
    // Column 150 of 192: red and green reach high, blue stays low.
    const int c = static_cast<int>(24 + (150.0 / 192) * 231);
    // c is 24 + 0.78125 * 231 = 204.47, cut to 204. Row 60 is 24 rows above the baseline, where
    // red and green still reach; at row 82 blue joins them and the three make grey.
    EXPECT_EQ(PictureAt(150, 60), wxColour(c, c, 0));
    EXPECT_EQ(PictureAt(150, 82), wxColour(c, c, c));
    display_->SetView(HistogramModel::kLuminanceView);
    // Luminance is one of the tall channels, so its column covers both rows.
    EXPECT_EQ(PictureAt(150, 82), wxColour(c, c, c));
    EXPECT_EQ(PictureAt(150, 60), wxColour(c, c, c));
}

TEST_F(HistogramDisplayTest, NumbersAndTextsReachTheIndicators)
{
    const double percent = 2.5;
    // The names here differ in case, and the read below also drops the prefix; all of them must
    // find the same indicator.
    EXPECT_TRUE(display_->SetParamValue("Film.redintegral", kValueDouble, &percent));
    EXPECT_EQ(display_->Model().Text(HistogramModel::kBrightest), "2.5%");
    EXPECT_TRUE(display_->SetParamValue("Film.RedIntegral", kValueText, "\xe2\x89\xa5 2%"));
    EXPECT_EQ(display_->Model().Text(HistogramModel::kBrightest), "\xe2\x89\xa5 2%");
    double read = 0;
    // Setting a text changed what is shown but not the number behind it, so 2.5 can still be read.
    // Asking for it as an integer is refused.
    EXPECT_TRUE(display_->GetParamValue("REDINTEGRAL", kValueDouble, &read));
    EXPECT_EQ(read, 2.5);
    EXPECT_FALSE(display_->SetParamValue("Film.Other", kValueDouble, &percent));
    EXPECT_FALSE(display_->GetParamValue("REDINTEGRAL", kValueInt, &read));

    // An all-zero histogram draws no columns but the ticks in view 3.
    Feed({std::array<double, 256>{}, {}, {}, {}});
    // 3 * 192 / 256 is 2.25, so bin 3 falls on column 2. Row 94 is in the strip below the
    // baseline.
    const int x1 = static_cast<int>(3 * 192 / 256.0);
    EXPECT_EQ(PictureAt(x1, 84 + 10), wxColour(255, 0, 0));
    EXPECT_EQ(PictureAt(100, 60), wxColour(41, 41, 41));
}

TEST_F(HistogramDisplayTest, OnlyADisplayAskedToComputeIntegralsSetsTheBandTextsFromAHistogram)
{
    // 5 % of the luminance in bins 0 to 6.
    std::array<double, 256> luminance{};
    // Seven bins of 10 make 70, and bin 128 brings the total to 1400, so the share is 70 / 1400 =
    // 5 %. It is relative to the histogram's own sum, not to the 8192 that Feed divides by.
    for (int k = 0; k <= 6; ++k)
        luminance[k] = 10;
    luminance[128] = 1330;
    const struct {
        bool compute;
        const char* text;
    } cases[] = {{false, "from the effect"}, {true, "5%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compute);
        // The text is set again in each round, so both cases start alike and the histogram that
        // follows decides whether it is replaced.
        display_->ComputeIntegrals(c.compute);
        EXPECT_TRUE(display_->SetParamValue("Film.GreenIntegral", kValueText, "from the effect"));
        Feed({luminance, luminance, luminance, luminance});
        EXPECT_EQ(display_->Model().Text(HistogramModel::kDarkest), c.text);
    }
}

}  // namespace curve_controls_test

}  // namespace fxsuite

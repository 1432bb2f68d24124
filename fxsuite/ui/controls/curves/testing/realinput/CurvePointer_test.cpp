// The curve editor under real pointer input from outside the program.
#include "ui/controls/curves/SplineControl.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <wx/panel.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gCurveServer = OwnXServer();

class CurvePointerTest : public GuiTest {
protected:
    void SetUp() override
    {
        if (!gCurveServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gCurveServer.Problem();
        GuiTest::SetUp();
        panel_ = new wxPanel(Frame());
        panel_->SetSize(0, 0, 300, 300);
        spline_ = new SplineControl(panel_, wxID_ANY, wxPoint(20, 20), wxSize(160, 160));
        spline_->SetCurveName("splinecurve");
        spline_->AddChannel("luminance");
        SplineCurve* curve = spline_->GetCurrentCurve();
        curve->AddPoint(0, 160, kSplinePointFree, true, false);
        curve->AddPoint(160, 0, kSplinePointFree, true, false);
        curve->ComputeCoefficients();
        WaitUntilIdle();
    }

    wxPanel* panel_ = nullptr;
    SplineControl* spline_ = nullptr;
};

// Real pointer input from outside the program: a press on a point and a
// drag along the curve.
TEST_F(CurvePointerTest, AnXPointerDragMovesAPoint)
{
    if (!HaveRealInput())
        GTEST_SKIP() << "xdotool is needed to drive the pointer";
    EventRecorder events(panel_, {wxEVT_COMMAND_ENTER});
    spline_->AddPoint(80, 80, kSplinePointFree);
    WaitUntilIdle();
    events.Clear();
    // Each step waits until the window has seen it, as the toolkit
    // compresses motion that arrives in one burst.
    std::vector<wxEventType> seen;
    const auto note = [&seen](wxMouseEvent& event) {
        seen.push_back(event.GetEventType());
        event.Skip();
    };
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_ENTER_WINDOW, wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        spline_->Bind(type, note);
    const auto step = [&](const std::vector<std::string>& args, wxEventType expected) {
        seen.clear();
        return Xdotool(args) && WaitUntil([&] { return std::find(seen.begin(), seen.end(), expected) != seen.end(); });
    };
    const auto move = [this](int x, int y) {
        const wxPoint screen = spline_->ClientToScreen(wxPoint(10 + x, 10 + y));
        return std::vector<std::string>{"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)};
    };
    // Arriving from outside the window first gives the enter event.
    ASSERT_TRUE(step(move(78, 82), wxEVT_ENTER_WINDOW));
    ASSERT_TRUE(step({"mousedown", "1"}, wxEVT_LEFT_DOWN));
    ASSERT_TRUE(step(move(90, 30), wxEVT_MOTION));
    ASSERT_TRUE(step({"mouseup", "1"}, wxEVT_LEFT_UP));
    ASSERT_TRUE(WaitUntil([&] {
        const SplinePoint* point = spline_->GetCurrentCurve()->PointAt(1);
        return point && point->x == 90 && point->y == 30;
    }));
    WaitUntilIdle();
    // The press moved the point onto the pointer, the drag moved it on.
    EXPECT_GE(events.Count(wxEVT_COMMAND_ENTER), 2u);
    EXPECT_EQ(spline_->GetCurrentCurve()->GetPointCount(), 3u);
}

}  // namespace

}  // namespace fxsuite

// Real pointer input from outside the program. The pointer goes to
// whatever window lies under it, so this program runs on an X server of its
// own rather than the one the other window tests share.
#include "ui/controls/SplineControl.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/panel.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CurvePointerTest : public GuiTest {
protected:
    void SetUp() override
    {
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
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0)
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
    const auto step = [&](const std::string& args, wxEventType expected) {
        seen.clear();
        return std::system(("xdotool " + args).c_str()) == 0 &&
               WaitUntil([&] { return std::find(seen.begin(), seen.end(), expected) != seen.end(); });
    };
    const auto at = [this](int x, int y) {
        const wxPoint screen = spline_->ClientToScreen(wxPoint(10 + x, 10 + y));
        return std::to_string(screen.x) + " " + std::to_string(screen.y);
    };
    // Arriving from outside the window first gives the enter event.
    ASSERT_TRUE(step("mousemove --sync " + at(78, 82), wxEVT_ENTER_WINDOW));
    ASSERT_TRUE(step("mousedown 1", wxEVT_LEFT_DOWN));
    ASSERT_TRUE(step("mousemove --sync " + at(90, 30), wxEVT_MOTION));
    ASSERT_TRUE(step("mouseup 1", wxEVT_LEFT_UP));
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

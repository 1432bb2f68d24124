// The spline curve element built in a real window: its four channels, the
// tables, points and counts it binds, and stored points from replayed
// settings, however malformed.
#include "BuilderHarness.h"

#include "params/ParamObject.h"
#include "ui/controls/curves/SplineControl.h"
#include "ui/dialog/builder/XMLControlElements.h"

#include <string>
#include <vector>

namespace fxsuite {

using namespace buildertest;

namespace {

// Writes a curve as "x,y" pairs separated by spaces, such as "0,160 160,0" for the straight line.
// Coordinates are cut to whole numbers, so a difference in the fraction does not show.
std::string CurvePointsOf(const SplineCurve& curve)
{
    std::string out;
    for (uint32_t i = 0; i < curve.GetPointCount(); ++i) {
        const SplinePoint* p = curve.PointAt(static_cast<int>(i));
        out +=
            (i > 0 ? " " : "") + std::to_string(static_cast<int>(p->x)) + "," + std::to_string(static_cast<int>(p->y));
    }
    return out;
}

}  // namespace

class SplineElementTest : public BuilderTest {
protected:
    // The attributes go in directly after the tag name and must begin with a space. The result is
    // null if nothing was built or the window is no SplineControl.
    SplineControl* BuildEditor(const std::string& attributes = "", const std::string& children = "")
    {
        item = BuildItem("<splinecontrol" + attributes + ">" + children + "</splinecontrol>");
        return item ? dynamic_cast<SplineControl*>(item->window) : nullptr;
    }
    // Kept in the fixture so that a test can still inspect the item's layout values after
    // BuildEditor has returned the window.
    XMLUIItemPtr item;
};

TEST_F(SplineElementTest, WithoutStoredCurvesEveryChannelIsTheStraightLine)
{
    // A stored channel of 2 must not survive: the build goes back to channel 0 and writes that to
    // the parameter.
    params.SetInt("qvr3::Test.curves.channel", 2, false);
    SplineControl* editor =
        BuildEditor(R"( name="curves" eyedropperMode="x")", R"(<channel name="RGB"/><channel name="R"/>)");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetName(), "curves");
    EXPECT_EQ(editor->GetCurveName(), "splinecurve");
    EXPECT_EQ(editor->GetSize(), wxSize(180, 180));
    EXPECT_EQ(*names.Find(editor->GetId()), "qvr3::Test.curves");
    // The two channel children have no influence, and the editor has its four channels regardless.
    ASSERT_EQ(editor->GetChannelCount(), 4);
    EXPECT_EQ(editor->GetCurrentChannel(), 0);
    EXPECT_EQ(params.GetIntOrZero("qvr3::Test.curves.channel"), 0);
    EXPECT_EQ(params.GetParam("qvr3::Test.curves.channel")->GetListener(), editor);
    EXPECT_EQ(item->growth + item->alignment + item->stacking, 0);
    for (int i = 0; i < 4; ++i) {
        const wxString base = wxString("qvr3::Test.curves.") +
                              std::vector<const char*>{"luminance", "red", "green", "blue"}[static_cast<size_t>(i)];
        SplineCurve* curve = editor->GetChannel(i);
        EXPECT_EQ(CurvePointsOf(*curve), "0,160 160,0") << base;
        EXPECT_TRUE(curve->HasFlatEnds()) << base;
        EXPECT_EQ(params.GetIntOrZero(base + ".curvePointCount"), 0) << base;
        // Starts at a value other than the expected one, so that the check proves the point was
        // written.
        wxPoint point(9, 9);
        EXPECT_TRUE(params.GetPoint(base, &point)) << base;
        EXPECT_EQ(point, wxPoint(0, 0)) << base;
        LookupTableData table{0, 8, nullptr};
        ASSERT_TRUE(params.GetLUT(base + ".curve", &table)) << base;
        // The table has 2048 entries of 8 bytes, read as doubles. That makes 2047 steps from 0 to
        // 1, so entry 1 is 1/2047 and entry 2047 is exactly 1.
        ASSERT_EQ(table.count, 2048);
        ASSERT_EQ(table.entrySize, 8);
        const auto* entries = reinterpret_cast<const double*>(table.data);
        EXPECT_EQ(entries[0], 0.0);
        EXPECT_DOUBLE_EQ(entries[1], 1.0 / 2047);
        EXPECT_EQ(entries[2047], 1.0);
        // GetLUT leaves the array to the caller, so it is released here for each channel.
        delete[] table.data;
        for (const char* suffix : {"", ".curve", ".curvePointCount"})
            EXPECT_EQ(params.GetParam(base + suffix)->GetListener(), editor) << base << suffix;
    }
    // The build announces nothing.
    WaitUntilIdle();
    EXPECT_TRUE(sink.events.empty());
}

// Reads at most 20 stored points, skips missing ones and keeps the first of those that share an x.
// If fewer than two remain, the curve is the straight line.
TEST_F(SplineElementTest, StoredPointsAreReadWithinBoundsAndDistinct)
{
    struct Case {
        const char* what;
        int count;
        std::vector<wxPoint> stored;  // point i + 1; (-1, -1) leaves it missing
        const char* curve;
    };
    // Points 6 apart, 25 in all. The last one that counts is the 20th, i = 19, at 114,46.
    std::vector<wxPoint> many;
    for (int i = 0; i < 25; ++i)
        many.emplace_back(i * 6, 160 - i * 6);
    std::string first20;
    for (int i = 0; i < 20; ++i)
        first20 += (i > 0 ? " " : "") + std::to_string(i * 6) + "," + std::to_string(160 - i * 6);
    // The count 25 case points into first20, which therefore has to stay unchanged while the cases
    // are in use.
    const Case cases[] = {
        {"three points", 3, {{0, 150}, {80, 40}, {160, 10}}, "0,150 80,40 160,10"},
        {"count 0 ignores points", 0, {{0, 150}, {80, 40}}, "0,160 160,0"},
        {"count 25 takes 20", 25, many, first20.c_str()},
        {"count far too large", 100000, {{10, 10}, {20, 20}}, "10,10 20,20"},
        {"negative count", -3, {{10, 10}, {20, 20}}, "0,160 160,0"},
        {"a missing point skipped", 3, {{10, 10}, {-1, -1}, {90, 90}}, "10,10 90,90"},
        {"equal x kept once", 3, {{10, 10}, {10, 50}, {90, 90}}, "10,10 90,90"},
        {"one x left gives the line", 2, {{40, 10}, {40, 90}}, "0,160 160,0"},
        {"all missing", 4, {}, "0,160 160,0"},
    };
    for (const Case& c : cases) {
        names = IdNameMap();
        // BuildEditor is called without a name attribute here, so the parameters carry the
        // element's own name, splinecontrol.
        const wxString base = "qvr3::Test.splinecontrol.red";
        params.SetInt(base + ".curvePointCount", c.count, false);
        // Points left by an earlier case would count as stored, so all indexes up to 30 are
        // removed, more than the longest list of 25 uses.
        for (int i = 1; i <= 30; ++i)
            params.RemoveParam(wxString::Format("%s.curvePoint[%d]", base, i));
        // Parameter indexes start at 1, so stored[0] becomes curvePoint[1]. An entry with a
        // negative x is left out, which makes the gap for the missing point case.
        for (size_t i = 0; i < c.stored.size(); ++i)
            if (c.stored[i].x >= 0)
                params.SetPoint(wxString::Format("%s.curvePoint[%d]", base, static_cast<int>(i + 1)), c.stored[i],
                                false);
        SplineControl* editor = BuildEditor();
        ASSERT_NE(editor, nullptr) << c.what;
        EXPECT_EQ(CurvePointsOf(*editor->GetChannel(1)), c.curve) << c.what;
        EXPECT_TRUE(editor->GetChannel(1)->IsValid()) << c.what;
        // The stored count is not corrected; the other channels keep the line.
        EXPECT_EQ(params.GetIntOrZero(base + ".curvePointCount"), c.count) << c.what;
        EXPECT_EQ(CurvePointsOf(*editor->GetChannel(0)), "0,160 160,0") << c.what;
        // Single points are read but not listened to: the first is either absent or has no
        // listener.
        EXPECT_EQ(params.GetParam(base + ".curvePoint[1]") == nullptr ||
                      params.GetParam(base + ".curvePoint[1]")->GetListener() == nullptr,
                  true)
            << c.what;
    }
}

TEST_F(SplineElementTest, AnEditReachesTheCallbackWithTheChannel)
{
    SplineControl* editor = BuildEditor(R"( name="tone")");
    ASSERT_NE(editor, nullptr);
    // Lets anything pending from the build arrive and drops it, so that the first event below
    // comes from the mouse click.
    WaitUntilIdle();
    sink.events.clear();
    // Relative to the curve area rather than the window, so the click lands inside the area
    // wherever it begins.
    const wxPoint inside = editor->AreaOrigin() + wxPoint(40, 40);
    SendMouse(editor, wxEVT_LEFT_DOWN, inside, true);
    SendMouse(editor, wxEVT_LEFT_UP, inside, false);
    ASSERT_TRUE(WaitUntil([&] { return !sink.events.empty(); }));
    EXPECT_EQ(sink.events[0].type, wxEVT_COMMAND_ENTER);
    // The event's integer is the channel that was edited, here 0, the one that is current after a
    // build.
    EXPECT_EQ(sink.events[0].integer, 0);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.tone");
}

}  // namespace fxsuite

// The curve write the dialog runs when a curve editor announces an edit.
#include "SplineCurveWrite.h"

#include "params/ParamValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace fxsuite {
namespace {

// Checks the curve write through the model overload, using a model with four channels and an
// initially empty parameter set. One test reads back every value written for a three-point curve,
// one tries channel numbers just outside the valid range, and one counts the notifications that
// listeners receive. ThreePoints has to run before a write that expects points, since SetUp adds
// channels without any.
class SplineCurveWriting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of adding gives the indexes the write expects: luminance 0, red 1, green 2,
        // blue 3.
        for (const char* channel : {"luminance", "red", "green", "blue"})
            model.AddChannel(channel);
    }
    // Three points on channel `index`, one of them off the integer grid.
    void ThreePoints(int index)
    {
        SplineCurve* curve = model.GetChannel(index);
        curve->AddPoint(0, 255, kSplinePointFree, true, false);
        // 100.7 tells truncation from rounding, as rounding would give 101; 90.2 gives 90 either
        // way.
        curve->AddPoint(100.7, 90.2, kSplinePointFree, true, false);
        curve->AddPoint(255, 0, kSplinePointFree, true, false);
        curve->ComputeCoefficients();
    }

    SplineEditModel model{255, 255};
    DynamicParameters parameters;
};

TEST_F(SplineCurveWriting, ThreePointCurveOfOneChannel)
{
    ThreePoints(2);
    WriteSplineCurve(parameters, "qvr3::Test.curve", 2, model);

    const wxString base = "qvr3::Test.curve.green";
    EXPECT_EQ(parameters.GetPointOrZero(base + ".curvePoint[1]"), wxPoint(0, 255));
    EXPECT_EQ(parameters.GetPointOrZero(base + ".curvePoint[2]"), wxPoint(100, 90));  // truncated
    EXPECT_EQ(parameters.GetPointOrZero(base + ".curvePoint[3]"), wxPoint(255, 0));
    // Numbers 4 and 0 lie on either side of the valid 1 to 3, so a count or an index that is off
    // by one shows up here.
    EXPECT_EQ(parameters.GetParam(base + ".curvePoint[4]"), nullptr);
    EXPECT_EQ(parameters.GetParam(base + ".curvePoint[0]"), nullptr);
    // The points are recorded with their count.
    for (const char* point : {".curvePoint[1]", ".curvePoint[2]", ".curvePoint[3]"})
        EXPECT_TRUE(parameters.GetParam(base + point)->IsBound()) << point;
    EXPECT_EQ(parameters.GetIntOrZero(base + ".curvePointCount"), 3);
    EXPECT_EQ(parameters.GetIntOrZero("qvr3::Test.curve.channel"), 2);

    std::vector<double> expected(kSplineTableEntries);
    double low = 0, high = 0;
    // Sampled from the same unchanged model, so the stored table can be compared for exact
    // equality.
    ASSERT_TRUE(model.SampleChannel(2, kSplineTableEntries, expected.data(), &low, &high));
    // The count starts at 0 and the data at null, so the checks below pass only if GetLUT fills
    // them in.
    LookupTableData table{0, 8, nullptr};
    ASSERT_TRUE(parameters.GetLUT(base + ".curve", &table));
    ASSERT_EQ(table.count, kSplineTableEntries);
    ASSERT_EQ(table.entrySize, 8);
    const auto* entries = reinterpret_cast<const double*>(table.data);
    EXPECT_EQ(std::vector<double>(entries, entries + kSplineTableEntries), expected);
    // The array handed out by GetLUT is released here, after the comparison has copied its entries
    // into a vector.
    delete[] table.data;
    // A missing double reads as zero, so two different extremes ensure that at least one of the
    // next two checks cannot pass on an unwritten value.
    EXPECT_LT(low, high);
    EXPECT_DOUBLE_EQ(parameters.GetDoubleOrZero(base + ".ymin"), low);
    EXPECT_DOUBLE_EQ(parameters.GetDoubleOrZero(base + ".ymax"), high);
    // The other channels are left alone.
    EXPECT_EQ(parameters.GetParam("qvr3::Test.curve.luminance.curvePointCount"), nullptr);
}

TEST_F(SplineCurveWriting, ChannelOutsideTheFourOnlyRecordsTheChannel)
{
    // These are the nearest values outside 0 to 3, and neither reads as the zero that a missing
    // parameter would give.
    for (int channel : {-1, 4}) {
        // A new set for each channel keeps the first pass from supplying names or values to the
        // second.
        DynamicParameters fresh;
        WriteSplineCurve(fresh, "qvr3::Test.curve", channel, model);
        EXPECT_EQ(fresh.GetIntOrZero("qvr3::Test.curve.channel"), channel);
        EXPECT_EQ(fresh.NamesMatching("").size(), 1u) << channel;
    }
}

TEST_F(SplineCurveWriting, NothingNotifies)
{
    ThreePoints(0);
    struct Counting : DynamicControlInterface {
        // The comma expression counts the call and still returns true, so the caller sees the
        // value as accepted.
        bool SetParamValue(const wxString&, int, const void*) override { return ++heard, true; }
        bool GetParamValue(const wxString&, int, void*) override { return false; }
        bool Enable(bool) override { return true; }
        int heard = 0;
    } listener;
    // Bound before the write, so a set that did notify would reach the counter. The names cover a
    // point, an integer and a double.
    for (const char* name : {"qvr3::Test.curve.luminance.curvePoint[1]", "qvr3::Test.curve.luminance.curvePointCount",
                             "qvr3::Test.curve.channel", "qvr3::Test.curve.luminance.ymin"})
        parameters.BindListener(name, &listener, 0);
    WriteSplineCurve(parameters, "qvr3::Test.curve", 0, model);
    EXPECT_EQ(listener.heard, 0);
    // Shows that the write did take place, so the count of zero does not come from a write that
    // was skipped.
    EXPECT_EQ(parameters.GetIntOrZero("qvr3::Test.curve.luminance.curvePointCount"), 3);
}

}  // namespace
}  // namespace fxsuite

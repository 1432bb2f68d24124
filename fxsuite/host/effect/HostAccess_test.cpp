/*
 * Calls each HostAccess operation that reaches a suite on an instance built with a null host, and
 * checks the fallback answer: the no-parameters code, the rectangle error or null. Nothing here
 * covers forwarding to a real suite.
 */
#include "HostAccess.h"

#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

// An effect made without a host must still be safe to run.
TEST(HostAccessTest, WithoutAHostRecordNothingIsCalled)
{
    const HostAccess access(nullptr);
    // A recognisable value, so the check after GetInt can show that the output was not written.
    int32_t i = 5;
    double colour[3] = {};
    int32_t point[2] = {};
    EXPECT_EQ(access.GetInt("k", &i), kParamSuiteNoParameters);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(access.SetInt("k", 1), kParamSuiteNoParameters);
    EXPECT_EQ(access.GetColour("k", colour), kParamSuiteNoParameters);
    EXPECT_EQ(access.SetColour("k", colour), kParamSuiteNoParameters);
    EXPECT_EQ(access.GetPoint("k", point), kParamSuiteNoParameters);
    EXPECT_EQ(access.SetPoint("k", point), kParamSuiteNoParameters);
    // Null arguments do here, since the wrapper only passes them on and, without a suite, passes
    // them nowhere.
    EXPECT_EQ(access.SetHistogram("k", nullptr), kParamSuiteNoParameters);
    EXPECT_EQ(access.GetLUT("k", nullptr), kParamSuiteNoParameters);
    EXPECT_EQ(access.SetLUT("k", nullptr), kParamSuiteNoParameters);
    EXPECT_EQ(access.SetBitmap("k", nullptr), kParamSuiteNoParameters);
    EXPECT_EQ(access.SetString("k", ""), kParamSuiteNoParameters);

    ImagePtr image = MakeImage(kIPMImageRGB, 1, 4, 4);
    // Covers the whole 4 by 4 image, so the rectangle error below can come only from the missing
    // suite and not from a rectangle that really lies outside.
    const IPMRect all{0, 0, 4, 4};
    EXPECT_EQ(access.GaussianBlur(image.get(), image.get(), 1.0, &all), kImageRectOutside);
    EXPECT_EQ(access.BoxBlur(image.get(), image.get(), 1.0, &all), kImageRectOutside);
    EXPECT_EQ(access.CreateBuffer(image.get(), &all), nullptr);
    EXPECT_EQ(access.ComputeHistogram(image.get()), nullptr);
    EXPECT_EQ(access.CopyRegion(image.get(), image.get(), &all, kAllPlanes), kImageRectOutside);
    // There is no result to compare; returning normally is the check.
    access.FreeBuffer(nullptr);
}

}  // namespace

}  // namespace fxsuite

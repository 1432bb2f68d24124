#include "GraduatedNeutralDensity.h"

#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "fxcommon/StandardRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

class GraduatedNeutralDensityTest : public EffectTest<GraduatedNeutralDensity> {
protected:
    GraduatedNeutralDensityTest() : EffectTest("qvr3::GraduatedNeutralDensity", GradientEffectRegistrations()) {}
    // Rotation, shift, lower, upper, blend; the protections stay 0.
    void Settings(int rotation, int shift, int lower, int upper, int blend)
    {
        Set("slider1val", rotation);
        Set("slider2val", shift);
        Set("slider3val", lower);
        Set("slider4val", upper);
        Set("slider5val", blend);
        ASSERT_EQ(Update(), 0);
    }
    // A uniform image of one sample value.
    static ImagePtr Uniform(int32_t bytes, int32_t w, int32_t h, uint32_t v)
    {
        ImagePtr image = MakeImage(kIPMImageRGB, bytes, w, h);
        FillValue(image.get(), v);
        return image;
    }
    // Every sample of a row of plane 0..2 (they agree on a uniform source).
    static std::vector<uint32_t> Row(const IPMImage* image, int32_t y)
    {
        std::vector<uint32_t> row;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t x = 0; x < image->width; ++x)
                row.push_back(GetSample(image, x, y, k));
        return row;
    }
};

// Mid-grey 128 (working value 1024) on a 200 x 200 image at the defaults:
// the top row lies far up the ramp (w = 2047, t = -249): 1024 - 249 = 775;
// the bottom row at w = 0 is untouched.
TEST_F(GraduatedNeutralDensityTest, DefaultsDarkenTheTopAndLeaveTheBottom)
{
    ASSERT_EQ(Update(), 0);
    const struct {
        int32_t bytes;
        uint32_t grey, top, bottom;
    } cases[] = {{1, 128, 96, 128}, {2, 32768, 775 << 5, 1024 << 5}};
    for (const auto& c : cases) {
        ImagePtr src = Uniform(c.bytes, 200, 200, c.grey);
        ImagePtr dst = MakeImage(kIPMImageRGB, c.bytes, 200, 200);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 200, 200}), 0);
        EXPECT_EQ(Row(dst.get(), 0), std::vector<uint32_t>(600, c.top)) << c.bytes;
        EXPECT_EQ(Row(dst.get(), 199), std::vector<uint32_t>(600, c.bottom)) << c.bytes;
    }
}

TEST_F(GraduatedNeutralDensityTest, TonalityMovesMidtonesMostAndBlackNot)
{
    struct Case {
        int lower, upper;
        uint32_t in, top;
    };
    const Case cases[] = {
        {0, -25, 0, 0},        // Q[0] = 0
        {0, -25, 255, 254},    // Q[2040] = 2042: 2040 - 4 = 2036
        {100, 100, 128, 252},  // t = 999 everywhere: 1024 + 999
        {-100, -100, 128, 3},  // 1024 - 999 = 25
    };
    for (const Case& c : cases) {
        Settings(180, 50, c.lower, c.upper, 25);
        ImagePtr src = Uniform(1, 200, 200, c.in);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 200, 200);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 200, 200}), 0);
        EXPECT_EQ(GetSample(dst.get(), 100, 0, 1), c.top) << c.lower << "/" << c.upper << " on " << c.in;
    }
}

// Equal tonalities give one t for every pixel, whatever rotates, shifts or
// blends the gradient: every pixel is what a single pixel gives.
TEST_F(GraduatedNeutralDensityTest, EqualTonalitiesIgnoreTheGradient)
{
    const int settings[][3] = {{0, 0, 0}, {77, 100, 100}, {300, 13, 58}};
    for (const auto& s : settings) {
        Settings(s[0], s[1], -60, -60, s[2]);
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 31, 17);
        FillRandom(src.get(), 9, 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 31, 17);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 31, 17}), 0);
        for (int32_t y = 0; y < 17; y += 4)
            for (int32_t x = 0; x < 31; x += 5) {
                const Rgb in = {GetSample(src.get(), x, y, 0), GetSample(src.get(), x, y, 1),
                                GetSample(src.get(), x, y, 2)};
                const Rgb alone = Pixel(2, in);
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(GetSample(dst.get(), x, y, k), alone[k]) << x << "," << y;
            }
    }
}

// Q: each working value raised by the midtone bump of 100, capped at 2047.
int32_t Bent(int32_t v)
{
    return std::min(v + static_cast<int32_t>(std::floor(100 * (1 - std::pow((v - 1024) / 1024.0, 2)) + 0.5)), 2047);
}

// The gradient at rotation 180 (S = -999, C = 6) as the effect is told:
// every rectangle starts its dither from x + y of its own origin and runs
// on through its rows, and every tile sees the centre of the whole image.
TEST_F(GraduatedNeutralDensityTest, EachRectangleDithersFromItsOriginOnTheWholeImagesGradient)
{
    Settings(180, 50, 30, -70, 0);
    const ToneCurve& ramp = TheEffect().Ramp();
    const int32_t w = 45, h = 39, cx = 22, cy = 19;
    ImagePtr src = MakeImage(kIPMImageRGB, 1, w, h);
    FillRandom(src.get(), 3, 255);
    const IPMRect rects[] = {{0, 0, w, h}, {3, 14, 17, 9}, {20, 11, 25, 5}, {44, 38, 1, 1}};
    for (const IPMRect& r : rects) {
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, w, h);
        ASSERT_EQ(Process(src.get(), dst.get(), r), 0);
        fxcommon::StandardRandom dither(static_cast<uint32_t>(r.x + r.y));
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) {
                const int32_t pos =
                    std::clamp(dither.Next() % 10 + ((y - cy) * -999 + (x - cx) * 6) / (cx + cy) + 1019, 0, 2048);
                const int32_t t = (ramp[pos] * -70 + (2048 - ramp[pos]) * 30) / 205;
                for (int k = 0; k < 3; ++k) {
                    const int32_t v = 8 * static_cast<int32_t>(GetSample(src.get(), x, y, k));
                    const int32_t out = std::clamp(v + (Bent(v) - v) * t / 100, 0, 2047) >> 3;
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), static_cast<uint32_t>(out))
                        << "rect at " << r.x << "," << r.y << ", pixel " << x << "," << y << " plane " << k;
                }
            }
    }
}

TEST_F(GraduatedNeutralDensityTest, TablesHoldTheirWorkedEntries)
{
    ASSERT_EQ(Update(), 0);
    const GraduatedNeutralDensity& e = TheEffect();
    const struct {
        const ToneCurve& curve;
        int32_t index, value;
        const char* what;
    } cases[] = {
        {e.Protection(), 0, 0, "P"}, {e.Protection(), 1024, 1024, "P"}, {e.Protection(), 2047, 2047, "P"},
        {e.Bend(), 0, 0, "Q"},       {e.Bend(), 1024, 1124, "Q"},       {e.Bend(), 2040, 2042, "Q"},
        {e.Bend(), 2047, 2047, "Q"}, {e.Ramp(), 1048, 1048, "G"},       {e.Ramp(), 2048, 2047, "G"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.curve[c.index], c.value) << c.what << "[" << c.index << "]";
}

// A source of at most 2 x 2 pixels has no extent for the gradient; a
// one-plane image and a 16-bit source into an 8-bit destination are
// refused with 83 before anything is written.
TEST_F(GraduatedNeutralDensityTest, TinyOnePlaneAndMixedWidthImages)
{
    Settings(180, 50, 0, -25, 25);
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {2, 2}}) {
        ImagePtr src = Uniform(1, w, h, 128);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, w, h);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, w, h}), 0);
        // Position 1019..1028 on the ramp around 1048: a little darker.
        const uint32_t v = GetSample(dst.get(), 0, 0, 0);
        EXPECT_LT(v, 128u) << w << "x" << h;
        EXPECT_GT(v, 110u) << w << "x" << h;
    }
    const struct {
        int32_t sourceType, sourceBytes, destinationType, destinationBytes;
        const char* what;
    } refused[] = {
        {kIPMImageSingle, 1, kIPMImageSingle, 1, "one plane"},
        {kIPMImageSingle, 2, kIPMImageRGB, 2, "one-plane source"},
        {kIPMImageRGB, 2, kIPMImageRGB, 1, "16 into 8 bits"},
        {kIPMImageRGB, 1, kIPMImageRGB, 2, "8 into 16 bits"},
    };
    for (const auto& c : refused) {
        ImagePtr src = MakeImage(c.sourceType, c.sourceBytes, 8, 8);
        FillValue(src.get(), 99);
        ImagePtr dst = MakeImage(c.destinationType, c.destinationBytes, 8, 8);
        FillValue(dst.get(), 7);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 8, 8}), 83) << c.what;
        EXPECT_EQ(GetSample(dst.get(), 3, 3, 0), 7u) << c.what;
    }
}

// A stop asked before a row leaves that row and the rest as they were.
TEST_F(GraduatedNeutralDensityTest, AStopEndsTheRunBeforeTheNextRow)
{
    for (int rows : {0, 2, 5}) {
        VariedHostRecord stopping(host);
        stopping.StopAfterRows(rows);
        EffectOver effect(&stopping.record, className_);
        ASSERT_NE(effect.Record(), nullptr);
        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        ASSERT_EQ(effect.Record()->UpdateParameters(effect.Record(), &update), 0);
        ImagePtr src = Uniform(1, 9, 5, 128);
        ImagePtr dst = Uniform(1, 9, 5, 7);
        ProcessRequest request{src.get(), dst.get(), {0, 0, 9, 5}, 1.0, kProcessModeTile, 0};
        ASSERT_EQ(effect.Record()->Process(effect.Record(), &request), 0);
        EXPECT_EQ(stopping.asked, std::min(rows + 1, 5));
        for (int32_t y = 0; y < 5; ++y)
            EXPECT_EQ(GetSample(dst.get(), 4, y, 2) != 7u, y < rows) << "stop after " << rows << ", row " << y;
    }
}

// Inside this system the host flag is set; under another host's id it is
// clear. The effect has no grouped presets, so it renders alike.
TEST_F(GraduatedNeutralDensityTest, AnotherHostClearsTheHostFlag)
{
    VariedHostRecord other(host);
    other.OtherHostId();
    EffectOver elsewhere(&other.record, className_);
    ASSERT_NE(elsewhere.Record(), nullptr);
    EXPECT_TRUE(TheEffect().IsOwnHost());
    EXPECT_FALSE(elsewhere.As<GraduatedNeutralDensity>().IsOwnHost());
}

TEST_F(GraduatedNeutralDensityTest, SetDefaultsWritesInItsOrder)
{
    LoggingParameterHost logging(host);
    EffectOver effect(&logging.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    const std::vector<std::string> expected = {"slider1val", "slider2val", "slider3val",   "slider4val",  "slider5val",
                                               "slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"};
    EXPECT_EQ(LoggingParameterHost::written, expected);
}

}  // namespace
}  // namespace qvr3

#include "DarkenLightenCenter.h"

#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "fxcommon/StandardRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qvr3 {
namespace {

class DarkenLightenCenterTest : public EffectTest<DarkenLightenCenter> {
protected:
    DarkenLightenCenterTest() : EffectTest("qvr3::DarkenLightenCenter", GradientEffectRegistrations()) {}
    void Settings(int size, int border, int centre, int shape, wxPoint point = {-1, -1})
    {
        Set("slider1val", size);
        Set("slider2val", border);
        Set("slider3val", centre);
        Set("popup", shape);
        params.SetPoint(Key("positionPicker"), point, false);
        ASSERT_EQ(Update(), 0);
    }
};

TEST_F(DarkenLightenCenterTest, DefaultsAndThumbnails)
{
    wxPoint point(0, 0);
    ASSERT_TRUE(params.GetPoint(Key("positionPicker"), &point));
    EXPECT_EQ(point, wxPoint(-1, -1));
    EXPECT_EQ(Get("slider1val"), 50);
    EXPECT_EQ(Get("slider2val"), -25);
    for (const char* image : {"popupa1", "popupa2"}) {
        BitmapHandle handle = nullptr;
        EXPECT_TRUE(params.GetBitmapHandle(Key(image), &handle) && handle) << image;
    }
    ASSERT_EQ(Update(), 0);
    const ToneCurve& bend = TheEffect().Bend();
    EXPECT_EQ(bend[0], 0);
    EXPECT_EQ(bend[512], 587);
    EXPECT_EQ(bend[1024], 1124);
    EXPECT_EQ(bend[1536], 1611);
    EXPECT_EQ(bend[2047], 2047);
}

// Equal levels give one gain everywhere: 26 x (level - 50), and the
// flooring shift makes the darkening one unit deeper than truncation.
TEST_F(DarkenLightenCenterTest, EqualLuminositiesGiveOneGain)
{
    const struct {
        int level;
        Rgb in, out;
    } cases[] = {
        {0, {128, 0, 255}, {128, 0, 255}},    // g = 0
        {100, {128, 0, 255}, {191, 0, 255}},  // 1024 -> 1531
        // 1024 -> 516; 8-bit white is 2040, whose bump of 2 still moves.
        {-100, {128, 0, 255}, {64, 0, 253}},
    };
    for (int shape : {0, 1, 5})
        for (const auto& c : cases) {
            Settings(50, c.level, c.level, shape);
            ExpectPixel(c.in, c.out, "level " + std::to_string(c.level) + " shape " + std::to_string(shape));
        }
}

// A sample on the working scale and a working value as a sample.
int32_t WorkingOf(int32_t bytes, uint32_t sample)
{
    return bytes == 1 ? static_cast<int32_t>(sample) * 8 : static_cast<int32_t>(sample >> 5);
}
uint32_t SampleOf(int32_t bytes, int32_t v) { return static_cast<uint32_t>(bytes == 1 ? v >> 3 : v << 5); }

// The whole kernel written out: centre, divisors, dither from the
// rectangle's origin, ramp and bend, at full size and at half scale, at
// both sample widths.
TEST_F(DarkenLightenCenterTest, EveryPixelFollowsTheCentreRampAndDither)
{
    const int32_t w = 61, h = 37;
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, w, h);
        FillRandom(src.get(), 11, bytes == 1 ? 255 : 65535);
        const struct {
            int shape;
            wxPoint point;
            double scale;
            IPMRect rect;
        } cases[] = {
            {0, {-1, -1}, 1.0, {0, 0, w, h}},    {1, {-1, -1}, 1.0, {5, 3, 40, 20}}, {0, {90, 20}, 0.5, {0, 0, w, h}},
            {1, {90, 20}, 0.5, {17, 9, 30, 11}}, {0, {12, 70}, 1.0, {2, 1, 50, 30}}, {1, {-1, 30}, 0.5, {0, 0, w, h}},
        };
        for (const auto& c : cases) {
            Settings(30, -70, 40, c.shape, c.point);
            const ToneCurve& ramp = TheEffect().Ramp();
            const ToneCurve& bend = TheEffect().Bend();
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, w, h);
            ASSERT_EQ(Process(src.get(), dst.get(), c.rect, c.scale), 0);
            const bool unplaced = c.point.x == -1 && c.point.y == -1;
            const int32_t cx = unplaced ? (w - 1) / 2 : static_cast<int32_t>(c.point.x * c.scale);
            const int32_t cy = unplaced ? (h - 1) / 2 : static_cast<int32_t>(c.point.y * c.scale);
            const int32_t dx = c.shape == 0 ? (w + h - 2) / 2 : w - 1;
            const int32_t dy = c.shape == 0 ? (w + h - 2) / 2 : h - 1;
            const int32_t lb = (-70 + 100) / 2, lc = (40 + 100) / 2;
            fxcommon::StandardRandom dither(static_cast<uint32_t>(c.rect.x + c.rect.y));
            for (int32_t y = c.rect.y; y < c.rect.y + c.rect.h; ++y)
                for (int32_t x = c.rect.x; x < c.rect.x + c.rect.w; ++x) {
                    const int32_t a = std::abs(cx - x) * 3000 / dx, b = std::abs(cy - y) * 3000 / dy;
                    const int32_t dist = std::min(static_cast<int32_t>(std::lround(std::sqrt(a * a + b * b))), 2547);
                    const int32_t t = ramp[dist + dither.Next() % 10];
                    const int32_t g = ((2048 - t) * (lc - 50) + t * (lb - 50)) * 26 / 2048;
                    for (int k = 0; k < 3; ++k) {
                        const int32_t v = WorkingOf(bytes, GetSample(src.get(), x, y, k));
                        const int32_t d = (bend[v] - v) * g;
                        const int32_t out = std::clamp(v + (d >= 0 ? d / 256 : -((-d + 255) / 256)), 0, 2047);
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), SampleOf(bytes, out))
                            << bytes << " byte(s), shape " << c.shape << " point " << c.point.x << "," << c.point.y
                            << " scale " << c.scale << " pixel " << x << "," << y;
                    }
                }
        }
    }
}

// With the default levels, where the ramp reads 2047 the gain is -337 and
// a midtone 1024 becomes 892; the centre of the image keeps it.
TEST_F(DarkenLightenCenterTest, DefaultLevelsDarkenTheBorderOnly)
{
    Settings(0, -25, 0, 0);
    ASSERT_EQ(TheEffect().Ramp()[2547], 2047);
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 201, 201);
        FillValue(src.get(), bytes == 1 ? 128 : 32768);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 201, 201);
        // Far from the corner, every distance is beyond the ramp's top.
        params.SetPoint(Key("positionPicker"), wxPoint(2000, 2000), false);
        ASSERT_EQ(Update(), 0);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 201, 201}), 0);
        EXPECT_EQ(GetSample(dst.get(), 0, 0, 1), bytes == 1 ? 111u : 892u << 5);
    }
}

// A replayed point far outside, and sources one pixel wide or high, where
// the divisors would be 0: defined results, the point far away giving the
// border treatment everywhere.
TEST_F(DarkenLightenCenterTest, FarPointsAndThinSourcesAreDefined)
{
    for (int shape : {0, 1}) {
        Settings(50, 100, -100, shape, {100000, -100000});
        for (const auto& size : {std::pair{1, 50}, std::pair{50, 1}, std::pair{2, 1}}) {
            ImagePtr src = MakeImage(kIPMImageRGB, 1, size.first, size.second);
            FillValue(src.get(), 128);
            ImagePtr dst = MakeImage(kIPMImageRGB, 1, size.first, size.second);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, size.first, size.second}), 0);
            EXPECT_EQ(GetSample(dst.get(), 0, 0, 0), 191u) << shape << ": " << size.first << "x" << size.second;
        }
    }
    Settings(50, 0, 0, 1);
    ImagePtr grey = MakeImage(kIPMImageSingle, 1, 4, 4);
    ImagePtr dst = MakeImage(kIPMImageSingle, 1, 4, 4);
    EXPECT_EQ(Process(grey.get(), dst.get(), {0, 0, 4, 4}), 83);
}

}  // namespace
}  // namespace qvr3

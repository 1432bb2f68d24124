#include "Vignette.h"

#include "CentreShape.h"
#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qvr3 {
namespace {

// Over a host whose blurs copy: a mask blurred over a uniform area stays
// exactly as the ramp made it.
class VignetteTest : public EffectTest<Vignette> {
protected:
    VignetteTest() : EffectTest("qvr3::Vignette", GradientEffectRegistrations(), Blurs::kCopying) {}
    void Settings(int opacity, int size, int transition, int adapt, int shape, wxPoint point = {-1, -1})
    {
        Set("slider1val", opacity);
        Set("slider2val", size);
        Set("slider3val", transition);
        Set("slider4val", adapt);
        Set("popup", shape);
        params.SetPoint(Key("positionPicker"), point, false);
        ASSERT_EQ(Update(), 0);
    }
};

TEST_F(VignetteTest, DefaultsAndThumbnails)
{
    wxPoint point(0, 0);
    ASSERT_TRUE(params.GetPoint(Key("positionPicker"), &point));
    EXPECT_EQ(point, wxPoint(-1, -1));
    EXPECT_EQ(Get("slider1val"), 100);
    EXPECT_EQ(Get("slider4val"), 20);
    wxColour colour;
    ASSERT_TRUE(params.GetColour(Key("advancedColor1"), &colour));
    EXPECT_EQ(colour, wxColour(255, 255, 255));
    for (const char* image : {"popupa1", "popupa2", "popupa3", "popupa4"}) {
        BitmapHandle handle = nullptr;
        EXPECT_TRUE(params.GetBitmapHandle(Key(image), &handle) && handle) << image;
    }
}

// The mask and the mix written out per pixel: the shape distance from a
// placed or unplaced centre, the second plane's pull, the ramp, the 8-bit
// mask and the colour through the host's byte round trip (33 comes back
// as 32.99.. and gives 256, not 264). The 8-bit mask keeps 8 bits of the
// ramp, the 16-bit one all 11.
TEST_F(VignetteTest, EveryPixelFollowsTheShapeTheAdaptationAndTheColour)
{
    const int32_t w = 53, h = 41;
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, w, h);
        FillRandom(src.get(), 23, bytes == 1 ? 255 : 65535);
        auto working = [bytes](uint32_t sample) {
            return bytes == 1 ? static_cast<int32_t>(sample) * 8 : static_cast<int32_t>(sample >> 5);
        };
        SetColour({33, 200, 132});
        const int32_t colour[3] = {32 * 8, 200 * 8, 131 * 8};
        const struct {
            int shape, adapt, opacity;
            wxPoint point;
            double scale;
            IPMRect rect;
        } cases[] = {
            {0, 20, 100, {-1, -1}, 1.0, {0, 0, w, h}},    {1, 55, 150, {80, 10}, 0.5, {3, 2, 40, 30}},
            {2, 100, 60, {30, 30}, 1.0, {10, 5, 30, 20}}, {3, 40, 200, {-1, -1}, 0.5, {0, 0, w, h}},
            {9, 100, 100, {10, 10}, 1.0, {0, 0, w, h}},
        };
        for (const auto& c : cases) {
            Settings(c.opacity, 70, 20, c.adapt, c.shape, c.point);
            const ToneCurve& ramp = TheEffect().Ramp();
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, w, h);
            ASSERT_EQ(Process(src.get(), dst.get(), c.rect, c.scale), 0);
            const int32_t stored[2] = {c.point.x, c.point.y};
            const VignetteFrame frame(stored, *src, c.scale);
            for (int32_t y = c.rect.y; y < c.rect.y + c.rect.h; ++y)
                for (int32_t x = c.rect.x; x < c.rect.x + c.rect.w; ++x) {
                    int32_t o = 0;
                    if (c.shape <= 3) {
                        const int32_t d = c.shape == 0   ? frame.Circle(x, y)
                                          : c.shape == 1 ? frame.Ellipse(x, y)
                                                         : frame.Rectangle(x, y);
                        const int32_t a = (working(GetSample(src.get(), x, y, 1)) - 224) * c.adapt;
                        const int32_t pull = c.shape == 3 ? (a >= 0 ? a / 16 : -((-a + 15) / 16))
                                                          : (a >= 0 ? a / 256 : -((-a + 255) / 256));
                        o = std::clamp(d + pull, -500, 2547);
                    }
                    const int32_t p = (bytes == 1 ? 8 * (ramp[o] >> 3) : ramp[o]) * c.opacity / 100;
                    for (int k = 0; k < 3; ++k) {
                        const int32_t s = working(GetSample(src.get(), x, y, k));
                        const int32_t sum = s * (2048 - p) + p * colour[k];
                        const int32_t v = std::clamp(sum >= 0 ? sum / 2048 : -((-sum + 2047) / 2048), 0, 2047);
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), static_cast<uint32_t>(bytes == 1 ? v >> 3 : v << 5))
                            << bytes << " byte(s), shape " << c.shape << " pixel " << x << "," << y << " plane " << k;
                    }
                }
        }
    }
}

// Opacity 0 keeps the image (16-bit samples lose their five low bits);
// the centre of a large image at the defaults has a mask of 0, whatever
// the second plane pulls.
TEST_F(VignetteTest, OpacityZeroAndTheCentreKeepTheImage)
{
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, 120, 110);
        FillRandom(src.get(), 5, bytes == 1 ? 255 : 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 120, 110);
        Settings(0, 60, 10, 20, 2, {30, 90});
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 120, 110}), 0);
        for (int32_t y = 0; y < 110; y += 9)
            for (int32_t x = 0; x < 120; x += 7)
                EXPECT_EQ(GetSample(dst.get(), x, y, 2), GetSample(src.get(), x, y, 2) & (bytes == 1 ? 0xff : 0xffe0));
        Settings(100, 60, 10, 100, 0);
        ASSERT_EQ(Process(src.get(), dst.get(), {50, 50, 20, 20}), 0);
        EXPECT_EQ(GetSample(dst.get(), 59, 54, 0), GetSample(src.get(), 59, 54, 0) & (bytes == 1 ? 0xff : 0xffe0));
    }
}

// A point far outside and a source one pixel wide run defined: every
// pixel is at the ramp's top, and white at Opacity 100 gives 255 x 8 x
// 2040 / 2048 ... on black, 254.
TEST_F(VignetteTest, FarPointsAndThinSourcesAreDefined)
{
    for (int shape : {0, 1, 2, 3}) {
        Settings(100, 60, 10, 0, shape, {100000, -100000});
        for (const auto& size : {std::pair{1, 50}, std::pair{50, 1}}) {
            ImagePtr src = MakeImage(kIPMImageRGB, 1, size.first, size.second);
            ImagePtr dst = MakeImage(kIPMImageRGB, 1, size.first, size.second);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, size.first, size.second}), 0);
            EXPECT_EQ(GetSample(dst.get(), 0, 0, 0), 254u) << shape;
        }
    }
}

// A mask buffer that cannot be made writes nothing and answers -108; a
// grey source is refused before any buffer is asked for.
TEST_F(VignetteTest, NoBufferWritesNothing)
{
    SwappedImageHost failing(host);
    failing.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    EffectOver effect(&failing.record, "qvr3::Vignette");
    ASSERT_NE(effect.Record(), nullptr);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 20, 20);
    FillValue(src.get(), 100);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 20, 20);
    FillValue(dst.get(), 7);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 20, 20}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(effect.Record()->Process(effect.Record(), &request), -108);
    EXPECT_EQ(GetSample(dst.get(), 10, 10, 1), 7u);

    ImagePtr grey = MakeImage(kIPMImageSingle, 1, 20, 20);
    ImagePtr greyOut = MakeImage(kIPMImageSingle, 1, 20, 20);
    EXPECT_EQ(Process(grey.get(), greyOut.get(), {0, 0, 20, 20}), 83);
}

// A stop in the mask pass still lets the blur and the output pass run; the
// output pass asks again and writes nothing.
TEST_F(VignetteTest, AStopInTheMaskPassReachesTheOutputPass)
{
    VariedHostRecord stopping(host);
    stopping.StopAfterRows(3);
    EffectOver effect(&stopping.record, "qvr3::Vignette");
    ASSERT_NE(effect.Record(), nullptr);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 30, 30);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 30, 30);
    FillValue(dst.get(), 7);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 30, 30}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(effect.Record()->Process(effect.Record(), &request), 0);
    EXPECT_EQ(stopping.asked, 5);  // three rows of the mask, its stop, the output pass's stop
    EXPECT_EQ(GetSample(dst.get(), 0, 0, 0), 7u);
}

}  // namespace
}  // namespace qvr3

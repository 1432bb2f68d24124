#include "VignetteBlur.h"

#include "CentreShape.h"
#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "fxcommon/StandardRandom.h"
#include "effects/frame/testing/HostRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qvr3 {
namespace {

// Over a host whose blurs copy: the blurred copy is the source itself and
// the rectangle's mask stays as the ramp made it.
class VignetteBlurTest : public EffectTest<VignetteBlur> {
protected:
    VignetteBlurTest() : EffectTest("qvr3::VignetteBlur", GradientEffectRegistrations(), Blurs::kCopying) {}
    void Settings(int opacity, int size, int transition, int shape, int type, wxPoint point = {-1, -1})
    {
        Set("slider1val", opacity);
        Set("slider2val", size);
        Set("slider3val", transition);
        Set("popup", shape);
        Set("blurpopup", type);
        params.SetPoint(Key("positionPicker"), point, false);
        ASSERT_EQ(Update(), 0);
    }
};

TEST_F(VignetteBlurTest, DefaultsAndThumbnails)
{
    wxPoint point(0, 0);
    ASSERT_TRUE(params.GetPoint(Key("positionPicker"), &point));
    EXPECT_EQ(point, wxPoint(-1, -1));
    EXPECT_EQ(Get("slider1val"), 90);
    EXPECT_EQ(Get("slider3val"), 80);
    for (const char* image : {"popupa1", "popupa2", "popupa3", "popupb1", "popupb2", "popupb3", "popupb4"}) {
        BitmapHandle handle = nullptr;
        EXPECT_TRUE(params.GetBitmapHandle(Key(image), &handle) && handle) << image;
    }
}

// Every pixel written out: the shape's mask (a shape the choice does not
// offer takes the Opacity as its distance), the copy with its lift and one
// dither draw a pixel, or the near-white constant of type 3.
TEST_F(VignetteBlurTest, EveryPixelMixesTheCopyByTheMask)
{
    const int32_t w = 47, h = 33;
    for (int32_t bytes : {1, 2}) {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, w, h);
        FillRandom(src.get(), 29, bytes == 1 ? 255 : 65535);
        auto working = [bytes](uint32_t sample) {
            return bytes == 1 ? static_cast<int32_t>(sample) * 8 : static_cast<int32_t>(sample >> 5);
        };
        const struct {
            int shape, type, opacity;
            wxPoint point;
            double scale;
            IPMRect rect;
        } cases[] = {
            {0, 0, 90, {-1, -1}, 1.0, {0, 0, w, h}},   {1, 1, 100, {70, 5}, 0.5, {4, 3, 30, 20}},
            {2, 2, 60, {20, 20}, 1.0, {7, 1, 33, 25}}, {0, 3, 100, {-1, -1}, 0.5, {0, 0, w, h}},
            {3, 1, 80, {-1, -1}, 1.0, {0, 0, w, h}},   {8, 0, 70, {10, 10}, 1.0, {2, 2, 20, 20}},
        };
        const int32_t lifts[] = {0, 600, 0, 0};
        for (const auto& c : cases) {
            Settings(c.opacity, 70, 30, c.shape, c.type, c.point);
            const ToneCurve& ramp = TheEffect().Ramp();
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, w, h);
            ASSERT_EQ(Process(src.get(), dst.get(), c.rect, c.scale), 0);
            const int32_t stored[2] = {c.point.x, c.point.y};
            const VignetteFrame frame(stored, *src, c.scale);
            fxcommon::StandardRandom dither(static_cast<uint32_t>(c.rect.x + c.rect.y));
            for (int32_t y = c.rect.y; y < c.rect.y + c.rect.h; ++y)
                for (int32_t x = c.rect.x; x < c.rect.x + c.rect.w; ++x) {
                    const int32_t d = c.shape == 0   ? frame.Circle(x, y)
                                      : c.shape == 1 ? frame.Ellipse(x, y)
                                      : c.shape <= 3 ? frame.Rectangle(x, y)
                                                     : c.opacity;
                    const int32_t m = ramp[std::clamp(d, -500, 2547)];
                    const int32_t p = (bytes == 1 ? 8 * (m >> 3) : m) * c.opacity / 100;
                    const int32_t n = dither.Next() % 50 - 25;
                    for (int k = 0; k < 3; ++k) {
                        const int32_t s = working(GetSample(src.get(), x, y, k));
                        const int32_t target = c.type == 3 ? 2000 : s + lifts[c.type] + n;
                        const int32_t sum = s * (2048 - p) + p * target;
                        const int32_t v = std::clamp(sum >= 0 ? sum / 2048 : -((-sum + 2047) / 2048), 0, 2047);
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), static_cast<uint32_t>(bytes == 1 ? v >> 3 : v << 5))
                            << bytes << " byte(s), shape " << c.shape << " type " << c.type << " pixel " << x << ","
                            << y << " plane " << k;
                    }
                }
        }
    }
}

// Opacity 0 keeps the image whatever the type; type 3 at full mask and
// Opacity 100 mixes black to 249 and white to 250, at both widths.
TEST_F(VignetteBlurTest, OpacityZeroKeepsAndTypeThreeMixesTowardNearWhite)
{
    for (int type = 0; type < 4; ++type) {
        Settings(0, 60, 80, 0, type, {200, 200});
        ExpectPixel({0, 128, 255}, {0, 128, 255}, "opacity 0, type " + std::to_string(type));
    }
    Settings(100, 60, 80, 0, 3, {100000, -100000});
    // At 8 bits the full mask is 255 x 8 = 2040.
    EXPECT_EQ(Pixel(1, {0, 255, 0}), (Rgb{249, 250, 249}));
}

// Far points and sources one pixel wide or high run defined; the buffers
// that cannot be made write nothing and answer -108.
TEST_F(VignetteBlurTest, FarPointsThinSourcesAndMissingBuffers)
{
    for (int shape : {0, 1, 2}) {
        Settings(100, 60, 80, shape, 3, {100000, -100000});
        for (const auto& size : {std::pair{1, 50}, std::pair{50, 1}}) {
            ImagePtr src = MakeImage(kIPMImageRGB, 1, size.first, size.second);
            ImagePtr dst = MakeImage(kIPMImageRGB, 1, size.first, size.second);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, size.first, size.second}), 0);
            EXPECT_EQ(GetSample(dst.get(), 0, 0, 0), 249u) << shape;
        }
    }
    // The first buffer made, the second refused: the first is freed too.
    static int made;
    made = 0;
    SwappedImageHost failing(host);
    static IPMImageSuite real;
    real = *HostImageSuite();
    failing.suite.createBufferImage = [](const IPMImage* reference, const IPMRect* rect) -> IPMImage* {
        return made++ == 0 ? real.createBufferImage(reference, rect) : nullptr;
    };
    EffectOver effect(&failing.record, "qvr3::VignetteBlur");
    ASSERT_NE(effect.Record(), nullptr);
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 20, 20);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, 20, 20);
    FillValue(dst.get(), 7);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 20, 20}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(effect.Record()->Process(effect.Record(), &request), -108);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(GetSample(dst.get(), 3, 3, 0), 7u);
}

}  // namespace
}  // namespace qvr3

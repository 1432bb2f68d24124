#include "InfraredThermalCamera.h"

#include "FilmEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

class ThermalCameraTest : public EffectTest<InfraredThermalCamera> {
protected:
    ThermalCameraTest() : EffectTest("qvr3::InfraredThermalCamera", FilmEffectRegistrations(), Blurs::kCopying) {}

    // A uniform grey row w pixels wide rendered whole.
    ImagePtr GreyRow(int32_t bytes, int32_t w)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, w, 1);
        FillValue(src.get(), bytes == 1 ? 128 : 128 << 8);
        ImagePtr dst = MakeImage(kIPMImageRGB, bytes, w, 1);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, w, 1}), 0);
        return dst;
    }
    Rgb At8(const IPMImage* img, int32_t bytes, int32_t x)
    {
        Rgb p;
        for (int k = 0; k < 3; ++k) {
            p[k] = GetSample(img, x, 0, k);
            if (bytes == 2)
                p[k] >>= 8;
        }
        return p;
    }
};

// Grey 128 at the defaults in a source 1001 pixels wide: the centre and a
// pixel 300 to its right, where the distance reaches its bound and the draw
// moves channel 0 by one.
TEST_F(ThermalCameraTest, WorkedPixelsAroundTheCentre)
{
    for (int32_t type : {0, 1}) {
        Set("popup", type);
        ASSERT_EQ(Update(), 0);
        for (int32_t bytes : {1, 2}) {
            const ImagePtr out = GreyRow(bytes, 1001);
            EXPECT_EQ(At8(out.get(), bytes, 500), type == 0 ? (Rgb{97, 1, 98}) : (Rgb{97, 194, 48})) << bytes;
            if (type == 0) {
                const Rgb far = At8(out.get(), bytes, 800);
                EXPECT_TRUE(far[0] == 42 || far[0] == 43) << far[0];
                EXPECT_EQ(far[1], 1u);
                EXPECT_EQ(far[2], 114u);
            }
        }
    }
}

// Without the centre term the heat is the pixel's brightness alone.
TEST_F(ThermalCameraTest, WorkedPixelsWithoutTheCentre)
{
    Set("slider3val", 0);
    const struct {
        int32_t type;
        Rgb in, out;
    } cases[] = {{0, {0, 0, 0}, {215, 232, 1}}, {1, {0, 0, 0}, {215, 255, 107}}, {0, {255, 255, 255}, {1, 1, 112}}};
    for (const auto& c : cases) {
        Set("popup", c.type);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "type " + std::to_string(c.type));
    }
}

TEST(ThermalCameraDistance, BoundsAndNarrowSources)
{
    const struct {
        int64_t dx, dy;
        int32_t width, d;
    } cases[] = {{0, 0, 1001, 100},
                 {300, 0, 1001, 2550},
                 {0, 0, 40, 2550},
                 {0, 0, 1, 2550},
                 {5, 5, 1, 2550},
                 {-70000, 70000, 100000, 2550},
                 {4294967295LL, -4294967295LL, 1001, 2550},
                 {1, 0, 2401, 45}};
    for (const auto& c : cases)
        EXPECT_EQ(InfraredThermalCamera::Distance(c.dx, c.dy, c.width), c.d) << c.dx << "," << c.width;
}

// A placed centre moves the cool spot; (-1, 0) is an ordinary point.
TEST_F(ThermalCameraTest, PlacedCentre)
{
    params.SetPoint(Key("positionPicker"), wxPoint(100, 0), false);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(At8(GreyRow(1, 1001).get(), 1, 100), (Rgb{97, 1, 98}));
    params.SetPoint(Key("positionPicker"), wxPoint(-1, 0), false);
    ASSERT_EQ(Update(), 0);
    EXPECT_NE(At8(GreyRow(1, 1001).get(), 1, 500), (Rgb{97, 1, 98}));
}

// A one-pixel-wide source, a Color far below its slider and a refused
// buffer run cleanly; the last answers -108 and writes nothing.
TEST_F(ThermalCameraTest, ExtremeInputsAndFailures)
{
    Set("slider1val", -30);
    Set("slider3val", 100000);
    params.SetPoint(Key("positionPicker"), wxPoint(-2147483647, 2147483647), false);
    ASSERT_EQ(Update(), 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 1, 100);
    FillRandom(src.get(), 7, 255);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 1, 100);
    EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 1, 100}), 0);
    PixelAtBothWidths({10, 200, 30});

    SwappedImageHost noBuffer(host);
    noBuffer.suite.createBufferImage = [](const IPMImage*, const IPMRect*) -> IPMImage* { return nullptr; };
    IPMEffectInterface* made = CreateEffect(&noBuffer.record, "qvr3::InfraredThermalCamera");
    ASSERT_NE(made, nullptr);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(made->UpdateParameters(made, &update), 0);
    FillValue(dst.get(), 77);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 1, 100}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(made->Process(made, &request), -108);
    for (int32_t y = 0; y < 100; ++y)
        ASSERT_EQ(GetSample(dst.get(), 0, y, 2), 77u);
    made->Release(made);
}

}  // namespace
}  // namespace qvr3

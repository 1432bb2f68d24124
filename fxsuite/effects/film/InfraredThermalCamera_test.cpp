/*
 * Checks the thermal effect in three ways: against pixel values worked by hand, against a plain
 * per-pixel model of its arithmetic, and at inputs that strain its bounds. The tests set
 * parameters by key and call Update before rendering, so the effect renders with the new settings.
 * GreyRow and At8 turn a render into one 8-bit triple, which lets both sample widths share an
 * expected value. The model and the effect are given the same rectangles, because the random draw
 * is seeded from each rectangle's corner.
 */
#include "InfraredThermalCamera.h"

#include "FilmEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include "fxcommon/StandardRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qvr3 {
namespace {

class ThermalCameraTest : public EffectTest<InfraredThermalCamera> {
protected:
    ThermalCameraTest() : EffectTest("qvr3::InfraredThermalCamera", FilmEffectRegistrations(), Blurs::kCopying) {}

    // A uniform grey row w pixels wide rendered whole.
    ImagePtr GreyRow(int32_t bytes, int32_t w)
    {
        ImagePtr src = MakeImage(kIPMImageRGB, bytes, w, 1);
        // Grey 128 is stored as 128 << 8 in 16-bit samples, so both widths carry the same
        // brightness and At8's shift by 8 gives comparable results.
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
            // At the centre D is 100, so the term is 84 to 90 and adds about 0.9 to grey 128.
            // sin(128.9 / 80 + 1) * 191 rounds to 97; the second sine is negative and stops at 1.
            // Type 1 derives all three channels from that 97: itself, doubled to 194, halved to
            // 48.
            EXPECT_EQ(At8(out.get(), bytes, 500), type == 0 ? (Rgb{97, 1, 98}) : (Rgb{97, 194, 48})) << bytes;
            if (type == 0) {
                // At 300 pixels D would be about 2888 and stops at 2550, so the heat is 153.34 to
                // 153.40 depending on the draw. Channel 0 then lies between about 42.4 and 42.6,
                // either side of a rounding step, so both 42 and 43 are right.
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
    // Black has heat 0 and factor 255: sin(1) gives 215, sin(2) gives 232, and sin(0) is lifted to
    // 1. In type 1 the doubled 215 is capped at 255. White has factor 255 - 127 = 128, and its
    // first two sines are negative.
    for (const auto& c : cases) {
        Set("popup", c.type);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "type " + std::to_string(c.type));
    }
}

// Every form against the arithmetic written out plainly, a sine and a
// rounding for each pixel, over sources wide and narrow rendered in
// rectangles whose widths leave vector tails: the forms share the table of
// sines and the disc outside which the distance is at its bound, so
// comparing them with one another would not see a fault there. The copying
// blurs make the smeared copy the source itself.
TEST_F(ThermalCameraTest, EveryFormWritesThePlainArithmetic)
{
    const struct Settings {
        int32_t type = 0, centreSize = 15, smear = 40, colour = 50;
        int32_t px = -1, py = -1;  // (-1, -1): the middle
    } settings[] = {
        {},
        {.type = 1, .centreSize = 100, .smear = 0, .colour = 0},
        {.centreSize = 0, .smear = 100, .colour = 100},
        {.centreSize = 45, .smear = 7, .colour = 13, .px = 0, .py = 1},
        {.type = 1, .centreSize = 30, .px = 3000, .py = -2},  // no row reaches the disc's inside
    };
    // Width 1 takes the branch without a division, and at width 2 the floor(100000 / w1) term
    // alone exceeds the bound. The 2048 source ends in a rectangle 235 wide, since seven steps of
    // 259 cover 1813.
    const struct {
        int32_t width, height, step;
    } sources[] = {{2048, 3, 259}, {37, 40, 37}, {1, 20, 1}, {2, 9, 2}};
    const auto plain = [](const Settings& s, const IPMImage* src, const IPMRect& r, IPMImage* dst) {
        const int32_t bytes = BytesPerSample(src);
        // Only the pair (-1, -1) means the middle, which rounds down: column 1023 of 2048, column
        // 0 of 2.
        const int64_t cx = s.px == -1 && s.py == -1 ? (src->width - 1) / 2 : s.px;
        const int64_t cy = s.px == -1 && s.py == -1 ? (src->height - 1) / 2 : s.py;
        const int32_t period = s.colour + 30;
        // One generator serves a whole rectangle in row order, so splitting the source differently
        // would change the expected pixels.
        fxcommon::StandardRandom draws(static_cast<uint32_t>(r.x + r.y));
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) {
                int32_t v[3];
                for (int k = 0; k < 3; ++k) {
                    // Both widths are brought to one working scale: 255 << 3 is 2040 and 65535 >>
                    // 5 is 2047, and either comes out as level 255 after the division by 8.
                    const int32_t w = bytes == 1 ? int32_t(GetSample(src, x, y, k)) << 3 : GetSample(src, x, y, k) >> 5;
                    // The smeared copy equals the source here, so w stands in both products and
                    // the smear share cancels out.
                    v[k] = (w * (100 - s.smear) + w * s.smear) / 100 / 8;
                }
                // Channel 0 counts twice in the grey level, unlike a luma that favours the middle
                // channel.
                const int32_t l = (2 * v[0] + v[1] + v[2]) / 4;
                int32_t d = 2550;
                if (src->width > 1) {
                    const double dx = double(x - cx), dy = double(y - cy), w1 = src->width - 1;
                    const double e = std::nearbyint(std::sqrt(15 * dx * dx + 15 * dy * dy) * 24 / w1 * 100 +
                                                    std::floor(100000 / w1));
                    d = static_cast<int32_t>(std::clamp(e, 0.0, 2550.0));
                }
                // Each pixel uses up two draws and only the second counts; dropping this one would
                // shift the sequence for every later pixel.
                draws.Next();
                const int32_t term = d + 2 * (draws.Next() % 4) - 16;
                // The factor is 1/1500, so at centre size 15 the largest term, 2540, adds 25.4
                // levels.
                const double h = std::clamp(double(term * s.centreSize) * 0.0006666666666666666 + l, 0.0, 255.0);
                // The first sine multiplies by a reciprocal where the others divide. The two can
                // differ in the last bit, which may tip a rounding, and the comparison is exact.
                const double sines[3] = {std::sin(h * (1.0 / period) + 1), std::sin(h / period + 2),
                                         std::sin(h / (3 * period))};
                // The factor 255 - v / 2 falls from 255 for black to 128 for white, and negative
                // sines end at 1, so z stays within 1 to 254.
                int32_t z[3];
                for (int k = 0; k < 3; ++k)
                    z[k] = static_cast<int32_t>(std::clamp(std::nearbyint(sines[k] * (255 - v[k] / 2)), 1.0, 254.0));
                // Type 1 uses the first sine alone, with channel 1 at double strength capped at
                // 2047 and channel 2 at half.
                const int32_t o[3] = {8 * z[0], s.type == 1 ? std::min(16 * z[0], 2047) : 8 * z[1],
                                      s.type == 1 ? 4 * z[0] : 8 * z[2]};
                for (int k = 0; k < 3; ++k)
                    SetSample(dst, x, y, k, bytes == 1 ? uint32_t(o[k]) >> 3 : uint32_t(o[k]) << 5);
            }
    };
    for (const Settings& s : settings) {
        Set("popup", s.type);
        Set("slider3val", s.centreSize);
        Set("slider2val", s.smear);
        Set("slider1val", s.colour);
        params.SetPoint(Key("positionPicker"), wxPoint(s.px, s.py), false);
        ASSERT_EQ(Update(), 0);
        for (const auto& source : sources)
            for (int32_t bytes : {1, 2}) {
                ImagePtr src = MakeImage(kIPMImageRGB, bytes, source.width, source.height);
                FillRandom(src.get(), 5 + source.width, bytes == 1 ? 255 : 65535);
                ImagePtr expected = MakeImage(kIPMImageRGB, bytes, source.width, source.height);
                // The last rectangle is cut to the source's edge. The model and each form go
                // through this same lambda, which keeps their seeds equal.
                const auto rectangle = [&](int32_t x) {
                    return IPMRect{x, 0, std::min(source.step, source.width - x), source.height};
                };
                for (int32_t x = 0; x < source.width; x += source.step)
                    plain(s, src.get(), rectangle(x), expected.get());
                for (KernelCpuForm form : {KernelCpuForm::kPortable, KernelCpuForm::kAvx2}) {
                    // A form the processor lacks is skipped, so on such a machine only the
                    // remaining form is compared.
                    if (!KernelCpuHas(form))
                        continue;
                    TheEffect().UseCpuForm(form);
                    ImagePtr dst = MakeImage(kIPMImageRGB, bytes, source.width, source.height);
                    for (int32_t x = 0; x < source.width; x += source.step)
                        ASSERT_EQ(Process(src.get(), dst.get(), rectangle(x)), 0);
                    EXPECT_TRUE(SameSamples(expected.get(), dst.get(), {0, 0, source.width, source.height}, 3))
                        << "type " << s.type << ", centre size " << s.centreSize << ", " << source.width << " wide, "
                        << bytes << " bytes, form " << int(form);
                }
                // The fixture's effect keeps the form it was last given, so the best one is put
                // back after each comparison.
                TheEffect().UseCpuForm(BestKernelCpuForm());
            }
    }
}

TEST(ThermalCameraDistance, BoundsAndNarrowSources)
{
    // Width 2401 shows the rounding: sqrt(15) * 24 / 2400 * 100 is 3.87, plus floor(41.67) = 41,
    // gives 44.87 and so 45. At width 40 the constant part alone is 2564, over the bound even at
    // the centre. The offsets near 2^32 need 64-bit arguments.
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
    // The width is unchanged, so D at the new centre is again 100 and the pixel matches the one
    // worked for the middle.
    EXPECT_EQ(At8(GreyRow(1, 1001).get(), 1, 100), (Rgb{97, 1, 98}));
    params.SetPoint(Key("positionPicker"), wxPoint(-1, 0), false);
    ASSERT_EQ(Update(), 0);
    // With the centre at (-1, 0), column 500 is 501 pixels away and D is at its bound; were the
    // point read as the middle, this pixel would be the cool one.
    EXPECT_NE(At8(GreyRow(1, 1001).get(), 1, 500), (Rgb{97, 1, 98}));
}

// A one-pixel-wide source, a Color far below its slider and a refused
// buffer run cleanly; the last answers -108 and writes nothing.
TEST_F(ThermalCameraTest, ExtremeInputsAndFailures)
{
    // Color -30 makes colour + 30, the model's sine period, zero. No pixel values are compared for
    // these settings, only the return code.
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
    // A second effect is made on the altered host, because the fixture's own was created with a
    // host that supplies buffers. It needs its own parameter update before Process and its own
    // Release.
    IPMEffectInterface* made = CreateEffect(&noBuffer.record, "qvr3::InfraredThermalCamera");
    ASSERT_NE(made, nullptr);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    ASSERT_EQ(made->UpdateParameters(made, &update), 0);
    // The known value 77 shows up any write: after the refused buffer each row must still hold it.
    FillValue(dst.get(), 77);
    ProcessRequest request{src.get(), dst.get(), {0, 0, 1, 100}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(made->Process(made, &request), -108);
    for (int32_t y = 0; y < 100; ++y)
        ASSERT_EQ(GetSample(dst.get(), 0, y, 2), 77u);
    made->Release(made);
}

}  // namespace
}  // namespace qvr3

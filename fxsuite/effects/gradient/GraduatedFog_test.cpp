/*
 * Runs the fog effect on small images and compares its samples with the same integer steps
 * recomputed in the tests. The fixture's copying blur makes the blurred copy equal to the source,
 * so the expected fog value follows from the source sample alone. Other tests cover the protection
 * curve, the blur radii, a failed blur and the order in which the defaults are written.
 */
#include "GraduatedFog.h"

#include "GradientEffects.h"
#include "GradientPosition.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/softfocus/testing/BlurredCopyChecks.h"
#include "effects/tonal/testing/TonalEffectTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// On the copying blur the blurred copy is the source itself.
class GraduatedFogTest : public EffectTest<GraduatedFog> {
protected:
    GraduatedFogTest() : EffectTest("qvr3::GraduatedFog", GradientEffectRegistrations(), Blurs::kCopying) {}
    // Method, opacity, protections; the gradient at its defaults unless set.
    void Settings(int method, int opacity, int shadows = 0, int highlights = 0)
    {
        // Gradient sliders have to be set before this call, since the Update at its end is what
        // rebuilds the tables.
        Set("popup", method);
        Set("slider4val", opacity);
        Set("slider1adv", shadows);
        Set("slider2adv", highlights);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_EQ(Update(), 0);
    }
    static ImagePtr Uniform(int32_t bytes, int32_t w, int32_t h, uint32_t v)
    {
        ImagePtr image = MakeImage(kIPMImageRGB, bytes, w, h);
        FillValue(image.get(), v);
        return image;
    }
};

// The flat veil at full opacity where the ramp is full (the top row at
// rotation 180): the source keeps 1/2048, (2047 x 2000 + S) / 2048.
TEST_F(GraduatedFogTest, FlatVeilAtFullOpacityKeepsASliverOfTheSource)
{
    Settings(3, 100);
    const struct {
        int32_t bytes;
        uint32_t in, top, bottom;
    } cases[] = {{1, 0, 249, 0}, {1, 255, 250, 255}, {2, 0, 63968, 0}};
    // Black in 8 bits gives 2047 x 2000 / 2048 = 1999, which is 249 after dropping three bits, and
    // 1999 x 32 = 63968 in 16 bits. White enters as 2040 and lifts the sum to 2000, hence 250. In
    // the bottom row the weight is 0 and the source returns.
    for (const auto& c : cases) {
        ImagePtr src = Uniform(c.bytes, 60, 60, c.in);
        ImagePtr dst = MakeImage(kIPMImageRGB, c.bytes, 60, 60);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 60, 60}), 0);
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(GetSample(dst.get(), 30, 0, k), c.top) << c.bytes << " on " << c.in;
            EXPECT_EQ(GetSample(dst.get(), 30, 59, k), c.bottom) << c.bytes << " on " << c.in;
        }
    }
}

// Opacity 0 leaves the source at working precision, whatever the method.
TEST_F(GraduatedFogTest, OpacityZeroKeepsTheSource)
{
    // Method 0 goes through the kernel with a blurred copy, method 3 through the flat one.
    for (int method : {0, 3}) {
        Settings(method, 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 21, 9);
            FillRandom(src.get(), 8, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 21, 9);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 21, 9}), 0);
            for (int32_t y = 0; y < 9; ++y)
                for (int32_t x = 0; x < 21; ++x)
                    for (int32_t k = 0; k < 3; ++k) {
                        const uint32_t v = GetSample(src.get(), x, y, k);
                        // Eight-bit samples survive the 11-bit working range exactly, while 16-bit
                        // ones lose five bits: 1000 comes back as 992.
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? v : v & ~31u) << method;
                    }
        }
    }
}

// The generator steps three times a pixel for every method: the second
// step's draw is the fog dither, the third the position's, and the third
// is the state carried on. At (0, 0): draws 7719 (d = 2 x (1 - 2) = -2)
// and 21238 (n = 4).
TEST_F(GraduatedFogTest, ThreeStepsAPixelFeedTheFogAndThePosition)
{
    fxcommon::StandardRandom first(0);
    EXPECT_EQ(first.NextTwo(), 7719);
    EXPECT_EQ(first.Next(), 21238);
    EXPECT_EQ(static_cast<int32_t>(first.State()), -755606699);

    const int32_t w = 41, h = 33, cx = 20, cy = 16;
    ImagePtr src = MakeImage(kIPMImageRGB, 1, w, h);
    FillRandom(src.get(), 12, 255);
    const struct {
        // The value -4 names no method and is expected to act with level 1300, as method 2 does.
        int method, level, rotation;
    } methods[] = {{0, 1523, 180}, {1, 1000, 230}, {2, 1300, 95}, {3, 0, 180}, {-4, 1300, 180}};
    // The whole image, an inner part and the single bottom right pixel: the seed and the position
    // have to be right for a rectangle that does not start at the origin.
    const IPMRect rects[] = {{0, 0, w, h}, {7, 10, 19, 8}, {40, 32, 1, 1}};
    for (const auto& m : methods) {
        Set("slider1val", m.rotation);
        Set("slider3val", 10);
        Settings(m.method, 70, 30, 60);
        const ToneCurve& p = TheEffect().Protection();
        const ToneCurve& ramp = TheEffect().Ramp();
        const GradientAngle angle = GradientAngleOf(m.rotation, 1000);
        for (const IPMRect& r : rects) {
            ImagePtr dst = MakeImage(kIPMImageRGB, 1, w, h);
            ASSERT_EQ(Process(src.get(), dst.get(), r), 0);
            // The seed is the sum of the rectangle's corner, so the inner rectangle at 7, 10
            // starts from 17.
            fxcommon::StandardRandom dither(static_cast<uint32_t>(r.x + r.y));
            // Rows outside, columns inside: the draws form one sequence, so the pixels must be
            // visited in the kernel's order.
            for (int32_t y = r.y; y < r.y + r.h; ++y)
                for (int32_t x = r.x; x < r.x + r.w; ++x) {
                    // At full size both dither values are 2, so d is -4 or -2. NextTwo steps twice
                    // and yields the second draw; the third, taken next, belongs to the position.
                    const int32_t d = 2 * (dither.NextTwo() % 2 - 2);
                    const int32_t n = dither.Next() % 6;
                    const int32_t proj = (x - cx) * angle.c + (y - cy) * angle.s;
                    // The centre pixel projects to 0 and lands on 1021 + n, with n from 0 to 5. At
                    // rotation 180 the pixel (20, 0) projects to 16 x 999 = 15984, and 15984 / 36
                    // = 444 moves it to 1465 + n.
                    const int32_t pos = std::clamp(n + proj / (cx + cy) + 1021, 0, 2048);
                    const int32_t wt = ramp[pos] * 70 / 100;
                    for (int32_t k = 0; k < 3; ++k) {
                        // Eight-bit samples are widened to 11 bits by a factor of 8; the shift by
                        // three further down undoes it.
                        const int32_t s = 8 * static_cast<int32_t>(GetSample(src.get(), x, y, k));
                        // The source stands in for the blurred copy here. The flat method takes
                        // 2000 with neither dither nor level.
                        const int32_t e = m.method == 3 ? 2000 : s / 2 + d + m.level;
                        const int32_t out = std::clamp((wt * p[e] + s * (2048 - wt)) / 2048, 0, 2047) >> 3;
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), static_cast<uint32_t>(out))
                            << "method " << m.method << ", rect at " << r.x << "," << r.y << ", pixel " << x << ","
                            << y;
                    }
                }
        }
        Set("slider1val", 180);
        Set("slider3val", 25);
    }
}

// The dither range follows the scale: k = max(scale / 2, 2), k2 =
// max(scale / 4, 2), each truncated on its own; at full size both are 2.
// At a scale of 12, k = 6 and k2 = 3: d is one of -6, -4, -2, 0, 2, 4.
TEST_F(GraduatedFogTest, DitherRangeFollowsTheScale)
{
    // Method 1 has level 1000. Over a black source and without protection, the fog value is just
    // 1000 + d and the source adds nothing to the mix.
    Settings(1, 100);
    ImagePtr src = Uniform(1, 30, 30, 0);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 30, 30);
    ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 30, 30}, 12.0), 0);
    const ToneCurve& ramp = TheEffect().Ramp();
    fxcommon::StandardRandom dither(0);
    // Only the top row is compared. Its 30 pixels come first in the sequence, so the generator
    // needs no skipping.
    for (int32_t x = 0; x < 30; ++x) {
        const int32_t d = 2 * (dither.NextTwo() % 6 - 3);
        const int32_t n = dither.Next() % 6;
        // The centre is at 14, 14 and the half sizes add up to 28. At x = 14 the projection is
        // 13986, which divided by 28 is 499, so the position is 1520 + n.
        const int32_t pos = std::clamp(n + ((x - 14) * 6 + (0 - 14) * -999) / 28 + 1021, 0, 2048);
        const int32_t out = (ramp[pos] * (1000 + d)) / 2048 >> 3;
        ASSERT_EQ(GetSample(dst.get(), x, 0, 0), static_cast<uint32_t>(out)) << x;
    }
}

// Scales far beyond a request's keep the dither inside its bounds: the
// fog value stays inside the protection curve (the sanitizers watch).
TEST_F(GraduatedFogTest, FarScalesKeepTheFogInsideTheCurve)
{
    Settings(0, 100, 0, 100);
    // White with method 0 reaches the highest fog value: from a scale of 100 on, 1023 + 48 + 1523
    // = 2594. Scales of 0 and -3 fall back to the dither's lower limit of 2.
    for (double scale : {1e9, 100.0, 0.0, -3.0}) {
        ImagePtr src = Uniform(2, 10, 10, 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 10, 10);
        EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 10, 10}, scale), 0) << scale;
    }
}

TEST_F(GraduatedFogTest, ProtectionCurveHoldsItsWorkedEntries)
{
    // Without protection the curve is the identity at 1024. Full highlight protection bends 2047
    // down to 1024 and still has an entry at 2594, the largest fog value; full shadow protection
    // lifts 0 to 500.
    const struct {
        int shadows, highlights, index, value;
    } cases[] = {{0, 0, 1024, 1024}, {0, 100, 2047, 1024}, {0, 100, 2594, 951}, {100, 0, 0, 500}};
    for (const auto& c : cases) {
        Settings(0, 80, c.shadows, c.highlights);
        EXPECT_EQ(TheEffect().Protection()[c.index], c.value) << c.shadows << "/" << c.highlights << " at " << c.index;
    }
}

TEST_F(GraduatedFogTest, BlursAtTheMethodsRadius)
{
    // The radius shrinks with the scale: 30 x 0.25 = 7.5 for method 1 and 15 x 0.5 = 7.5 for
    // method 2. The flat method must ask for no blur at all, and the unknown value 11 blurs at 15,
    // like method 2.
    const struct {
        int method;
        double scale;
        std::vector<double> radii;
    } cases[] = {{0, 1.0, {30}}, {1, 0.25, {7.5}}, {2, 0.5, {7.5}}, {3, 1.0, {}}, {11, 1.0, {15}}};
    for (const auto& c : cases) {
        EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, c.scale, [&] { Set("popup", c.method); }), c.radii)
            << c.method;
    }
}

TEST_F(GraduatedFogTest, AFailedBlurredCopyAnswersNoBufferAndWritesNothing)
{
    blurred_copy_checks::ExpectAFailedCopyWritesNothing(host, className_);
}

TEST_F(GraduatedFogTest, SetDefaultsWritesInItsOrder)
{
    LoggingParameterHost logging(host);
    EffectOver effect(&logging.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    // The first five keys come in the reverse of their order in the parameter table, where popup
    // stands first; the protections keep theirs.
    const std::vector<std::string> expected = {"slider1val", "slider2val", "slider3val",   "slider4val",  "popup",
                                               "slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"};
    EXPECT_EQ(LoggingParameterHost::written, expected);
}

}  // namespace
}  // namespace qvr3

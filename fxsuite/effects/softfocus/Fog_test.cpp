/*
 * Checks the fog effect from its settings to its output pixels. The fixture stores settings in a
 * test host, runs an update so that the effect reads them, and renders over a blur that merely
 * copies. Expected pixels can therefore be worked out from the source alone, either as fixed
 * examples or by repeating the kernel's arithmetic next to it. The later tests swap in special
 * hosts to watch the blur radius, failures, stops and the order in which defaults are written.
 */
#include "Fog.h"

#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/HostRecords.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "fxcommon/StandardRandom.h"
#include "testing/BlurredCopyChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// On the copying blur a uniform area's blurred copy is the area itself.
class FogTest : public EffectTest<Fog> {
protected:
    FogTest() : EffectTest("qvr3::Fog", SoftFocusEffectRegistrations(), Blurs::kCopying) {}
    void Settings(int method, int intensity, int shadows = 0, int highlights = 0)
    {
        // Set only stores the values in the host; the effect sees them at the Update below. A
        // failed assertion there ends this helper, not the test that called it.
        Set("popup", method);
        Set("slider1val", intensity);
        Set("slider1adv", shadows);
        Set("slider2adv", highlights);
        ASSERT_EQ(Update(), 0);
    }
};

// One pixel rendered alone at (0, 0): the generator goes from 0 to
// 505908858, draw 7719, d = 2 x 19 - 50 = -12.
TEST_F(FogTest, WorkedPixels)
{
    // Outputs are the working value shifted right by three: 988 gives 123 and 1288 gives 161.
    const struct {
        int method, intensity;
        Rgb in, out;
        const char* what;
    } cases[] = {
        {0, 50, {0, 0, 0}, {94, 94, 94}, "method 1 on black: F = 1511, (1511 x 1024) / 2048 = 755"},
        {3, 50, {0, 0, 0}, {125, 125, 125}, "flat veil at 50 on black: 1000"},
        {3, 100, {0, 90, 255}, {250, 250, 250}, "flat veil at 100: 2000 everywhere"},
        {0, 100, {255, 255, 255}, {255, 255, 255}, "method 1 at 100 on white: F >= 2493, clamped"},
        {1, 100, {0, 0, 0}, {123, 123, 123}, "method 2 at 100 on black: 1000 - 12 = 988"},
        {2, 100, {0, 0, 0}, {161, 161, 161}, "method 3 at 100 on black: 1300 - 12 = 1288"},
        {9, 100, {0, 0, 0}, {161, 161, 161}, "a method beyond the list acts as the third"},
        {-1, 100, {0, 0, 0}, {161, 161, 161}, "and below it too"},
    };
    for (const auto& c : cases) {
        Settings(c.method, c.intensity);
        ExpectPixel(c.in, c.out, c.what);
    }
    Settings(3, 100);
    // At 16 bits the working value is shifted left by five instead: 2000 x 32 = 64000.
    EXPECT_EQ(Pixel(2, {0, 30000, 65535}), (Rgb{64000, 64000, 64000}));
}

// Intensity 0 leaves the source at working precision: 8-bit unchanged,
// 16-bit without its five low bits.
TEST_F(FogTest, IntensityZeroKeepsTheSource)
{
    // One method that blurs and dithers, and the flat veil, which goes through the other pixel
    // functor.
    for (int method : {0, 3}) {
        Settings(method, 0);
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 23, 5);
            FillRandom(src.get(), 4, bytes == 1 ? 255 : 65535);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 23, 5);
            ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 23, 5}), 0);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 23; ++x)
                    for (int32_t k = 0; k < 3; ++k) {
                        const uint32_t v = GetSample(src.get(), x, y, k);
                        // The working scale has 11 bits, so a 16-bit 300 becomes 9 and returns as
                        // 288.
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), bytes == 1 ? v : v & ~31u) << method;
                    }
        }
    }
}

// Every rectangle seeds its dither from x + y of its origin and draws two
// steps a pixel, row after row; the flat veil draws none.
TEST_F(FogTest, EachRectangleDithersFromItsOrigin)
{
    const int32_t w = 40, h = 12;
    ImagePtr src = MakeImage(kIPMImageRGB, 1, w, h);
    FillRandom(src.get(), 6, 255);
    const struct {
        int method, level;
    } methods[] = {{0, 1523}, {1, 1000}, {2, 1300}};
    // The whole image, an inner part and the last pixel alone; their seeds are 0, 8 and 50.
    const IPMRect rects[] = {{0, 0, w, h}, {5, 3, 17, 6}, {39, 11, 1, 1}};
    for (const auto& m : methods) {
        // Both protections are on, so a kernel that skipped the curve would not match.
        Settings(m.method, 63, 20, 40);
        const ToneCurve& p = TheEffect().Protection();
        const int32_t a = 63 * 2048 / 100;
        for (const IPMRect& r : rects) {
            ImagePtr dst = MakeImage(kIPMImageRGB, 1, w, h);
            ASSERT_EQ(Process(src.get(), dst.get(), r), 0);
            fxcommon::StandardRandom dither(static_cast<uint32_t>(r.x + r.y));
            for (int32_t y = r.y; y < r.y + r.h; ++y)
                for (int32_t x = r.x; x < r.x + r.w; ++x) {
                    // The first of the pixel's two steps is thrown away; only the second makes the
                    // draw, as with NextTwo in the kernel.
                    dither.Next();
                    const int32_t d = (dither.Next() % 50) * 2 - 50;
                    for (int32_t k = 0; k < 3; ++k) {
                        // 8-bit samples are worked on times 8, so white is 2040, not 2047.
                        const int32_t s = 8 * static_cast<int32_t>(GetSample(src.get(), x, y, k));
                        const int32_t f = p[s] / 2 + d + m.level;
                        // The clamp works on the 0..2047 scale and so has to come before the shift
                        // back to 8 bits.
                        const int32_t out = std::clamp((f * a + s * (2048 - a)) / 2048, 0, 2047) >> 3;
                        ASSERT_EQ(GetSample(dst.get(), x, y, k), static_cast<uint32_t>(out))
                            << "method " << m.method << ", rect at " << r.x << "," << r.y << ", pixel " << x << ","
                            << y;
                    }
                }
        }
    }
}

TEST_F(FogTest, ProtectionCurveHoldsItsWorkedEntries)
{
    // With both sliders at 0 the curve is the identity. Shadows at 100 lift black to 500,
    // highlights at 100 pull 8-bit white, 2040, down to 1024.
    const struct {
        int shadows, highlights, index, value;
    } cases[] =
        {
            {0, 0, 0, 0},          {0, 0, 1024, 1024},   {0, 0, 2047, 2047},  {100, 0, 0, 500},
            {100, 0, 1024, 1146},  {100, 0, 2040, 2028}, {0, 100, 1024, 768}, {0, 100, 2040, 1024},
            {250, -9, 1024, 1146},  // replayed values beyond the sliders act as their ends
        };
    for (const auto& c : cases) {
        Settings(0, 50, c.shadows, c.highlights);
        EXPECT_EQ(TheEffect().Protection()[c.index], c.value) << c.shadows << "/" << c.highlights << " at " << c.index;
    }
}

// The copy is blurred at the method's radius times the scale; the flat
// veil makes none.
TEST_F(FogTest, BlursAtTheMethodsRadius)
{
    // The first two methods blur at 30 and the third at 15: 30 x 0.25 = 7.5 and 15 x 0.25 = 3.75.
    // Method 7 lies beyond the list and gets the third's 15 x 0.5 = 7.5.
    const struct {
        int method;
        double scale;
        std::vector<double> radii;
    } cases[] = {{0, 1.0, {30}}, {1, 0.25, {7.5}}, {2, 0.25, {3.75}}, {3, 1.0, {}}, {7, 0.5, {7.5}}};
    for (const auto& c : cases) {
        // The method is set in the callback because creating the effect writes the defaults, which
        // would overwrite an earlier value.
        EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, c.scale, [&] { Set("popup", c.method); }), c.radii)
            << c.method;
    }
}

TEST_F(FogTest, AFailedBlurredCopyAnswersNoBufferAndWritesNothing)
{
    // No method is set, so this relies on the default being one that blurs; the flat veil would
    // ask for no buffer and succeed.
    blurred_copy_checks::ExpectAFailedCopyWritesNothing(host, className_);
}

// A stop asked before a row leaves that row and the rest as they were; the
// blurred copy is freed all the same (the leak check watches).
TEST_F(FogTest, AStopEndsTheRunBeforeTheNextRow)
{
    for (int rows : {0, 3}) {
        VariedHostRecord stopping(host);
        stopping.StopAfterRows(rows);
        stopping.record.imageSuite = &copying.suite;
        ImagePtr src = MakeImage(kIPMImageRGB, 1, 9, 6);
        FillValue(src.get(), 128);
        ImagePtr dst = MakeImage(kIPMImageRGB, 1, 9, 6);
        // The 7 marks untouched rows. At the default intensity of 50 the source alone adds 1024 x
        // 1024 / 2048 = 512, or 64 in 8 bits, so a written pixel cannot be 7.
        FillValue(dst.get(), 7);
        // A stop is not an error: the call still answers 0.
        ASSERT_EQ(blurred_copy_checks::RunOver(&stopping.record, className_, src.get(), dst.get(), {0, 0, 9, 6}, 1.0),
                  0);
        for (int32_t y = 0; y < 6; ++y)
            EXPECT_EQ(GetSample(dst.get(), 4, y, 1) != 7u, y < rows) << "stop after " << rows << ", row " << y;
    }
}

TEST_F(FogTest, SetDefaultsWritesInItsOrder)
{
    LoggingParameterHost logging(host);
    // Creating the effect is what writes the defaults, so no update is needed.
    EffectOver effect(&logging.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    // Intensity comes before the method here, although the parameter table lists the method first.
    const std::vector<std::string> expected = {"slider1val", "popup",        "slider1adv",
                                               "slider2adv", "slider1adv_2", "slider2adv_2"};
    EXPECT_EQ(LoggingParameterHost::written, expected);
}

}  // namespace
}  // namespace qvr3

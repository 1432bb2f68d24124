/*
 * Checks the glow against worked pixels, first with each pixel as its own blurred copy and then
 * with a copy of one chosen colour, which separates the glow's part from the source's. Further
 * tests cover what sets this effect apart: an update that ignores the skip flag and failed reads,
 * and curves read outside the normal range. The rest watch the blur radius, a copy that cannot be
 * made, and the order of the written defaults.
 */
#include "GlamourGlow.h"

#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/frame/testing/EffectFrameChecks.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "testing/BlurredCopyChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr3 {
namespace {

// On the copying blur the blurred copy of one pixel is that pixel.
class GlamourGlowTest : public EffectTest<GlamourGlow> {
protected:
    GlamourGlowTest() : EffectTest("qvr3::GlamourGlow", SoftFocusEffectRegistrations(), Blurs::kCopying) {}
    void Settings(int glow, int saturation = 0, int temperature = 0, int shadows = 0, int highlights = 0)
    {
        Set("slider1val", glow);
        Set("slider2val", saturation);
        Set("slider3val", temperature);
        Set("slider1adv", shadows);
        Set("slider2adv", highlights);
        ASSERT_EQ(Update(), 0);
    }
};

TEST_F(GlamourGlowTest, WorkedPixelsOnTheirOwnCopy)
{
    // Red at saturation -100 has m = 510 and a = 0, so its channels start at 1466 and 192. The
    // grey copy is darker than mid grey and pulls both down, to 126 and 22 in 8 bits. With both
    // protections the defaults' push of 72 moves grey by only 72 x 224 / 2048 = 7.
    const struct {
        int glow, saturation, temperature, shadows, highlights;
        Rgb in, out;
        const char* what;
    } cases[] = {
        {0, 0, 0, 0, 0, {128, 128, 128}, {131, 131, 131}, "no glow: G alone"},
        {0, 0, 0, 0, 0, {0, 0, 0}, {6, 6, 6}, "no glow on black"},
        {0, 0, 0, 0, 0, {255, 0, 0}, {255, 5, 5}, "no glow on red: saturated below 0 first"},
        {50, 0, 0, 0, 0, {128, 128, 128}, {135, 135, 135}, "defaults: a = 72, o = 1060, G[1060] = 1084"},
        {50, 0, 0, 0, 0, {0, 0, 0}, {6, 6, 6}, "defaults on black"},
        {50, 0, 0, 0, 0, {255, 255, 255}, {255, 255, 255}, "defaults on white"},
        {50, 0, 100, 0, 0, {128, 128, 128}, {173, 143, 108}, "warm glow"},
        {50, 0, -100, 0, 0, {128, 128, 128}, {108, 128, 173}, "cool glow"},
        {50, -100, 0, 0, 0, {255, 0, 0}, {126, 22, 22}, "grey glow, source at 80/128 of its colour"},
        {50, 0, 0, 100, 100, {128, 128, 128}, {131, 131, 131}, "both protections"},
    };
    for (const auto& c : cases) {
        Settings(c.glow, c.saturation, c.temperature, c.shadows, c.highlights);
        ExpectPixel(c.in, c.out, c.what);
    }
}

// The glow comes from the copy: grey on a white or black copy.
TEST_F(GlamourGlowTest, WorkedPixelsOnAFlatCopy)
{
    // Protection at 100 cuts the room of mid grey from 1024 to 224, which is why grey on black
    // stops at 112 instead of 45.
    const struct {
        int glow, protection;
        Rgb in, copy, out;
        const char* what;
    } cases[] = {
        {50, 0, {128, 128, 128}, {255, 255, 255}, {224, 224, 224}, "grey on white"},
        {50, 0, {128, 128, 128}, {0, 0, 0}, {45, 45, 45}, "grey on black"},
        {50, 100, {128, 128, 128}, {0, 0, 0}, {112, 112, 112}, "grey on black, protected"},
        {100, 0, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, "full glow replaces black: G[3078] = 2047"},
    };
    for (const auto& c : cases) {
        // The host keeps its colour in a static member, so each case builds its own and only one
        // may be in use at a time.
        blurred_copy_checks::FlatCopyHost flat(host, c.copy);
        const Rgb out = blurred_copy_checks::PixelOver(&flat.record, className_, c.in, [&] {
            // Set after the effect is created, since creation writes the defaults over earlier
            // values.
            Set("slider1val", c.glow);
            Set("slider1adv", c.protection);
            Set("slider2adv", c.protection);
        });
        EXPECT_EQ(out, c.out) << c.what;
    }
}

// The skip flag that other effects honour does not stop this update.
TEST_F(GlamourGlowTest, ASkippedUpdateStillReadsAndRebuilds)
{
    Settings(50);
    ExpectPixel({128, 128, 128}, {135, 135, 135}, "defaults");
    Set("slider1val", 0);
    Set("slider3val", 100);
    EXPECT_EQ(Update(1), 0);
    // Glow 0 leaves only the neutral curve, so 131 shows that the new glow was read.
    ExpectPixel({128, 128, 128}, {131, 131, 131}, "after a skipped update");
    // With glow 0 the temperature cannot show in a pixel, so the curves are compared directly:
    // gamma 50 against 100.
    EXPECT_NE(TheEffect().Channel(0)[1024], TheEffect().Neutral()[1024]);
}

// Saturated colours at every end of the sliders, stored far beyond them,
// read the curves beyond 0..2047 and stay inside their entries; the
// sanitizers watch every read.
TEST_F(GlamourGlowTest, FarReplayedValuesStayInsideTheCurves)
{
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 16, 16);
    // Bit k of x decides whether channel k is full, so eight neighbouring columns hold every mix
    // of full and dark channels. Dark is 0 on even rows and 300 on odd ones.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            for (int32_t k = 0; k < 3; ++k)
                SetSample(src.get(), x, y, k, ((x >> k) & 1) != 0 ? 65535 : (y & 1) * 300);
    const int32_t ends[][2] = {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {-100, 100}, {100, -100}};
    for (const auto& e : ends) {
        // The first end goes to saturation and shadows, the second to temperature and highlights.
        // No pixel value is compared, only that the run succeeds.
        Settings(INT32_MAX, e[0], e[1], e[0], e[1]);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 16, 16);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 16, 16}), 0);
    }
}

TEST_F(GlamourGlowTest, BlursAtRadius28)
{
    EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, 1.0, {}), std::vector<double>{28});
    EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, 0.25, {}), std::vector<double>{7});
}

TEST_F(GlamourGlowTest, AFailedBlurredCopyAnswersNoBufferAndWritesNothing)
{
    // No settings are needed: the copy is made even at glow 0, so its failure always reaches the
    // caller.
    blurred_copy_checks::ExpectAFailedCopyWritesNothing(host, className_);
}

// It builds whatever the read answered: a failed first read builds from the
// defaults the settings start at.
TEST_F(GlamourGlowTest, AFailedFirstReadBuildsFromTheDefaults)
{
    frame_checks::Subject read("qvr3::GlamourGlow"), failed("qvr3::GlamourGlow");
    ASSERT_EQ(read.Update(), 0);
    // Broken before its first update, so this subject has no earlier good read to fall back on.
    failed.Break("slider2adv");
    EXPECT_EQ(failed.Update(), 0);
    EXPECT_EQ(failed.Render(), read.Render());
}

TEST_F(GlamourGlowTest, SetDefaultsWritesHighlightsBeforeShadows)
{
    LoggingParameterHost logging(host);
    EffectOver effect(&logging.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    // The order follows the place numbers 1 to 7 in the parameter table, not the order of display.
    const std::vector<std::string> expected = {"slider1val", "slider2val",   "slider3val",  "slider2adv",
                                               "slider1adv", "slider1adv_2", "slider2adv_2"};
    EXPECT_EQ(LoggingParameterHost::written, expected);
}

}  // namespace
}  // namespace qvr3

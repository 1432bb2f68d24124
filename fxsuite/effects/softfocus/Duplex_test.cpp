/*
 * Checks the duotone effect at two levels: the entries of its three curves, and finished pixels
 * rendered through the whole effect. The fixture writes settings by parameter key and then
 * updates, so the curves match the settings before anything is read. Further tests cover the blur
 * radius at two scales, a failed blur and the order in which defaults are written.
 */
#include "Duplex.h"

#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "testing/BlurredCopyChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr3 {
namespace {

// On the copying blur a uniform pixel is its own blurred copy.
class DuplexTest : public EffectTest<Duplex> {
protected:
    DuplexTest() : EffectTest("qvr3::Duplex", SoftFocusEffectRegistrations(), Blurs::kCopying) {}
    // Ends with Update(), so a colour has to be set before this call to count. The slider keys run
    // opposite to their order on screen: slider1val is contrast and slider4val is strength.
    void Settings(int contrast, int saturation, int diffusion, int strength, int shadows = 0, int highlights = 0)
    {
        Set("slider1val", contrast);
        Set("slider2val", saturation);
        Set("slider3val", diffusion);
        Set("slider4val", strength);
        Set("slider1adv", shadows);
        Set("slider2adv", highlights);
        // A failed ASSERT only leaves this helper; the calling test carries on.
        ASSERT_EQ(Update(), 0);
    }
};

TEST_F(DuplexTest, CurvesHoldTheirWorkedEntries)
{
    const struct {
        int shadows, highlights;
        std::vector<std::pair<int32_t, int32_t>> protection;
    } protections[] = {
        {0, 0, {{0, 0}, {512, 475}, {1024, 1024}, {1536, 1499}, {2047, 1897}}},
        {100, 100, {{0, 650}, {1024, 1024}, {2047, 1346}}},
        {0, 100, {{1536, 1245}, {2047, 1222}}},
    };
    for (const auto& p : protections) {
        Settings(50, 25, 50, 50, p.shadows, p.highlights);
        for (const auto& [index, value] : p.protection)
            EXPECT_EQ(TheEffect().Protection()[index], value) << p.shadows << "/" << p.highlights << " at " << index;
    }
    // Returns protection to 0 after the loop, which ended with highlights at 100.
    Settings(50, 25, 50, 50);
    for (const auto& [index, value] : std::vector<std::pair<int32_t, int32_t>>{{650, 575}, {1300, 1300}, {1674, 1749}})
        EXPECT_EQ(TheEffect().Contrast()[index], value) << index;
    // The kernel's luminance can pass 2047 because its weights add up to 4/3, so the curve must
    // stay flat at white up to the kernel's clamp of 3000.
    for (int32_t i = 2047; i <= 3000; ++i)
        ASSERT_EQ(TheEffect().Contrast()[i], 2047) << i;
    for (const auto& [index, value] : std::vector<std::pair<int32_t, int32_t>>{{0, 49}, {1024, 1048}, {2047, 2047}})
        EXPECT_EQ(TheEffect().Diffusion()[index], value) << index;
    // Contrast 25 leaves the identity.
    Settings(25, 25, 50, 50);
    for (int32_t i : {0, 650, 1300, 2047})
        EXPECT_EQ(TheEffect().Contrast()[i], i);
}

TEST_F(DuplexTest, WorkedPixels)
{
    // Expected pixels are 8-bit, an eighth of the working values. For the two-tone row, 1021 * 157
    // / 135 gives 1187, and 1187 / 8 gives 148. In the last row the colour is grey, so its
    // channels equal their mean and strength has no effect.
    const struct {
        int contrast, saturation, diffusion, strength;
        Rgb colour, in, out;
        const char* what;
    } cases[] = {
        {50, 25, 50, 50, {200, 140, 80}, {128, 128, 128}, {135, 120, 105}, "defaults on grey: out (1081, 963, 847)"},
        {50, 25, 50, 50, {200, 140, 80}, {0, 0, 0}, {6, 6, 5}, "defaults on black: L = 65, out (54, 48, 42)"},
        {50, 25, 50, 50, {200, 140, 80}, {255, 255, 255}, {255, 241, 212}, "defaults on white: out (2047, 1932, 1698)"},
        // Saturation 0: out = q x tint / 135 with q = 1021 on grey.
        {50, 0, 50, 50, {200, 140, 80}, {128, 128, 128}, {148, 132, 116}, "two-tone, tints (157, 140, 123)"},
        {50, 0, 50, 0, {200, 140, 80}, {128, 128, 128}, {139, 132, 124}, "strength 0, tints (148, 140, 132)"},
        {50, 0, 50, 100, {200, 140, 80}, {128, 128, 128}, {155, 132, 108}, "strength 100, tints (165, 140, 115)"},
        {50, 0, 50, 50, {135, 135, 135}, {128, 128, 128}, {127, 127, 127}, "grey tint 135: out = q"},
    };
    for (const auto& c : cases) {
        SetColour(c.colour);
        Settings(c.contrast, c.saturation, c.diffusion, c.strength);
        ExpectPixel(c.in, c.out, c.what);
    }
}

// Saturation 70 lets each channel follow its own diffused value; the
// three channels then differ on a coloured source and not on a grey one.
TEST_F(DuplexTest, SaturationSeventyFollowsEachChannel)
{
    // A tint of 135 is neutral, contrast 25 is the identity and diffusion 0 drops the blurred
    // product, so the differences between channels come from the source alone.
    SetColour({135, 135, 135});
    Settings(25, 70, 0, 50);
    // Equal source channels give equal diffused values, so saturation has no difference to bring
    // out.
    const Rgb grey = PixelAtBothWidths({128, 128, 128});
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    const Rgb red = PixelAtBothWidths({200, 100, 50});
    EXPECT_GT(red[0], red[1]);
    EXPECT_GT(red[1], red[2]);
}

TEST_F(DuplexTest, BlursAtRadius20)
{
    EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, 1.0, {}), std::vector<double>{20});
    // The radius follows the render scale: 20 * 0.5 is 10.
    EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, 0.5, {}), std::vector<double>{10});
}

TEST_F(DuplexTest, AFailedBlurredCopyAnswersNoBufferAndWritesNothing)
{
    blurred_copy_checks::ExpectAFailedCopyWritesNothing(host, className_);
}

TEST_F(DuplexTest, SetDefaultsWritesTheSlidersAgainstTheirKeys)
{
    LoggingParameterHost logging(host);
    EffectOver effect(&logging.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    // The order is that of the place numbers in the parameter table, not of the key names. The
    // colour at place 5 is not among these entries, and the two _2 keys come after both protection
    // sliders.
    const std::vector<std::string> expected = {"slider4val", "slider3val", "slider2val",   "slider1val",
                                               "slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"};
    EXPECT_EQ(LoggingParameterHost::written, expected);
}

}  // namespace
}  // namespace qvr3

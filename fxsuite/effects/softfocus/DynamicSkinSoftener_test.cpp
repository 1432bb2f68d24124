#include "DynamicSkinSoftener.h"

#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectTesting.h"
#include "effects/tonal/testing/TonalEffectTesting.h"
#include "testing/BlurredCopyChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

TEST(SoftSuppressionTest, KeepsSmallAmplitudesNearZero)
{
    const struct {
        int32_t d, t, soft;
    } cases[] = {
        {10, 31, 0}, {20, 31, 2}, {100, 31, 60}, {1000, 31, 952}, {-100, 31, -60}, {-1000, 31, -952}, {0, 31, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoftSuppression(c.d, c.t), c.soft) << c.d << " / " << c.t;
    // A threshold of 1 takes 2 off every amplitude.
    for (int32_t d = -300; d <= 300; ++d)
        ASSERT_EQ(SoftSuppression(d, 1), (d > 0 ? 1 : -1) * std::max(std::abs(d) - 2, 0)) << d;
}

// A host whose box blur fills each copy with one colour chosen by the
// radius it is asked for, in 8 bits (times 256 at 16 bits).
struct CopiesByRadiusHost : SwappedImageHost {
    explicit CopiesByRadiusHost(IPMHost& host) : SwappedImageHost(host)
    {
        suite.boxBlur = [](IPMImage*, IPMImage* destination, double radius, const IPMRect* rect) -> int32_t {
            const Rgb colour = copies.at(static_cast<int>(radius));
            const int32_t shift = BytesPerSample(destination) == 1 ? 0 : 8;
            for (int32_t k = 0; k < 3; ++k)
                for (int32_t y = rect->y; y < rect->y + rect->h; ++y)
                    for (int32_t x = rect->x; x < rect->x + rect->w; ++x)
                        SetSample(destination, x, y, k, colour[k] << shift);
            return 0;
        };
    }
    static inline std::map<int, Rgb> copies;
};

class DynamicSkinSoftenerTest : public EffectTest<DynamicSkinSoftener> {
protected:
    DynamicSkinSoftenerTest() : EffectTest("qvr3::DynamicSkinSoftener", SoftFocusEffectRegistrations(), Blurs::kCopying)
    {
    }
};

// Copies A, B and C (radii 2, 5, 8) given per case; the skin colour at its
// default (200, 140, 100): distances are measured from copy A.
TEST_F(DynamicSkinSoftenerTest, WorkedPixelsOverGivenCopies)
{
    const Rgb s{208, 150, 110};
    const struct {
        int reach, small, medium, large;
        Rgb a, b, c, out;
        const char* what;
    } cases[] = {
        // Full weight at the defaults: p 13, thresholds 31 and 16.
        {25, 20, 10, 5, {200, 140, 100}, {188, 130, 90}, {170, 115, 75}, {198, 140, 100}, "full weight"},
        {25, 20, 10, 5, {200, 160, 100}, {188, 150, 90}, {170, 135, 75}, {200, 144, 102}, "weight 79"},
        {0, 20, 10, 5, {200, 160, 100}, {188, 150, 90}, {170, 135, 75}, {205, 148, 107}, "reach 20: weight 26"},
        // Weight 0: each band loses 2, one level in all.
        {25, 20, 10, 5, {60, 200, 60}, {40, 190, 50}, {30, 170, 40}, {207, 149, 109}, "weight 0"},
        {95, 20, 10, 5, {60, 200, 60}, {40, 190, 50}, {30, 170, 40}, {180, 148, 96}, "reach 95: skin everywhere"},
        // The finest band keeps 34 %.
        {25, 100, 10, 5, {200, 140, 100}, {188, 130, 90}, {170, 115, 75}, {194, 135, 95}, "small details 100"},
        {25, 0, 0, 0, {200, 140, 100}, {188, 130, 90}, {170, 115, 75}, {207, 149, 109}, "no detail sliders"},
        {25, 100, 100, 100, {200, 140, 100}, {188, 130, 90}, {170, 115, 75}, {173, 119, 79}, "every slider at 100"},
    };
    CopiesByRadiusHost byRadius(host);
    for (const auto& c : cases) {
        CopiesByRadiusHost::copies = {{2, c.a}, {5, c.b}, {8, c.c}};
        const Rgb out = blurred_copy_checks::PixelOver(&byRadius.record, className_, s, [&] {
            Set("slider1val", c.reach);
            Set("slider2val", c.small);
            Set("slider3val", c.medium);
            Set("slider4val", c.large);
        });
        EXPECT_EQ(out, c.out) << c.what;
    }
}

// A flat area has no bands: every colour comes back as it was, skin or not.
TEST_F(DynamicSkinSoftenerTest, AFlatAreaIsReproduced)
{
    for (int reach : {0, 25, 100}) {
        Set("slider1val", reach);
        Set("slider2val", 100);
        Set("slider3val", 100);
        Set("slider4val", 100);
        ASSERT_EQ(Update(), 0);
        for (const Rgb& c : {Rgb{200, 140, 100}, Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{10, 200, 90}})
            ExpectPixel(c, c, "flat");
    }
}

TEST_F(DynamicSkinSoftenerTest, BlursThreeCopiesAtRadii2To8)
{
    EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, 1.0, {}), (std::vector<double>{2, 5, 8}));
    EXPECT_EQ(blurred_copy_checks::RadiiAt(host, className_, 0.5, {}), (std::vector<double>{1, 2.5, 4}));
}

// The third copy failing frees the two made; nothing is written.
TEST_F(DynamicSkinSoftenerTest, AFailedCopyAnswersNoBufferBeforeTheFirstRow)
{
    blurred_copy_checks::ExpectAFailedCopyWritesNothing(host, className_);
    SwappedImageHost thirdFails(host);
    thirdFails.suite.boxBlur = [](IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect) {
        return radius == 8 ? 83 : CopyImageRegion(source, destination, rect, kAllPlanes);
    };
    ImagePtr src = MakeImage(kIPMImageRGB, 1, 6, 5);
    FillValue(src.get(), 90);
    ImagePtr dst = MakeImage(kIPMImageRGB, 1, 6, 5);
    FillValue(dst.get(), 7);
    EXPECT_EQ(blurred_copy_checks::RunOver(&thirdFails.record, className_, src.get(), dst.get(), {0, 0, 6, 5}, 1.0),
              kEffectNoBuffer);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(GetSample(dst.get(), 2, 2, k), 7u);
}

// A stored reach far below its slider acts as 0 and never divides by zero;
// the sanitizers watch the run.
TEST_F(DynamicSkinSoftenerTest, AReachBelowTheSliderActsAsZero)
{
    CopiesByRadiusHost byRadius(host);
    CopiesByRadiusHost::copies = {{2, {200, 160, 100}}, {5, {188, 150, 90}}, {8, {170, 135, 75}}};
    for (int reach : {-20, -19, INT32_MIN})
        EXPECT_EQ(blurred_copy_checks::PixelOver(&byRadius.record, className_, {208, 150, 110},
                                                 [&] { Set("slider1val", reach); }),
                  (Rgb{205, 148, 107}))
            << reach;
}

TEST_F(DynamicSkinSoftenerTest, SetDefaultsWritesTheDetailsThenTheUnusedProtection)
{
    LoggingParameterHost logging(host);
    EffectOver effect(&logging.record, className_);
    ASSERT_NE(effect.Record(), nullptr);
    const std::vector<std::string> expected = {"slider1val", "slider2val", "slider3val",   "slider4val",
                                               "slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"};
    EXPECT_EQ(LoggingParameterHost::written, expected);
    EXPECT_EQ(Get("slider1adv_2"), 0);
}

}  // namespace
}  // namespace qvr3

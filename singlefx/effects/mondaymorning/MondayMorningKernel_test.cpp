// The Monday Morning products, tints and gain on the worked pixels.
#include "MondayMorningKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::mondaymorning {
namespace {

// Checks MondayMorningPixel, which multiplies pixel t by companion w, mixes in the tint and
// applies the gain. One test compares exact levels, one checks that colour 0 removes the tint, and
// one sweeps extreme slots for range alone.
struct Case {
    const TintTable* tint;
    int32_t colour, brightness;
    RgbLevels t, w, expected;
};

TEST(MondayMorningKernel, WorkedPixels)
{
    // Violet on black: the red term is 7650 / 100 = 76, mixed to 25 * 76 / 120 = 15, and the gain
    // of 90 / 45 doubles it to 30.
    const Case cases[] = {
        // Black keeps its products at 0; the tints' offsets remain.
        {&kPlain, 25, 30, {0, 0, 0}, {200, 90, 255}, {0, 0, 0}},
        {&kViolet, 25, 30, {0, 0, 0}, {200, 90, 255}, {30, 0, 12}},
        {&kSepia, 25, 30, {0, 0, 0}, {200, 90, 255}, {42, 32, 0}},
        {&kBlue, 25, 30, {0, 0, 0}, {200, 90, 255}, {0, 12, 20}},
        {&kPlain, 25, 0, {200, 100, 50}, {128, 128, 128}, {98, 85, 78}},
        {&kSepia, 25, 0, {200, 100, 50}, {128, 128, 128}, {116, 101, 74}},
        {&kPlain, 25, 30, {200, 100, 50}, {255, 255, 255}, {255, 255, 236}},
        // Colour beyond 120 weighs the grey negatively; levels clamp at 0.
        {&kPlain, 1000, 30, {10, 250, 250}, {255, 255, 255}, {0, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MondayMorningPixel(*c.tint, c.colour, c.brightness, c.t, c.w), c.expected);
}

TEST(MondayMorningKernel, ColourZeroIsGreyInEveryVariant)
{
    // With colour 0 the tint term has no weight, so each channel becomes the same grey before the
    // shared gain.
    for (const TintTable* tint : {&kPlain, &kViolet, &kSepia, &kBlue}) {
        const RgbLevels o = MondayMorningPixel(*tint, 0, 30, {200, 100, 50}, {180, 200, 220});
        EXPECT_EQ(o.r, o.g);
        EXPECT_EQ(o.g, o.b);
    }
}

TEST(MondayMorningKernel, AnySlotsGiveLevels)
{
    for (const TintTable* tint : {&kPlain, &kViolet, &kSepia, &kBlue})
        for (int32_t a : {INT32_MIN, -1, 121, INT32_MAX})
            for (int32_t b : {INT32_MIN, -61, INT32_MAX}) {
                const RgbLevels o = MondayMorningPixel(*tint, a, b, {200, 100, 50}, {255, 0, 128});
                for (int32_t v : {o.r, o.g, o.b})
                    ASSERT_TRUE(v >= 0 && v <= 255);
            }
}

}  // namespace
}  // namespace singlefx::mondaymorning

// The skylight lens on the worked pixels, flat areas with the companion
// equal to the input, and strengths no slider gives.
#include "SkylightKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::skylight {
namespace {

struct Case {
    int32_t strength;
    RgbLevels in, blurred, expected;
};

TEST(SkylightKernel, WorkedPixels)
{
    const Case cases[] = {
        {100, {128, 128, 128}, {128, 128, 128}, {143, 128, 124}},
        {50, {128, 128, 128}, {128, 128, 128}, {135, 128, 126}},
        {100, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        {100, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
        {100, {100, 150, 200}, {100, 150, 200}, {98, 151, 228}},
        // A bright detail over its darker neighbourhood.
        {100, {128, 128, 128}, {100, 100, 100}, {147, 132, 128}},
        {0, {17, 200, 93}, {250, 0, 4}, {17, 200, 93}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkylightPixel(c.strength, c.in, c.blurred), c.expected) << c.strength;
}

TEST(SkylightKernel, AnyStrengthGivesLevels)
{
    for (int32_t s : {INT32_MIN, -1000, 200, 1000000, INT32_MAX})
        for (const RgbLevels& p : {RgbLevels{0, 0, 0}, RgbLevels{255, 255, 255}, RgbLevels{3, 250, 128}}) {
            const RgbLevels o = SkylightPixel(s, p, RgbLevels{255 - p.r, p.g, 0});
            for (int32_t v : {o.r, o.g, o.b})
                ASSERT_TRUE(v >= 0 && v <= 255) << s;
        }
}

}  // namespace
}  // namespace singlefx::skylight

// Pastel on sharp and blurred levels: greys, the lightening towards the
// blur, the defaults, and slots no slider gives.
#include "PastelKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::pastel {
namespace {

// Compares PastelMapper with exact levels, checks the halving in BlurRadius, and sweeps slots far
// outside the sliders for range. In each row t is the sharp pixel and u the blurred one, and no
// actual blur is run.
TEST(PastelKernel, WorkedPixels)
{
    struct Row {
        int32_t brightness, contrast;
        RgbLevels t, u, expected;
    };
    // For t (200, 100, 50) under a blur of 150, lightening gives (200, 125, 100) and the grey is
    // 625 >> 2 = 156. Green is then (281 >> 1) * 130 / 100 + 25 = 207, while red reaches 256 and
    // clamps to 255.
    const Row rows[] = {
        {0, 0, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}},
        {0, 0, {10, 200, 30}, {10, 200, 30}, {36, 131, 46}},
        {0, 30, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {25, 30, {0, 0, 0}, {0, 0, 0}, {25, 25, 25}},
        {25, 30, {200, 100, 50}, {150, 150, 150}, {255, 207, 191}},
        {25, 30, {200, 100, 50}, {200, 100, 50}, {243, 178, 145}},
        // A darker blur leaves the pixel where a matching one would.
        {25, 30, {200, 100, 50}, {0, 0, 0}, {243, 178, 145}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PastelMapper(r.brightness, r.contrast)(r.t, r.u), r.expected)
            << r.brightness << " " << r.contrast << " " << r.t.r << "," << r.t.g << "," << r.t.b;
}

TEST(PastelKernel, BlendHalvedGivesTheRadius)
{
    // Odd values round down, so Blend 1 gives the same zero radius as 0.
    EXPECT_EQ(BlurRadius(0), 0);
    EXPECT_EQ(BlurRadius(1), 0);
    EXPECT_EQ(BlurRadius(10), 5);
    EXPECT_EQ(BlurRadius(26), 13);
}

TEST(PastelKernel, SlotEndsStayInRange)
{
    // Contrast -101 makes the gain -1, just past the point where it changes sign.
    for (int32_t brightness : {INT32_MIN, -1, 101, INT32_MAX})
        for (int32_t contrast : {INT32_MIN, -101, 101, INT32_MAX})
            for (RgbLevels t : {RgbLevels{0, 0, 0}, RgbLevels{255, 255, 255}, RgbLevels{10, 200, 30}}) {
                const RgbLevels o = PastelMapper(brightness, contrast)(t, {128, 128, 128});
                for (int32_t v : {o.r, o.g, o.b})
                    ASSERT_TRUE(v >= 0 && v <= 255) << brightness << " " << contrast;
            }
    EXPECT_EQ(PastelMapper(INT32_MAX, 0)({0, 0, 0}, {0, 0, 0}), (RgbLevels{255, 255, 255}));
    EXPECT_EQ(PastelMapper(0, INT32_MIN)({255, 255, 255}, {255, 255, 255}), (RgbLevels{0, 0, 0}));
}

}  // namespace
}  // namespace singlefx::pastel

// Remove Brightness on the worked values and slot values no slider gives.
#include "RemoveBrightnessKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::removebrightness {
namespace {

// Checks the kernel as a plain function of two slots and one pixel, first against results worked
// by hand, then at extreme slots where only the range 0..255 is asked for.
TEST(RemoveBrightnessKernel, WorkedPixels)
{
    // Second row: the level is 256 * 50 / 100 = 128 and the mean 350 / 3 = 116, so the differences
    // 84, -16 and -66 at gain 50 / 50 give 212, 112 and 62.
    const struct {
        int32_t brightness, saturation;
        RgbLevels in, out;
    } cases[] = {
        {50, 50, {77, 77, 77}, {128, 128, 128}},
        {50, 50, {200, 100, 50}, {212, 112, 62}},
        {50, 0, {10, 20, 30}, {128, 128, 128}},
        {100, 50, {90, 90, 90}, {255, 255, 255}},
        {0, 50, {200, 100, 50}, {84, 0, 0}},
        {100, 200, {200, 100, 50}, {255, 192, 0}},
        // The mean truncates: 1, 0, 0 has mean 0.
        {50, 50, {1, 0, 0}, {129, 128, 128}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveBrightnessKernel(c.brightness, c.saturation)(c.in.r, c.in.g, c.in.b), c.out)
            << c.brightness << "/" << c.saturation;
}

TEST(RemoveBrightnessKernel, AnySlotValuesStayInRange)
{
    for (int32_t brightness : {INT32_MIN, -1, 101, INT32_MAX})
        for (int32_t saturation : {INT32_MIN, -1, 201, INT32_MAX})
            for (RgbLevels c : {RgbLevels{0, 0, 0}, RgbLevels{255, 0, 128}}) {
                const RgbLevels o = RemoveBrightnessKernel(brightness, saturation)(c.r, c.g, c.b);
                for (int32_t v : {o.r, o.g, o.b})
                    ASSERT_TRUE(v >= 0 && v <= 255) << brightness << " " << saturation;
            }
    // Saturation 0 cancels the differences, so the clamped level alone shows at both ends.
    EXPECT_EQ(RemoveBrightnessKernel(INT32_MAX, 0)(0, 0, 0), (RgbLevels{255, 255, 255}));
    EXPECT_EQ(RemoveBrightnessKernel(INT32_MIN, 0)(0, 0, 0), (RgbLevels{0, 0, 0}));
}

}  // namespace
}  // namespace singlefx::removebrightness

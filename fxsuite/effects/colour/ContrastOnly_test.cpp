#include "ContrastOnly.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qvr3 {
namespace {

class ContrastOnlyTest : public EffectTest<ContrastOnly> {
protected:
    ContrastOnlyTest() : EffectTest("qvr3::ContrastOnly", ColourEffectRegistrations()) {}

    using EffectTest::Update;
    // Contrast, brightness, saturation, protect shadows and highlights.
    int32_t Update(int contrast, int brightness, int saturation, int shadows = 0, int highlights = 0)
    {
        Set("slider1val", contrast);
        Set("slider2val", brightness);
        Set("slider3val", saturation);
        Set("slider1adv", shadows);
        Set("slider2adv", highlights);
        return Update();
    }
};

TEST_F(ContrastOnlyTest, ChangesTheLuminanceAndPutsTheColourBackAroundIt)
{
    const struct {
        int contrast, brightness, saturation, shadows, highlights;
        Rgb in, out;
    } cases[] = {
        // Defaults: +300, then 150 % around 1024; each channel keeps its
        // distance from the luminance.
        {50, 50, 0, 0, 0, {100, 150, 60}, {149, 199, 109}},
        {50, 50, 0, 0, 0, {128, 128, 128}, {184, 184, 184}},
        {50, 50, 0, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {50, 50, 0, 0, 0, {255, 255, 255}, {255, 255, 255}},
        {50, 50, 0, 0, 0, {255, 0, 0}, {255, 24, 24}},
        // Contrast, brightness and saturation 0 change nothing.
        {0, 0, 0, 0, 0, {30, 60, 90}, {30, 60, 90}},
        // Saturation -100: grey T[L]; 100: twice the distance.
        {50, 50, -100, 0, 0, {100, 150, 60}, {164, 164, 164}},
        {50, 50, 100, 0, 0, {100, 150, 60}, {134, 234, 54}},
        // Contrast -100 flattens the luminance to 1024.
        {-100, 50, 0, 0, 0, {100, 150, 60}, {113, 163, 73}},
        {50, -100, 0, 0, 0, {100, 150, 60}, {0, 35, 0}},
        {50, 100, 0, 0, 0, {100, 150, 60}, {206, 255, 166}},
        // Odd values act through (v + 100) / 2: 51 is 50 (150 %), 52 gives
        // 154 %, 76 gives 204 %, 100 gives 300 %.
        {51, 50, 0, 0, 0, {100, 150, 60}, {149, 199, 109}},
        {52, 50, 0, 0, 0, {100, 150, 60}, {150, 200, 110}},
        {76, 50, 0, 0, 0, {100, 150, 60}, {163, 213, 123}},
        {100, 0, 0, 0, 0, {100, 150, 60}, {74, 124, 34}},
        // The protections lift the shadows and hold down the highlights.
        {50, 50, 0, 100, 0, {20, 20, 20}, {41, 41, 41}},
        {50, 50, 0, 0, 0, {20, 20, 20}, {22, 22, 22}},
        {50, 50, 0, 0, 100, {230, 230, 230}, {252, 252, 252}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.contrast, c.brightness, c.saturation, c.shadows, c.highlights), 0);
        ExpectPixel(c.in, c.out,
                    std::to_string(c.contrast) + "/" + std::to_string(c.brightness) + "/" +
                        std::to_string(c.saturation) + "/" + std::to_string(c.shadows) + "/" +
                        std::to_string(c.highlights));
    }
}

}  // namespace
}  // namespace qvr3

// The night looks on uniform areas (companion equal to the input), the
// Brightness and Color ends, and slots no slider gives.
#include "MidnightKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::midnight {
namespace {

// Feeds MidnightPixel fixed sharp and blurred pixels and compares exact levels, then sweeps
// extreme slots for range alone. Both tables pass one pixel as sharp and blurred, while the sweep
// uses two different ones. BrightnessDivisor is also tested directly, because each output channel
// is divided by its result.
struct UniformRow {
    Tint tint;
    int32_t colour;
    RgbLevels white, grey, coloured;
};

TEST(MidnightKernel, UniformAreasAtTheDefaults)
{
    const UniformRow rows[] = {
        {Tint::kGreen, 20, {232, 232, 217}, {59, 64, 54}, {99, 53, 22}},
        {Tint::kSepia, 20, {232, 232, 208}, {64, 61, 52}, {107, 51, 21}},
        {Tint::kViolet, 20, {232, 204, 232}, {66, 51, 60}, {111, 42, 25}},
        {Tint::kBlue, 20, {213, 208, 232}, {53, 52, 66}, {90, 43, 27}},
        {Tint::kOwnColour, 30, {232, 232, 232}, {58, 58, 58}, {110, 45, 19}},
    };
    for (const UniformRow& r : rows) {
        // Green on white: blue tints to 940 * 255 / 1000 = 239, then 255 * 239 / 280 = 217.
        const auto flat = [&](RgbLevels c) { return MidnightPixel(r.tint, 60, r.colour, c, c); };
        EXPECT_EQ(flat({255, 255, 255}), r.white) << int(r.tint);
        EXPECT_EQ(flat({128, 128, 128}), r.grey) << int(r.tint);
        EXPECT_EQ(flat({200, 100, 50}), r.coloured) << int(r.tint);
    }
}

struct Case {
    Tint tint;
    int32_t brightness, colour;
    RgbLevels in, expected;
};

TEST(MidnightKernel, BrightnessAndColourEnds)
{
    // Brightness 100 and 0 give divisors 200 and 400, which halves the result. Colour 0 makes the
    // tint grey, yet the output keeps a hue because the sharp input is still multiplied in.
    const Case cases[] = {
        {Tint::kGreen, 100, 20, {128, 128, 128}, {83, 89, 76}},
        {Tint::kGreen, 0, 20, {128, 128, 128}, {41, 44, 38}},
        {Tint::kOwnColour, 60, 0, {200, 100, 50}, {97, 48, 24}},
        {Tint::kOwnColour, 60, 100, {200, 100, 50}, {142, 35, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MidnightPixel(c.tint, c.brightness, c.colour, c.in, c.in), c.expected);
}

TEST(MidnightKernel, TheDivisorStaysPositive)
{
    EXPECT_EQ(BrightnessDivisor(60), 280);
    EXPECT_EQ(BrightnessDivisor(199), 2);
    EXPECT_EQ(BrightnessDivisor(200), 1);
    EXPECT_EQ(BrightnessDivisor(INT32_MAX), 1);
    // The shift is unsigned so that it yields +2147483648, a magnitude int32_t cannot hold.
    EXPECT_EQ(BrightnessDivisor(INT32_MIN), 2 * (200 + int64_t(1u << 31)));
    for (Tint t : {Tint::kGreen, Tint::kSepia, Tint::kViolet, Tint::kBlue, Tint::kOwnColour})
        for (int32_t s : {INT32_MIN, -1, 200, INT32_MAX})
            for (int32_t d : {INT32_MIN, 0, 1000, INT32_MAX}) {
                const RgbLevels o = MidnightPixel(t, s, d, {200, 100, 50}, {30, 250, 128});
                for (int32_t v : {o.r, o.g, o.b})
                    ASSERT_TRUE(v >= 0 && v <= 255);
            }
}

}  // namespace
}  // namespace singlefx::midnight

// The two-tone print on uniform areas (companion equal to the input), the
// blurred red's reach, and print colours no selector gives.
#include "DuplexKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::duplex {
namespace {

// Checks the print arithmetic against fixed results, first with the companion equal to the pixel,
// then with the blurred red varied alone, and last with extreme print colours, where only the
// output range is checked.
struct UniformRow {
    RgbLevels colour;  // red, green, blue
    RgbLevels white, grey, coloured;
};

RgbLevels Flat(RgbLevels colour, RgbLevels c)
{
    // PullColour takes blue, green, red, hence the reordering. Blurring a flat area leaves it
    // unchanged, so the pixel's own red serves as the blurred red.
    return DuplexPixel(PullColour({colour.b, colour.g, colour.r}), c, c.r);
}

TEST(DuplexKernel, UniformAreas)
{
    // First row on grey 128: the colour's grey is 131, the pulled red 128 and the brightness 85,
    // so red is 128 * 85 / 100 = 108.
    const UniformRow rows[] = {
        {{120, 135, 140}, {255, 255, 255}, {108, 112, 113}, {148, 153, 155}},
        {{255, 0, 0}, {255, 144, 144}, {119, 48, 48}, {163, 66, 66}},
        {{128, 128, 128}, {255, 255, 255}, {108, 108, 108}, {148, 148, 148}},
        {{255, 255, 255}, {255, 255, 255}, {216, 216, 216}, {255, 255, 255}},
    };
    for (const UniformRow& r : rows) {
        EXPECT_EQ(Flat(r.colour, {255, 255, 255}), r.white) << r.colour.r;
        EXPECT_EQ(Flat(r.colour, {128, 128, 128}), r.grey) << r.colour.r;
        EXPECT_EQ(Flat(r.colour, {200, 100, 50}), r.coloured) << r.colour.r;
        EXPECT_EQ(Flat(r.colour, {0, 0, 0}), (RgbLevels{0, 0, 0})) << r.colour.r;
    }
}

TEST(DuplexKernel, TheBlurredRedRaisesTheGrey)
{
    const PulledColour pulled = PullColour({140, 135, 120});
    // Brightness is 128 / 3 = 42 here and 127 with a blurred red of 255, so red goes from 53 to
    // 162.
    EXPECT_EQ(DuplexPixel(pulled, {128, 128, 128}, 0), (RgbLevels{53, 55, 56}));
    EXPECT_EQ(DuplexPixel(pulled, {128, 128, 128}, 255), (RgbLevels{162, 167, 170}));
}

TEST(DuplexKernel, AnyColourGivesLevels)
{
    for (int32_t a : {INT32_MIN, -1, 256, INT32_MAX})
        for (int32_t b : {INT32_MIN, 0, INT32_MAX}) {
            const RgbLevels o = DuplexPixel(PullColour({a, b, a}), {200, 100, 50}, 255);
            for (int32_t v : {o.r, o.g, o.b})
                ASSERT_TRUE(v >= 0 && v <= 255);
        }
}

}  // namespace
}  // namespace singlefx::duplex

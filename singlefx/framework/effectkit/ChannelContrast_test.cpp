// Channel contrast: the worked pixels, the channel clamp written back, and
// strengths no slider gives.
#include "ChannelContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>

#include "EffectKitFixture.h"

namespace singlefx::testing {
namespace {

class ChannelContrastTest : public EffectKitFixture {};

struct Case {
    int32_t channel;
    int32_t strength;
    std::array<int, 3> in;
    int32_t storedChannel;
    std::array<int, 3> out;
};

TEST_F(ChannelContrastTest, WorkedPixels)
{
    const Case cases[] = {
        {0, 50, {200, 100, 50}, 0, {255, 162, 112}},   // m = 75, d = (125 x 64) >> 7 = 62
        {1, 50, {10, 10, 11}, 1, {10, 10, 11}},        // m = 10, d = 0
        {1, 50, {10, 10, 12}, 1, {9, 9, 11}},          // m = 11, d = -64 >> 7 = -1
        {-1, 50, {200, 100, 50}, 0, {255, 162, 112}},  // channel -1 is red
        {7, 100, {0, 0, 200}, 2, {100, 100, 255}},     // channel 7 is blue: m = 100, d = 100
        {0, 0, {200, 100, 50}, 0, {200, 100, 50}},     // strength 0 changes nothing
        {0, INT32_MAX, {200, 100, 50}, 0, {255, 255, 255}},
        {0, INT32_MIN, {200, 100, 50}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlaneBuffer* source = Make(2, 1, 3, plugInModeRGBColor);
        PlaneBuffer* target = Make(2, 1, 3, plugInModeRGBColor);
        FillBuffer(*source, [&](int, int, int b) { return c.in[size_t(b)]; });
        ChannelContrastParams params{0, 0, c.channel, c.strength};
        ApplyChannelContrast(params, *source, *target, 0, 0);
        EXPECT_EQ(params.channel, c.storedChannel);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(At(*target, 1, 0)[b], c.out[size_t(b)]) << c.channel << " " << c.strength << " " << b;
        // In place gives the same.
        ApplyChannelContrast(params, *source, *source, 0, 0);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(At(*source, 1, 0)[b], c.out[size_t(b)]);
    }
}

// The pass reads its steps from a table made once; every pair of the
// chosen channel's level and another's gives what the step of that pixel
// alone gives.
TEST_F(ChannelContrastTest, EveryLevelPairGivesThePixelsOwnStep)
{
    for (int32_t channel = 0; channel < 3; ++channel) {
        for (int32_t strength : {INT32_MIN, -63, 37, 100, INT32_MAX}) {
            PlaneBuffer* source = Make(256, 256, 3, plugInModeRGBColor);
            PlaneBuffer* target = Make(256, 256, 3, plugInModeRGBColor);
            // The chosen channel runs along x, the next along y, the third mixes both.
            FillBuffer(*source, [&](int x, int y, int b) {
                return b == channel ? x : b == (channel + 1) % 3 ? y : (x * 7 + y * 13) % 256;
            });
            ChannelContrastParams params{0, 0, channel, strength};
            ApplyChannelContrast(params, *source, *target, 0, 0);
            const int64_t factor = ChannelContrastFactor(strength);
            int wrong = 0;
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    const uint8_t* in = At(*source, x, y);
                    const int64_t d = ChannelContrastStep(channel, factor, in[0], in[1], in[2]);
                    for (int b = 0; b < 3; ++b)
                        wrong += At(*target, x, y)[b] != std::clamp<int64_t>(in[b] + d, 0, 255);
                }
            }
            EXPECT_EQ(wrong, 0) << "channel " << channel << " strength " << strength;
        }
    }
}

TEST_F(ChannelContrastTest, FactorTruncatesTheScaledStrength)
{
    EXPECT_EQ(ChannelContrastFactor(50), 64);
    EXPECT_EQ(ChannelContrastFactor(100), 128);
    EXPECT_EQ(ChannelContrastFactor(1), 1);
    EXPECT_EQ(ChannelContrastFactor(-1), -1);
}

}  // namespace
}  // namespace singlefx::testing

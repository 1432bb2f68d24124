// Weird Dreams on blurred levels: the offsets by Size, every colour set on
// black, white and a coloured pixel, and sets no selector gives.
#include "WeirdDreamsKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::weirddreams {
namespace {

TEST(WeirdDreamsKernel, SizePicksRadiusAndOffsets)
{
    struct Row {
        int32_t size, radius;
        Offsets offsets;
    };
    // Sizes come in pairs around each step: 20 / 7 = 2 keeps {2, 5}, while 21 / 7 = 3 gives {2,
    // 4}. Division truncates toward zero, so -50 gives -7, which falls through to the last choice.
    const Row rows[] = {
        {0, 0, {2, 5}},
        {6, 0, {2, 5}},
        {20, 2, {2, 5}},
        {21, 3, {2, 4}},
        {34, 4, {2, 4}},
        {35, 5, {1, 3}},
        {48, 6, {1, 3}},
        {49, 7, {1, 2}},
        {100, 14, {1, 2}},
        {-50, -7, {2, 5}},
        {INT32_MAX, INT32_MAX / 7, {1, 2}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(BlurRadius(r.size), r.radius) << r.size;
        EXPECT_EQ(OffsetsFor(BlurRadius(r.size)), r.offsets) << r.size;
    }
}

TEST(WeirdDreamsKernel, ColourSetsAtSize35)
{
    struct Row {
        int32_t set;
        RgbLevels black, white;
    };
    // Size 35 gives the offsets 1 and 3. For set 1 on black, OR and AND each sum to 1 + 3 + 0 = 4,
    // and 4 / 3 = 1; on white the sum 256 + 258 + 255 = 769 gives 256, clamped to 255.
    const Row rows[] = {
        {1, {1, 0, 1}, {255, 0, 255}},     {2, {0, 1, 1}, {0, 255, 255}},  {3, {1, 1, 100}, {255, 255, 100}},
        {4, {254, 254, 255}, {0, 0, 255}}, {5, {50, 1, 0}, {255, 255, 0}}, {6, {50, 99, 100}, {255, 255, 255}},
    };
    for (const Row& r : rows) {
        const DreamMixer mixer(r.set, 35);
        ASSERT_TRUE(mixer.Writes());
        EXPECT_EQ(mixer({0, 0, 0}), r.black) << "set " << r.set;
        EXPECT_EQ(mixer({255, 255, 255}), r.white) << "set " << r.set;
    }
    // The OR of 200 and 50 sums to 251 + 255 + 250 = 756, and 756 / 3 = 252.
    EXPECT_EQ(DreamMixer(1, 35)({200, 100, 50}), (RgbLevels{252, 84, 65}));
    EXPECT_EQ(DreamMixer(6, 35)({200, 100, 50}), (RgbLevels{250, 255, 255}));
    // Other offsets change the mixes: (2, 5) at Size 0.
    EXPECT_EQ(DreamMixer(1, 0)({0, 0, 0}), (RgbLevels{2, 0, 2}));
}

TEST(WeirdDreamsKernel, SetsOutsideOneToSixWriteNothing)
{
    for (int32_t set : {INT32_MIN, -1, 0, 7, INT32_MAX}) {
        const DreamMixer mixer(set, 35);
        EXPECT_FALSE(mixer.Writes()) << set;
        // Writes() and the call test the set separately, so both are checked.
        EXPECT_FALSE(mixer({200, 100, 50}).has_value()) << set;
    }
}

}  // namespace
}  // namespace singlefx::weirddreams

// Old Photo's tone pass and its choice of channel.
#include "OldPhotoKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::oldphoto {
namespace {

struct Case {
    int32_t brightness, paper;
    RgbLevels in, expected;
};

TEST(OldPhotoKernel, TonePass)
{
    const Case cases[] = {
        // (120, 80, 40) after the red channel step at Contrast 100.
        {50, 100, {180, 140, 100}, {194, 194, 194}},
        {50, 199, {180, 140, 100}, {212, 198, 175}},
        {50, 0, {180, 140, 100}, {175, 189, 212}},
        // "all": no channel step.
        {0, 150, {120, 80, 40}, {83, 80, 76}},
        // (t - 100) >> 2 rounds down: t = 99 lowers green as red.
        {0, 99, {200, 200, 200}, {199, 199, 200}},
        {127, 100, {100, 100, 100}, {199, 199, 199}},
        {127, 100, {200, 200, 200}, {255, 255, 255}},
        {-129, 100, {200, 200, 200}, {0, 0, 0}},
        {INT32_MIN, INT32_MAX, {200, 200, 200}, {0, 0, 0}},
        {INT32_MAX, INT32_MIN, {200, 200, 200}, {0, 0, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldPhotoTone(c.brightness, c.paper, c.in), c.expected) << c.brightness << " " << c.paper;
}

TEST(OldPhotoKernel, ContrastChannel)
{
    const int32_t cases[][2] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {INT32_MAX, 2}, {-1, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ContrastChannel(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace singlefx::oldphoto

// Classical soft focus on the worked channels.
#include "ClassicalBlurKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::classicalblur {
namespace {

struct Case {
    int32_t strength, c, b, expected;
};

TEST(ClassicalBlurKernel, WorkedChannels)
{
    const Case cases[] = {
        {35, 0, 255, 92},
        {35, 255, 0, 217},
        {80, 100, 200, 183},
        {100, 100, 200, 203},
        {0, 100, 200, 100},
        {0, 255, 0, 255},
        {35, 77, 77, 77},
        {100, 200, 200, 200},
        // Far beyond the slider the mix still clamps.
        {INT32_MAX, 100, 200, 255},
        {INT32_MIN, 100, 200, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassicalBlurChannel(c.strength, c.c, c.b), c.expected) << c.strength << " " << c.c << " " << c.b;
}

}  // namespace
}  // namespace singlefx::classicalblur

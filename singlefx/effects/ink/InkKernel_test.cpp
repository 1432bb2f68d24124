// Ink on the worked values of its colour sets, a set outside the table,
// and strength values no slider gives.
#include <gtest/gtest.h>

#include <climits>

#include "InkKernel.h"

namespace singlefx::ink {
namespace {

// Runs InkKernel on fixed pixels, first for exact results, then for two properties over many
// strengths and sets. Strength 0 must return the input exactly, since the blend becomes 40 * c /
// 40. Strengths outside 0..40, where one blend weight turns negative, must still end in 0..255.
TEST(InkKernel, WorkedValues)
{
    // At strength 40 the input's weight, 40 - s1, is zero, so the row shows the remapped level
    // alone: blue 255 in set 1 gives 50 + 255 * 155 / 256 = 204. At 50 that weight is -10: red 100
    // in set 2 remaps to 148, then (-1000 + 7400) / 40 = 160.
    const struct {
        const char* name;
        int32_t s1, s2;
        Rgb in, out;
    } cases[] = {
        {"set 1: 255 truncates to 254, blue narrows", 40, 1, {255, 128, 255}, {254, 127, 204}},
        {"set 1: blue 0 lifts to 50", 40, 1, {0, 0, 0}, {0, 0, 50}},
        {"set 5: red stretched past both ends", 40, 5, {0, 0, 0}, {0, 35, 50}},
        {"set 5: and clamped", 40, 5, {255, 255, 255}, {255, 229, 204}},
        {"set 2 at the default strength", 50, 2, {100, 100, 100}, {160, 120, 100}},
        {"set 3", 40, 3, {255, 10, 128}, {255, 9, 102}},
        {"set 4", 40, 4, {0, 255, 255}, {20, 219, 255}},
        // A set outside 1..5 is held to the nearer end of the table.
        {"set 9 is set 5", 40, 9, {0, 0, 0}, {0, 35, 50}},
        {"set INT32_MAX is set 5", 40, INT32_MAX, {255, 255, 255}, {255, 229, 204}},
        {"set 0 is set 1", 40, 0, {0, 0, 0}, {0, 0, 50}},
        {"set INT32_MIN is set 1", 40, INT32_MIN, {255, 128, 255}, {254, 127, 204}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InkKernel(c.s1, c.s2)(c.in.r, c.in.g, c.in.b), c.out) << c.name;
}

TEST(InkKernel, NoStrengthCopiesAndAnyStrengthStaysInRange)
{
    for (int32_t set : {1, 2, 3, 4, 5})
        for (int32_t c : {0, 1, 127, 254, 255})
            EXPECT_EQ(InkKernel(0, set)(c, 255 - c, c / 2), (Rgb{c, 255 - c, c / 2})) << set;
    for (int32_t s : {INT32_MIN, -1000000, -1, 41, 1000000, INT32_MAX})
        for (int32_t set : {-5, 1, 2, 3, 4, 5, 6})
            for (int32_t c : {0, 128, 255}) {
                const Rgb o = InkKernel(s, set)(c, c, c);
                for (int32_t v : {o.r, o.g, o.b})
                    ASSERT_TRUE(v >= 0 && v <= 255) << s << " " << set;
            }
}

}  // namespace
}  // namespace singlefx::ink
